// Vertex, thing, sector and linedef operations with their refusals.
#include "model/editing.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/report.h"
#include "model/geometry.h"
#include "model/sector_drawing.h"
#include "model/sector_references.h"
#include "model/selection.h"
#include "resources/thing_types.h"

int32_t gridSize = 0;

namespace {
float dragOffsetX = 0;
float dragOffsetY = 0;

bool Touches(const Linedef* l, const Vertex* v) { return l->startVertex == v || l->endVertex == v; }

bool SamePosition(const Vertex* a, const Vertex* b) { return a->x == b->x && a->y == b->y; }

// The right side a linedef gets when the sector on it goes away.
void ResetRightSide(Sidedef& side) {
    side.xOffset = 0;
    side.yOffset = 0;
    std::memcpy(side.middle, defaultMiddle, 8);
    SetNoTexture(side.lower);
    SetNoTexture(side.upper);
}
}  // namespace

void SnapToGrid(float& x, float& y) {
    if (gridSize == 0) return;
    const float g = static_cast<float>(gridSize);
    const float half = g * 0.5f;
    x = std::floor((x + half) / g) * g;
    y = std::floor((y + half) / g) * g;
}

void InsertVertex(float x, float y, Linedef* linedef) {
    DrawPoint p = {x, y, kDrawFree, nullptr};
    ProjectOntoLinedef(p, linedef);
    // Splitting at an end, or beyond one, would make a linedef of no length
    // or two that overlap.
    const Vertex* s = linedef->startVertex;
    const Vertex* e = linedef->endVertex;
    const float along = (p.x - s->x) * (e->x - s->x) + (p.y - s->y) * (e->y - s->y);
    const float length2 = (e->x - s->x) * (e->x - s->x) + (e->y - s->y) * (e->y - s->y);
    const bool atEnd = (p.x == s->x && p.y == s->y) || (p.x == e->x && p.y == e->y);
    if (!(along > 0 && along < length2) || atEnd || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        ShowWarning("LINEDEF の端または外に VERTEX を挿入することは出来ません");
        return;
    }
    SplitLinedef(p, linedef);
}

void BeginDrag(float x, float y, float mouseX, float mouseY) {
    dragOffsetX = mouseX - x;
    dragOffsetY = mouseY - y;
}

void DragTo(const MapObject& object, float mouseX, float mouseY) {
    if (object.kind == kObjectVertex) {
        auto* v = static_cast<Vertex*>(object.object);
        v->x = mouseX - dragOffsetX;
        v->y = mouseY - dragOffsetY;
    } else if (object.kind == kObjectThing) {
        auto* t = static_cast<Thing*>(object.object);
        t->x = mouseX - dragOffsetX;
        t->y = mouseY - dragOffsetY;
    }
}

bool CheckVertexMove(Vertex* v) {
    SnapToGrid(v->x, v->y);
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (!Touches(l, v)) continue;
        Vertex* other = l->startVertex == v ? l->endVertex : l->startVertex;
        if (SamePosition(v, other)) {
            ShowWarning("LINEDEF の長さが 0 になるような VERTEX の移動は出来ません");
            return false;
        }
        if (EdgeCrossesLinedefs(PointAtVertex(v), PointAtVertex(other))) {
            ShowWarning("LINEDEF 同士が交差するような VERTEX の移動は出来ません");
            return false;
        }
    }
    return true;
}

namespace {
// Whether the sector keeps a linedef other than the one given.
bool HasOtherLinedef(const Sector* sector, const Linedef* other) {
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l != other && (l->right.sector == sector || l->left.sector == sector)) return true;
    }
    return false;
}

// Twice the signed area of the triangle a, b, c: positive when it turns
// left. In double, where the products of float differences are nearly exact.
double Turn(const Vertex* a, const Vertex* b, const Vertex* c) {
    return (static_cast<double>(b->x) - a->x) * (static_cast<double>(c->y) - a->y) -
           (static_cast<double>(b->y) - a->y) * (static_cast<double>(c->x) - a->x);
}

