// The invariant checker the editing tests run after every step.
#include "tests/map_invariants.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "model/map.h"
#include "model/map_file.h"
#include "model/sector_drawing.h"
#include "model/sector_references.h"
#include "model/selection.h"
#include "resources/thing_types.h"

namespace {
template <class T>
std::unordered_set<const void*> Members(const T* head, int32_t count, const char* name, std::ostringstream& out) {
    std::unordered_set<const void*> members;
    for (const T* r = head; r; r = r->next) {
        if (!members.insert(r).second) {
            out << name << " list has a cycle\n";
            break;
        }
    }
    if (static_cast<int32_t>(members.size()) != count)
        out << name << " count " << count << " but " << members.size() << " records\n";
    return members;
}
}  // namespace

namespace {
std::string Describe(const SectorReferenceIndex& index, const MapSide& side, int number) {
    const SideCast cast = index.Cast(side);
    std::ostringstream out;
    auto name = [](const Sector* s) {
        return s ? "sector " + std::to_string(SectorNumForPtr(s)) : std::string("none");
    };
    out << "linedef " << number << (side.left ? " left" : " right") << " side names " << name(side.Side().sector)
        << " but faces " << (cast.facing == SideFacing::kVoid ? "the void" : name(cast.sector));
    if (cast.hit) out << " (linedef " << LinedefNumForPtr(cast.hit) << (cast.hitLeft ? " left)" : " right)");
    out << "\n";
    return out.str();
}
}  // namespace

SectorReferenceBaseline::SectorReferenceBaseline() : bytes_(EncodeMapFile()) {
    const SectorReferenceIndex index;
    for (Linedef* l = linedefs; l; l = l->next) {
        Before& b = before_[l];
        b = {l->startVertex->x, l->startVertex->y, l->endVertex->x, l->endVertex->y, {}};
        for (const bool left : {false, true}) {
            const MapSide side{l, left};
            b.sides[left ? 1 : 0] = {side.Side().sector, index.Check(side) == SectorReference::kBroken};
        }
    }
}

std::string SectorReferenceBaseline::Check() const {
    // The same map, perhaps in new records (a refused edit puts the map
    // back from its bytes).
    if (EncodeMapFile() == bytes_) return "";
    const SectorReferenceIndex index;
    std::string out;
    int n = 0;
    for (Linedef* l = linedefs; l; l = l->next, ++n) {
        const auto at = before_.find(l);
        // A side is the same when it faces the same half-plane: a linedef
        // turned round in place has its sides swapped.
        bool turned = false;
        if (at != before_.end()) {
            const Before& b = at->second;
            turned = b.x1 == l->endVertex->x && b.y1 == l->endVertex->y && b.x2 == l->startVertex->x &&
                     b.y2 == l->startVertex->y;
        }
        for (const bool left : {false, true}) {
            const MapSide side{l, left};
            if (at != before_.end()) {
                const Side& was = at->second.sides[(left != turned) ? 1 : 0];
                // Breaking the rule already, with the same sector.
                if (was.broken && was.sector == side.Side().sector) continue;
            }
            if (index.Check(side) == SectorReference::kBroken) out += Describe(index, side, n);
        }
    }
    return out;
}

namespace {
std::string CheckStructure();
}

std::string CheckMapInvariants(SideRule rule) {
    std::string out = CheckStructure();
    if (rule == SideRule::kEverySide && out.empty()) {
        const SectorReferenceIndex index;
        int n = 0;
        for (Linedef* l = linedefs; l; l = l->next, ++n) {
            for (const bool left : {false, true}) {
                if (index.Check({l, left}) == SectorReference::kBroken) out += Describe(index, {l, left}, n);
            }
        }
    }
    return out;
}

std::string CheckMapInvariants(const SectorReferenceBaseline& baseline) {
    std::string out = CheckStructure();
    return out.empty() ? baseline.Check() : out;
}

