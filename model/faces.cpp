// Walking round the regions the linedefs bound.
#include "model/faces.h"

#include <cmath>
#include <numbers>

VertexLinks::VertexLinks() {
    for (Linedef* l = linedefs; l; l = l->next) {
        links_[l->startVertex].push_back(l);
        if (l->endVertex != l->startVertex) links_[l->endVertex].push_back(l);
    }
}

const std::vector<Linedef*>& VertexLinks::At(const Vertex* vertex) const {
    const auto found = links_.find(vertex);
    return found == links_.end() ? none_ : found->second;
}

namespace {
// The side after `side` in its region's walk: of the linedefs at the vertex
// it leads to, the one reached first turning counter-clockwise from the way
// back, which is the sharpest right turn.
MapSide NextSide(const MapSide& side, const VertexLinks& links) {
    const Vertex* at = side.To();
    const Vertex* back = side.From();
    const double backAngle = std::atan2(static_cast<double>(back->y) - at->y, static_cast<double>(back->x) - at->x);
    MapSide best = {side.linedef, !side.left};
    double bestTurn = 3 * std::numbers::pi;
    for (Linedef* l : links.At(at)) {
        if (l == side.linedef) continue;
        const Vertex* other = l->startVertex == at ? l->endVertex : l->startVertex;
        double turn =
            std::atan2(static_cast<double>(other->y) - at->y, static_cast<double>(other->x) - at->x) - backAngle;
        while (turn <= 0) turn += 2 * std::numbers::pi;
        while (turn > 2 * std::numbers::pi) turn -= 2 * std::numbers::pi;
        if (turn < bestTurn) {
            bestTurn = turn;
            best = {l, l->startVertex != at};
        }
    }
    return best;
}
}  // namespace

std::vector<MapSide> WalkRegion(const MapSide& side, const VertexLinks& links) {
    std::vector<MapSide> walk = {side};
    // Each side is walked at most once, so a walk is never longer than this.
    const std::size_t limit = 2 * static_cast<std::size_t>(numlinedefs) + 2;
    for (MapSide next = NextSide(side, links); !(next == side) && walk.size() < limit; next = NextSide(next, links)) {
        walk.push_back(next);
    }
    return walk;
}

double WalkArea(const std::vector<MapSide>& walk) {
    double sum = 0;
    for (const MapSide& s : walk) {
        const Vertex* a = s.From();
        const Vertex* b = s.To();
        sum += static_cast<double>(a->x) * b->y - static_cast<double>(b->x) * a->y;
    }
    return -sum / 2;
}

bool PointInWalk(double x, double y, const std::vector<MapSide>& walk) {
    bool inside = false;
    for (const MapSide& s : walk) {
        const double ax = s.From()->x - x, ay = s.From()->y - y;
        const double bx = s.To()->x - x, by = s.To()->y - y;
        if ((ay >= 0) == (by >= 0)) continue;
        const double c = ax * by - ay * bx;
        if ((c >= 0) == (by >= 0)) inside = !inside;
    }
    return inside;
}

void PointBeside(const MapSide& side, double& x, double& y) {
    const Vertex* a = side.From();
    const Vertex* b = side.To();
    const double dx = static_cast<double>(b->x) - a->x;
    const double dy = static_cast<double>(b->y) - a->y;
    const double length = std::hypot(dx, dy);
    // A 64th of a map unit to the right of the way the side is walked.
    const double step = length > 0 ? 1.0 / 64 / length : 0;
    x = a->x + dx / 2 + dy * step;
    y = a->y + dy / 2 - dx * step;
}