// Whether p lies within the tolerance of the segment a-b, away from its ends.
bool NearSegment(const Vertex* p, const Vertex* a, const Vertex* b) {
    const double ex = static_cast<double>(b->x) - a->x, ey = static_cast<double>(b->y) - a->y;
    const double length = std::hypot(ex, ey);
    const double along = ((static_cast<double>(p->x) - a->x) * ex + (static_cast<double>(p->y) - a->y) * ey) / length;
    if (along < kOnLineTolerance || along > length - kOnLineTolerance) return false;
    return std::fabs(Turn(a, b, p)) / length < kOnLineTolerance;
}

// Whether a vertex of a linedef lies inside the triangle that joining at v
// sweeps (a, v, b), or on the joined linedef a-b or within the tolerance of
// it outside: the joined linedef would pass it by on the other side, turning
// its sector inside out or leaving a pillar outside its room, without
// crossing anything, or run along the linedefs there and close its sector
// to a sliver.
bool JoinSweepsOverVertex(const Vertex* v, const Vertex* a, const Vertex* b) {
    const double turn = Turn(a, v, b);
    if (turn == 0) return false;  // a straight wall: nothing is swept
    for (const Linedef* l = linedefs; l; l = l->next) {
        for (const Vertex* p : {l->startVertex, l->endVertex}) {
            if (p == v || p == a || p == b) continue;
            if (Turn(a, v, p) * turn > 0 && Turn(v, b, p) * turn > 0 && Turn(b, a, p) * turn >= 0) return true;
            if (NearSegment(p, a, b)) return true;
        }
    }
    return false;
}
}  // namespace

void OrderForJoin(const Vertex* v, Linedef*& kept, Linedef*& removed) {
    // In a chain the one ending at v; when both start or both end at v, the
    // first given, which keeps its direction at its far end so its sides
    // keep facing their sectors.
    if (removed->endVertex == v && kept->startVertex == v && kept->endVertex != v) std::swap(kept, removed);
}

JoinRefusal JoinLinedefsAt(Vertex* v, Linedef* kept, Linedef* removed) {
    Vertex* keptFar = kept->startVertex == v ? kept->endVertex : kept->startVertex;
    Vertex* removedFar = removed->startVertex == v ? removed->endVertex : removed->startVertex;
    if (keptFar == removedFar || SamePosition(keptFar, removedFar)) return JoinRefusal::kNoLength;
    if (EdgeCrossesLinedefs(PointAtVertex(keptFar), PointAtVertex(removedFar))) return JoinRefusal::kCrossing;
    for (const Linedef* l = linedefs; l; l = l->next) {
        // The corner of a triangle: its sector would close up to nothing.
        if (Touches(l, keptFar) && Touches(l, removedFar)) return JoinRefusal::kOverlap;
    }
    if (JoinSweepsOverVertex(v, keptFar, removedFar)) return JoinRefusal::kPassesVertex;
    // Only a map whose two walls at v face different sectors gets here:
    // none may be left without a linedef.
    for (const Sector* s : {removed->right.sector, removed->left.sector}) {
        if (s && s != kept->right.sector && s != kept->left.sector && !HasOtherLinedef(s, removed))
            return JoinRefusal::kSectorWithoutLinedefs;
    }
    if (kept->endVertex == v)
        kept->endVertex = removedFar;
    else
        kept->startVertex = removedFar;
    RemoveLinedef(removed);
    MarkModified();
    return JoinRefusal::kNone;
}