namespace {
std::string CheckStructure() {
    std::ostringstream out;
    const auto vertexSet = Members(vertices, numvertices, "vertex", out);
    const auto sectorSet = Members(sectors, numsectors, "sector", out);
    const auto linedefSet = Members(linedefs, numlinedefs, "linedef", out);
    const auto thingSet = Members(things, numthings, "thing", out);

    for (const Vertex* v = vertices; v; v = v->next) {
        if (!std::isfinite(v->x) || !std::isfinite(v->y)) out << "vertex at a position that is not a number\n";
    }
    int n = 0;
    for (const Linedef* l = linedefs; l; l = l->next, ++n) {
        if (!vertexSet.count(l->startVertex) || !vertexSet.count(l->endVertex)) {
            out << "linedef " << n << " refers to a vertex not in the list\n";
            continue;
        }
        if (l->startVertex == l->endVertex ||
            (l->startVertex->x == l->endVertex->x && l->startVertex->y == l->endVertex->y)) {
            out << "linedef " << n << " has no length\n";
        }
        if (!l->right.sector || !sectorSet.count(l->right.sector)) out << "linedef " << n << " right sector missing\n";
        if (l->left.sector && !sectorSet.count(l->left.sector))
            out << "linedef " << n << " left sector not in the list\n";
    }
    for (const Thing* t = things; t; t = t->next) {
        if (t->typeIndex < 0 || t->typeIndex >= kNumThingTypes) out << "thing with type row " << t->typeIndex << "\n";
    }

    auto checkObject = [&](const MapObject& o, const char* what) {
        const void* p = o.object;
        switch (o.kind) {
            case kObjectNone:
                break;
            case kObjectVertex:
                if (p && !vertexSet.count(p)) out << what << " vertex not in the list\n";
                break;
            case kObjectLinedef:
                if (!linedefSet.count(p)) out << what << " linedef not in the list\n";
                break;
            case kObjectSector:
                if (!sectorSet.count(p)) out << what << " sector not in the list\n";
                break;
            case kObjectThing:
                if (!thingSet.count(p)) out << what << " thing not in the list\n";
                break;
            default:
                out << what << " of kind " << o.kind << "\n";
        }
    };
    // The selection names only records in the lists: one freed without being
    // forgotten is in none of them.
    const std::size_t listed = selection.Vertices().size() + selection.Linedefs().size() + selection.Sectors().size() +
                               selection.Things().size();
    if (static_cast<int32_t>(listed) != selection.Count()) out << "selection holds a record in no list\n";
    checkObject(hover, "hover");
    for (int i = 0; i < numDrawPoints; ++i) {
        const DrawPoint& p = drawPoints[i];
        if (p.kind == kDrawOnVertex && !vertexSet.count(p.object)) out << "draw point " << i << " vertex gone\n";
        if (p.kind == kDrawOnLinedef && !linedefSet.count(p.object)) out << "draw point " << i << " linedef gone\n";
    }
    return out.str();
}
}  // namespace

int CountSectorsWithoutLinedefs() {
    std::unordered_set<const void*> named;
    for (const Linedef* l = linedefs; l; l = l->next) {
        named.insert(l->right.sector);
        named.insert(l->left.sector);
    }
    int n = 0;
    for (const Sector* s = sectors; s; s = s->next) n += named.count(s) ? 0 : 1;
    return n;
}

int CountVerticesWithoutLinedefs() {
    std::unordered_set<const void*> used;
    for (const Linedef* l = linedefs; l; l = l->next) {
        used.insert(l->startVertex);
        used.insert(l->endVertex);
    }
    int n = 0;
    for (const Vertex* v = vertices; v; v = v->next) n += used.count(v) ? 0 : 1;
    return n;
}

