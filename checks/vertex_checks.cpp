// Vertices the game would see twice or that nothing uses.
#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "checks/check_context.h"
#include "model/geometry.h"

namespace {

void RunVertexChecks(CheckContext& c) {
    std::unordered_set<const Vertex*> used;
    for (const Linedef* l : c.linedefs) {
        used.insert(l->startVertex);
        used.insert(l->endVertex);
    }
    // Sorted by place, vertices at one place are neighbours; the first of
    // them (lowest number) is the one the others duplicate.
    std::vector<int32_t> order(c.vertices.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return PwadPlace(c.vertices[a]) < PwadPlace(c.vertices[b]); });
    for (std::size_t i = 1; i < order.size(); ++i) {
        std::size_t first = i - 1;
        while (first > 0 && PwadPlace(c.vertices[order[first - 1]]) == PwadPlace(c.vertices[order[i]])) --first;
        if (PwadPlace(c.vertices[order[first]]) != PwadPlace(c.vertices[order[i]])) continue;
        const Place place = PwadPlace(c.vertices[order[i]]);
        c.Report("duplicate-vertex", Severity::kWarning, kObjectVertex, order[i], true,
                 "頂点 %d は頂点 %d と同じ位置 (%d, %d) にあります", order[i], order[first], static_cast<int>(place.x),
                 static_cast<int>(place.y));
    }
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        if (used.count(c.vertices[i])) continue;
        c.Report("unused-vertex", Severity::kNote, kObjectVertex, static_cast<int32_t>(i), true,
                 "頂点 %d はどの LINEDEF にも使われていません", static_cast<int32_t>(i));
    }
}

bool UsedByLinedef(const Vertex* v) {
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->startVertex == v || l->endVertex == v) return true;
    }
    return false;
}

bool FixVertexFinding(const Finding& f) {
    Vertex* v = VertexForNum(f.number);
    if (!v || f.kind != kObjectVertex) return false;
    if (f.check == "unused-vertex") {
        if (UsedByLinedef(v)) return false;
        RemoveVertex(v);
        return true;
    }
    if (f.check == "duplicate-vertex") {
        // Joined to the first vertex at its place, as a drag that drops one
        // vertex on another does; refused when the join would break a sector.
        Vertex* kept = nullptr;
        for (Vertex* w = vertices; w && w != v; w = w->next) {
            if (SameInPwad(w->x, w->y, v->x, v->y)) {
                kept = w;
                break;
            }
        }
        if (!kept) return false;
        return MoveVertexAndJoin(v, kept->x, kept->y);
    }
    return false;
}

}  // namespace

const CheckGroup vertexChecks = {
    RunVertexChecks,
    FixVertexFinding,
    {
        {"duplicate-vertex", Severity::kWarning, "最初の頂点と一つにする"},
        {"unused-vertex", Severity::kNote, "頂点を消す"},
    },
};