void DeleteVertex(Vertex* v) {
    Linedef* attached[2] = {nullptr, nullptr};
    int count = 0;
    for (Linedef* l = linedefs; l; l = l->next) {
        if (!Touches(l, v)) continue;
        if (count == 2) {
            ShowWarning("三つ以上の LINEDEF と繋がっている VERTEX を削除することは出来ません");
            return;
        }
        attached[count++] = l;
    }
    if (count == 1) {
        ShowWarning("一つの LINEDEF としか繋がっていない VERTEX です");
        return;
    }
    if (count == 0) {
        ShowWarning("孤立した VERTEX を削除します");
    } else {
        OrderForJoin(v, attached[0], attached[1]);
        static const char* const kRefusals[] = {"",
                                                "LINEDEF の長さが 0 になるような VERTEX の削除は出来ません",
                                                "LINEDEF 同士が交差するような VERTEX の削除は出来ません",
                                                "二つの LINEDEF が重なるような VERTEX の削除は出来ません",
                                                "LINEDEF のない SECTOR が残るような VERTEX の削除は出来ません",
                                                "LINEDEF が他の VERTEX を越えるような VERTEX の削除は出来ません"};
        const JoinRefusal refusal = JoinLinedefsAt(v, attached[0], attached[1]);
        if (refusal != JoinRefusal::kNone) {
            ShowWarning("%s", kRefusals[static_cast<int>(refusal)]);
            return;
        }
    }
    RemoveVertex(v);
    MarkModified();
}

void DeleteSector(Sector* s) { DeleteSectors({s}); }

void DeleteSectors(const std::vector<Sector*>& doomed) {
    if (doomed.empty()) return;
    const std::unordered_set<const Sector*> gone(doomed.begin(), doomed.end());
    auto goes = [&](const Sector* s) { return s && gone.count(s) != 0; };
    // The linedefs left one-sided, each with its two sides as they were:
    // the one kept, and the one that named a deleted sector.
    struct Opened {
        Linedef* linedef;
        Sidedef kept, lost;
    };
    std::vector<Opened> opened;
    for (Linedef* l = linedefs; l;) {
        Linedef* next = l->next;
        // A linedef with a deleted sector on both sides (imported levels have
        // them) goes, as a one-sided one does: nothing would be left on
        // either side.
        if (goes(l->right.sector) && (!l->left.sector || goes(l->left.sector))) {
            RemoveLinedef(l);
        } else if (goes(l->right.sector)) {
            opened.push_back({l, l->left, l->right});
            std::swap(l->startVertex, l->endVertex);
            l->right.sector = l->left.sector;
            ResetRightSide(l->right);
            l->left.sector = nullptr;
        } else if (goes(l->left.sector)) {
            opened.push_back({l, l->right, l->left});
            ResetRightSide(l->right);
            l->left.sector = nullptr;
        }
        l = next;
    }
    // A deleted sector that no linedefs of its own closed round (a level's
    // trick: a sector named only round a pillar inside another) leaves the
    // sector the geometry puts there: that side faces it, as it stood.
    if (!opened.empty()) {
        const SectorReferenceIndex index;
        for (const Opened& o : opened) {
            const SideCast cast = index.Cast({o.linedef, true});
            if (cast.facing != SideFacing::kSector || !cast.sector || goes(cast.sector)) continue;
            o.linedef->right = o.kept;
            o.linedef->left = o.lost;
            o.linedef->left.sector = cast.sector;
        }
    }
    std::unordered_map<const Vertex*, int> uses;
    for (const Linedef* l = linedefs; l; l = l->next) {
        ++uses[l->startVertex];
        ++uses[l->endVertex];
    }
    for (Vertex* v = vertices; v;) {
        Vertex* next = v->next;
        auto found = uses.find(v);
        const int n = found == uses.end() ? 0 : found->second;
        if (n == 0)
            RemoveVertex(v);
        else if (n == 1)
            LogDebug("DeleteSector: 一つの linedef としか繋がっていない vertex が見つかりました\n");
        v = next;
    }
    for (Sector* s : doomed) RemoveSector(s);
    MarkModified();
}

void DeleteThing(Thing* t) {
    RemoveThing(t);
    MarkModified();
}

void PlaceThing(float x, float y, int32_t row) {
    // The unknown type's row has no number of its own to give a new thing.
    if (row < 0 || row >= kNumThingTypes || row == kUnknownThingRow) {
        ShowWarning("PlaceThing: 種類 %d がありません", row);
        return;
    }
    auto* t = new Thing{};
    t->x = x;
    t->y = y;
    t->angle = 90;
    t->type = thingTypes[row].type;
    t->flags = 7;
    t->typeIndex = row;
    AppendThing(t);
    MarkModified();
}