namespace {
// The side of a-b that p lies on: positive left, negative right, 0 on the
// line; in double, where the products of float differences are nearly exact.
int Side(const Vertex* a, const Vertex* b, const Vertex* p) {
    const double cross = (static_cast<double>(b->x) - a->x) * (static_cast<double>(p->y) - a->y) -
                         (static_cast<double>(b->y) - a->y) * (static_cast<double>(p->x) - a->x);
    return (cross > 0) - (cross < 0);
}

bool Cross(const Linedef* a, const Linedef* b) {
    const Vertex *a0 = a->startVertex, *a1 = a->endVertex, *b0 = b->startVertex, *b1 = b->endVertex;
    if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1) return false;
    return Side(a0, a1, b0) * Side(a0, a1, b1) < 0 && Side(b0, b1, a0) * Side(b0, b1, a1) < 0;
}

// Whether p lies on the linedef between its ends, without being one of them.
bool OnInside(const Linedef* l, const Vertex* p) {
    const Vertex *a = l->startVertex, *b = l->endVertex;
    if (p == a || p == b || Side(a, b, p) != 0) return false;
    const double along = (static_cast<double>(p->x) - a->x) * (static_cast<double>(b->x) - a->x) +
                         (static_cast<double>(p->y) - a->y) * (static_cast<double>(b->y) - a->y);
    const double length2 = (static_cast<double>(b->x) - a->x) * (static_cast<double>(b->x) - a->x) +
                           (static_cast<double>(b->y) - a->y) * (static_cast<double>(b->y) - a->y);
    return along > 0 && along < length2;
}

bool Touch(const Linedef* a, const Linedef* b) {
    return OnInside(a, b->startVertex) || OnInside(a, b->endVertex) || OnInside(b, a->startVertex) ||
           OnInside(b, a->endVertex);
}
}  // namespace

std::string DescribeCrossingLinedefs() {
    struct Box {
        const Linedef* l;
        int number;
        float left, right, bottom, top;
    };
    std::vector<Box> boxes;
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    int n = 0;
    for (const Linedef* l = linedefs; l; l = l->next, ++n) {
        const Box b{l,
                    n,
                    std::min(l->startVertex->x, l->endVertex->x),
                    std::max(l->startVertex->x, l->endVertex->x),
                    std::min(l->startVertex->y, l->endVertex->y),
                    std::max(l->startVertex->y, l->endVertex->y)};
        boxes.push_back(b);
        left = std::min(left, b.left), right = std::max(right, b.right);
        bottom = std::min(bottom, b.bottom), top = std::max(top, b.top);
    }
    if (boxes.empty()) return "";
    // Compared only within the cells of a coarse grid, so that a big level
    // is checked after every step of a walk.
    const float cell = std::max({64.0f, (right - left) / 64, (top - bottom) / 64});
    const int columns = static_cast<int>((right - left) / cell) + 1, rows = static_cast<int>((top - bottom) / cell) + 1;
    auto column = [&](float x) { return std::clamp(static_cast<int>((x - left) / cell), 0, columns - 1); };
    auto row = [&](float y) { return std::clamp(static_cast<int>((y - bottom) / cell), 0, rows - 1); };
    std::vector<std::vector<int>> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (int r = row(boxes[i].bottom); r <= row(boxes[i].top); ++r) {
            for (int c = column(boxes[i].left); c <= column(boxes[i].right); ++c)
                cells[static_cast<std::size_t>(r) * columns + c].push_back(static_cast<int>(i));
        }
    }
    std::ostringstream out;
    std::vector<std::size_t> seen(boxes.size(), boxes.size());  // the last linedef compared with each
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        for (int r = row(a.bottom); r <= row(a.top); ++r) {
            for (int c = column(a.left); c <= column(a.right); ++c) {
                for (const int index : cells[static_cast<std::size_t>(r) * columns + c]) {
                    const std::size_t j = static_cast<std::size_t>(index);
                    if (j <= i || seen[j] == i) continue;
                    seen[j] = i;
                    const Box& b = boxes[j];
                    if (b.right < a.left || b.left > a.right || b.top < a.bottom || b.bottom > a.top) continue;
                    if (Cross(a.l, b.l)) out << "linedefs " << a.number << " and " << b.number << " cross\n";
                    if (Touch(a.l, b.l)) out << "linedefs " << a.number << " and " << b.number << " touch\n";
                }
            }
        }
    }
    return out.str();
}