void FlipLinedef(Linedef* l) {
    if (!l->left.sector) return;
    std::swap(l->startVertex, l->endVertex);
    std::swap(l->right, l->left);
    MarkModified();
}

void SplitSelectedLinedefs() {
    const std::vector<Linedef*> split = selection.Linedefs();
    for (Linedef* l : split) {
        const Vertex* s = l->startVertex;
        const Vertex* e = l->endVertex;
        // The middle in whole 1/512ths of a map unit, where turns and mirrors
        // of the selection are exact.
        const DrawPoint middle = {std::round((s->x + e->x) * 256) / 512, std::round((s->y + e->y) * 256) / 512,
                                  kDrawFree, nullptr};
        // A linedef too short for a middle of its own between its ends stays
        // whole, as does one whose halves would have no length in the PWAD,
        // which holds positions cut toward zero.
        auto noLength = [&middle](const Vertex* end) { return SameInPwad(middle.x, middle.y, end->x, end->y); };
        if (noLength(s) || noLength(e)) continue;
        selection.Add({kObjectLinedef, SplitLinedef(middle, l)});
    }
}

void FlipSelection() {
    for (Linedef* l : selection.Linedefs()) FlipLinedef(l);
}

namespace {

// The sides of a two-sided linedef facing the sector and facing the
// neighbour; null when the linedef does not part the sector from another.
struct FacingSides {
    Sidedef* own = nullptr;
    Sidedef* other = nullptr;
};

FacingSides SidesAround(Linedef& linedef, const Sector* sector) {
    if (linedef.right.sector == sector && linedef.left.sector) return {&linedef.right, &linedef.left};
    if (linedef.left.sector == sector && linedef.right.sector) return {&linedef.left, &linedef.right};
    return {};
}

// One of the sector's heights (floors or ceilings) goes from oldHeight to
// newHeight. A floor wall shows on the side of the lower floor, a ceiling
// wall on the side of the higher ceiling.
void RetextureAround(const Sector* sector, int32_t oldHeight, int32_t newHeight, int32_t Sector::*height,
                     char (Sidedef::*wall)[8], const char* texture, bool floors) {
    for (Linedef* l = linedefs; l; l = l->next) {
        const FacingSides sides = SidesAround(*l, sector);
        if (!sides.own) continue;
        const int32_t h = sides.other->sector->*height;
        // Which side shows the wall when the neighbour's height stands above.
        Sidedef* shownWhenAbove = floors ? sides.own : sides.other;
        Sidedef* shownWhenBelow = floors ? sides.other : sides.own;
        if (h > newHeight && h <= oldHeight) {
            std::memcpy(shownWhenAbove->*wall, texture, 8);
            SetName(shownWhenBelow->*wall, "-");
        } else if (h < newHeight && h >= oldHeight) {
            std::memcpy(shownWhenBelow->*wall, texture, 8);
            SetName(shownWhenAbove->*wall, "-");
        } else if (h == newHeight) {
            SetName(sides.own->*wall, "-");
            SetName(sides.other->*wall, "-");
        }
    }
}

}  // namespace

void ApplySectorHeights(Sector* sector, int32_t floorHeight, int32_t ceilingHeight) {
    if (floorHeight != sector->floorHeight) {
        RetextureAround(sector, sector->floorHeight, floorHeight, &Sector::floorHeight, &Sidedef::lower, defaultLower,
                        true);
        sector->floorHeight = floorHeight;
    }
    if (ceilingHeight != sector->ceilingHeight) {
        RetextureAround(sector, sector->ceilingHeight, ceilingHeight, &Sector::ceilingHeight, &Sidedef::upper,
                        defaultUpper, false);
        sector->ceilingHeight = ceilingHeight;
    }
}
