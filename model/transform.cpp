// Moving, turning, mirroring and scaling the selection, with the refusals
// that keep its linedefs sound.
#include "model/transform.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/report.h"
#include "model/contact.h"
#include "model/editing.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/sector_references.h"
#include "model/selection.h"

int32_t selectionMovesThings = 0;

namespace {

struct Placed {
    float x, y;
};

// What a drag or a move carries, and where it stood before.
struct Carried {
    std::vector<Vertex*> vertices;
    std::vector<Placed> vertexStart;
    std::vector<Thing*> things;
    std::vector<Placed> thingStart;
    std::vector<int32_t> thingAngle;
    // The linedefs with an end moved and a side on a sector that does not
    // move whole, whose sides face their sectors now: they must still do
    // after the edit (a sector moved whole keeps its shape, and so its sides).
    std::vector<Linedef*> facing;
    // The sectors with a linedef that has an end moved, and the pairs of a
    // one-sided linedef and a sector that its outside lies in before the
    // edit: no new such pair may come (a room moved into another, or a
    // sector stretched round one, without any linedef crossing).
    std::unordered_set<const Sector*> affected;
    std::set<std::pair<const Linedef*, const Sector*>> overlaps;
    // The sides of the linedefs with an end moved, on a sector that does not
    // move whole, that name the sector the geometry puts there: they must
    // still do after the edit (a thin triangle turned inside out crosses
    // nothing, and the points beside a linedef may miss it).
    std::vector<MapSide> held;
};

Carried carried;
DragContactTargets dragContacts;
bool dragActive = false;
float anchorStartX = 0, anchorStartY = 0;

using Boundaries = SectorBoundaryMap;

bool Inside(const Boundaries& boundaries, double x, double y, const Sector* sector) {
    return InsideSector(boundaries, x, y, sector);
}

// The sectors with a linedef that has an end moved and one not moved whole.
std::unordered_set<const Sector*> BentSectors(const std::vector<Vertex*>& moved) {
    const std::unordered_set<const Vertex*> isMoved(moved.begin(), moved.end());
    std::unordered_set<const Sector*> touched, partly, bent;
    for (const Linedef* l = linedefs; l; l = l->next) {
        const bool s = isMoved.count(l->startVertex) != 0, e = isMoved.count(l->endVertex) != 0;
        if (s || e) {
            touched.insert(l->right.sector);
            if (l->left.sector) touched.insert(l->left.sector);
        }
        if (!(s && e)) {
            partly.insert(l->right.sector);
            if (l->left.sector) partly.insert(l->left.sector);
        }
    }
    for (const Sector* sector : touched) {
        if (partly.count(sector)) bent.insert(sector);
    }
    return bent;
}

// The linedefs an edit of the carried vertices could turn inside out: those
// on a sector that has a linedef with an end moved and one not moved whole,
// moved or not (a wall swept past a pillar leaves the pillar outside).
std::vector<Linedef*> FacingLinedefs(const std::vector<Vertex*>& moved) {
    const std::unordered_set<const Sector*> bentSectors = BentSectors(moved);
    auto bent = [&](const Sector* sector) { return sector && bentSectors.count(sector); };
    std::vector<Linedef*> facing;
    const Boundaries boundaries = SectorBoundaries();
    for (Linedef* l = linedefs; l; l = l->next) {
        if (!bent(l->right.sector) && !bent(l->left.sector)) continue;
        if (SidesFace(boundaries, l)) facing.push_back(l);
    }
    return facing;
}

// The pairs of a one-sided linedef and a sector other than its own that the
// point just left of its middle lies in, where the linedef's sector or the
// other one is affected; none when nothing is, or when every linedef has an
// end moved (then everything moved together).
std::set<std::pair<const Linedef*, const Sector*>> Overlaps(const std::unordered_set<const Sector*>& affected,
                                                            const std::vector<Vertex*>& moved) {
    std::set<std::pair<const Linedef*, const Sector*>> overlaps;
    if (affected.empty()) return overlaps;
    const std::unordered_set<const Vertex*> isMoved(moved.begin(), moved.end());
    bool anyStayed = false;
    for (const Linedef* l = linedefs; l && !anyStayed; l = l->next)
        anyStayed = !isMoved.count(l->startVertex) || !isMoved.count(l->endVertex);
    if (!anyStayed) return overlaps;
    const Boundaries boundaries = SectorBoundaries();
    struct Extent {
        const Sector* sector;
        float left, right, bottom, top;
    };
    std::vector<Extent> extents, affectedExtents;  // of the sectors not affected, and of those affected
    for (const auto& [sector, lines] : boundaries) {
        Extent e{sector, INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (const Linedef* l : lines) {
            for (const Vertex* v : {l->startVertex, l->endVertex}) {
                e.left = std::min(e.left, v->x);
                e.right = std::max(e.right, v->x);
                e.bottom = std::min(e.bottom, v->y);
                e.top = std::max(e.top, v->y);
            }
        }
        (affected.count(sector) ? affectedExtents : extents).push_back(e);
    }
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->left.sector) continue;
        const double dx = static_cast<double>(l->endVertex->x) - l->startVertex->x;
        const double dy = static_cast<double>(l->endVertex->y) - l->startVertex->y;
        const double length = std::hypot(dx, dy);
        if (length == 0) continue;
        const double step = std::min(1.0, length / 4) / length;
        const double x = (static_cast<double>(l->startVertex->x) + l->endVertex->x) / 2 - dy * step;
        const double y = (static_cast<double>(l->startVertex->y) + l->endVertex->y) / 2 + dx * step;
        // A linedef of a sector not affected is looked at only against the
        // sectors affected.
        const bool own = affected.count(l->right.sector) != 0;
        for (const std::vector<Extent>* list : {&affectedExtents, own ? &extents : nullptr}) {
            if (!list) continue;
            for (const Extent& e : *list) {
                if (e.sector == l->right.sector) continue;
                if (x < e.left || x > e.right || y < e.bottom || y > e.top) continue;
                if (Inside(boundaries, x, y, e.sector)) overlaps.insert({l, e.sector});
            }
        }
    }
    return overlaps;
}

// Every linedef's ends.
using LinedefEnds = std::unordered_map<const Linedef*, std::pair<const Vertex*, const Vertex*>>;

LinedefEnds EndsOfLinedefs() {
    LinedefEnds ends;
    for (const Linedef* l = linedefs; l; l = l->next) ends[l] = {l->startVertex, l->endVertex};
    return ends;
}

// Whether a linedef with an end moved has its ends come together once cut
// toward zero to whole numbers, as the built map stores them. With a trial:
// the linedefs it removed left out, and those it made or whose ends it
// changed (a vertex that stayed, landing on a moved linedef, cuts it in
// two) looked at too.
bool CutToNoLength(const std::vector<Vertex*>& moved, const MapTrial* trial = nullptr,
                   const LinedefEnds* before = nullptr) {
    const std::unordered_set<const Vertex*> isMoved(moved.begin(), moved.end());
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (trial && trial->Removed(l)) continue;
        bool changed = isMoved.count(l->startVertex) || isMoved.count(l->endVertex);
        if (!changed && before) {
            const auto found = before->find(l);
            changed =
                found == before->end() || found->second != std::make_pair(static_cast<const Vertex*>(l->startVertex),
                                                                          static_cast<const Vertex*>(l->endVertex));
        }
        if (!changed) continue;
        if (NoLengthInPwad(l)) return true;
    }
    return false;
}

constexpr double kMapLimit = 32767;

// Whether every carried vertex and thing is within the range a built map can
// hold (+-32767).
bool InMapRange(const Carried& c) {
    auto inRange = [](float x, float y) { return std::fabs(x) <= kMapLimit && std::fabs(y) <= kMapLimit; };
    for (const Vertex* v : c.vertices) {
        if (!inRange(v->x, v->y)) return false;
    }
    for (const Thing* t : c.things) {
        if (!inRange(t->x, t->y)) return false;
    }
    return true;
}

// Whether the linedefs that faced their sectors before the edit still do;
// warns when not.
bool StillFacing(const Carried& c, const MapTrial* trial = nullptr) {
    const Boundaries boundaries = SectorBoundaries();
    for (const Linedef* l : c.facing) {
        if (trial && trial->Removed(l)) continue;
        if (!SidesFace(boundaries, l)) {
            ShowWarning("セクターが裏返しになるような移動は出来ません");
            return false;
        }
    }
    for (const auto& pair : Overlaps(c.affected, c.vertices)) {
        if (!c.overlaps.count(pair)) {
            ShowWarning("セクターが他のセクターに重なるような移動は出来ません");
            return false;
        }
    }
    if (!c.held.empty()) {
        const SectorReferenceIndex index;
        for (const MapSide& side : c.held) {
            if (trial && trial->Removed(side.linedef)) continue;
            if (index.Check(side) == SectorReference::kBroken) {
                ShowWarning("セクターが裏返しになるような移動は出来ません");
                return false;
            }
        }
    }
    return true;
}

void Gather(Carried& c) {
    c.vertices = SelectedVertexClosure();
    c.things = SelectedThingClosure(selectionMovesThings != 0);
    c.vertexStart.clear();
    c.thingStart.clear();
    c.thingAngle.clear();
    for (const Vertex* v : c.vertices) c.vertexStart.push_back({v->x, v->y});
    for (const Thing* t : c.things) {
        c.thingStart.push_back({t->x, t->y});
        c.thingAngle.push_back(t->angle);
    }
    c.facing = FacingLinedefs(c.vertices);
    const std::unordered_set<const Vertex*> isMoved(c.vertices.begin(), c.vertices.end());
    c.affected.clear();
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (!isMoved.count(l->startVertex) && !isMoved.count(l->endVertex)) continue;
        c.affected.insert(l->right.sector);
        if (l->left.sector) c.affected.insert(l->left.sector);
    }
    c.overlaps = Overlaps(c.affected, c.vertices);
    c.held.clear();
    const std::unordered_set<const Sector*> bent = BentSectors(c.vertices);
    if (!bent.empty()) {
        const SectorReferenceIndex index;
        for (Linedef* l = linedefs; l; l = l->next) {
            if (!isMoved.count(l->startVertex) && !isMoved.count(l->endVertex)) continue;
            if (!bent.count(l->right.sector) && !(l->left.sector && bent.count(l->left.sector))) continue;
            for (const bool left : {false, true}) {
                if (index.Check({l, left}) == SectorReference::kHolds) c.held.push_back({l, left});
            }
        }
    }
}

void OffsetFromStart(const Carried& c, float dx, float dy) {
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
        c.vertices[i]->x = c.vertexStart[i].x + dx;
        c.vertices[i]->y = c.vertexStart[i].y + dy;
    }
    for (std::size_t i = 0; i < c.things.size(); ++i) {
        c.things[i]->x = c.thingStart[i].x + dx;
        c.things[i]->y = c.thingStart[i].y + dy;
    }
}

// Whether the linedefs at the moved vertices have a length and cross no
// other linedef; warns and returns false when not.
bool MovedGeometrySound(const std::vector<Vertex*>& moved) {
    const std::unordered_set<const Vertex*> isMoved(moved.begin(), moved.end());
    const ContactProblem problem = LinedefsMeet([&](const Linedef* l) {
        const bool s = isMoved.count(l->startVertex) != 0, e = isMoved.count(l->endVertex) != 0;
        return s && e ? Carry::kWhole : s || e ? Carry::kPart : Carry::kStayed;
    });
    if (problem == ContactProblem::kNoLength) ShowWarning("LINEDEF の長さが 0 になるような移動は出来ません");
    if (problem == ContactProblem::kCrossing) ShowWarning("LINEDEF 同士が交差するような移動は出来ません");
    return problem == ContactProblem::kNone;
}

}  // namespace

void BeginSelectionDrag(float anchorX, float anchorY) {
    Gather(carried);
    dragActive = true;
    dragContacts = {};
    anchorStartX = anchorX;
    anchorStartY = anchorY;
}

namespace {
// The offset from where the drag began that its release gives: the anchor,
// where the first carried object shows it now, snapped to the grid.
void SnappedDragOffset(float& dx, float& dy) {
    float x = anchorStartX, y = anchorStartY;
    if (!carried.vertices.empty()) {
        x += carried.vertices[0]->x - carried.vertexStart[0].x;
        y += carried.vertices[0]->y - carried.vertexStart[0].y;
    } else if (!carried.things.empty()) {
        x += carried.things[0]->x - carried.thingStart[0].x;
        y += carried.things[0]->y - carried.thingStart[0].y;
    }
    SnapToGrid(x, y);
    dx = x - anchorStartX;
    dy = y - anchorStartY;
}
}  // namespace

void DragSelectionTo(float x, float y) {
    if (!dragActive) return;
    const float dx = x - anchorStartX, dy = y - anchorStartY;
    OffsetFromStart(carried, dx, dy);
    // What the release would join, found where the release would put things.
    dragContacts = {};
    float sx = 0, sy = 0;
    SnappedDragOffset(sx, sy);
    if (carried.vertices.empty() || (sx == 0 && sy == 0)) return;
    OffsetFromStart(carried, sx, sy);
    const Contacts contacts = FindContacts(carried.vertices);
    OffsetFromStart(carried, dx, dy);
    const std::unordered_set<const Vertex*> moved(carried.vertices.begin(), carried.vertices.end());
    for (const auto& merge : contacts.merges) dragContacts.vertices.push_back(merge.second);
    for (const auto& [v, l] : contacts.splits) {
        if (moved.count(v))
            dragContacts.linedefs.push_back(l);
        else
            dragContacts.vertices.push_back(v);
    }
}

bool SelectionDragging() { return dragActive; }

const DragContactTargets& DragContacts() { return dragContacts; }

namespace {
void WarnOfContact(ContactProblem problem) {
    switch (problem) {
        case ContactProblem::kNoLength:
            ShowWarning("LINEDEF の長さが 0 になるような移動は出来ません");
            break;
        case ContactProblem::kCrossing:
            ShowWarning("LINEDEF 同士が交差するような移動は出来ません");
            break;
        case ContactProblem::kOverlap:
            ShowWarning("セクターが他のセクターに重なるような移動は出来ません");
            break;
        case ContactProblem::kInsideOut:
            ShowWarning("セクターが裏返しになるような移動は出来ません");
            break;
        case ContactProblem::kSectorLost:
            ShowWarning("セクターが無くなるような移動は出来ません");
            break;
        case ContactProblem::kNone:
            break;
    }
}

// Puts the carried objects at an offset from where they stood, checked; false
// (and everything back) when refused.
bool SettleAt(const Carried& c, float dx, float dy) {
    OffsetFromStart(c, dx, dy);
    if (dx == 0 && dy == 0) return true;
    if (!InMapRange(c)) {
        ShowWarning("マップの範囲 (±32767) を超えるような移動は出来ません");
        OffsetFromStart(c, 0, 0);
        return false;
    }
    const auto cutToNoLength = [&c](const MapTrial* trial, const LinedefEnds* before) {
        if (!CutToNoLength(c.vertices, trial, before)) return false;
        ShowWarning("LINEDEF の長さが 0 になるような移動は出来ません");
        return true;
    };
    if (FindContacts(c.vertices).Empty()) {
        if (!MovedGeometrySound(c.vertices) || cutToNoLength(nullptr, nullptr) || !StillFacing(c)) {
            OffsetFromStart(c, 0, 0);
            return false;
        }
        if (!c.vertices.empty() || !c.things.empty()) MarkModified();
        return true;
    }
    // Vertices landing on vertices or on linedefs' middles are joined to
    // them, as one edit with the move.
    const LinedefEnds before = EndsOfLinedefs();
    MapTrial trial;
    const ContactProblem problem = JoinContacts(c.vertices, trial, false);
    if (problem != ContactProblem::kNone) WarnOfContact(problem);
    if (problem != ContactProblem::kNone || cutToNoLength(&trial, &before) || !StillFacing(c, &trial)) {
        trial.Rollback();
        OffsetFromStart(c, 0, 0);
        return false;
    }
    trial.Commit();
    MarkModified();
    return true;
}
}  // namespace

bool EndSelectionDrag() {
    if (!dragActive) return false;
    float dx = 0, dy = 0;
    SnappedDragOffset(dx, dy);
    dragActive = false;
    dragContacts = {};
    const bool settled = SettleAt(carried, dx, dy);
    carried = {};
    return settled;
}

bool MoveSelection(float dx, float dy) {
    if (selection.Empty()) return false;
    Carried c;
    Gather(c);
    return SettleAt(c, dx, dy);
}

namespace {

// p' = centre + m (p - centre); m is exact for quarter turns and mirrors.
struct Motion {
    double m[2][2];
    double cx, cy;
};

bool Mirrors(const Motion& motion) { return motion.m[0][0] * motion.m[1][1] - motion.m[0][1] * motion.m[1][0] < 0; }

// Positions come out in whole steps of 1/512 map unit. Within the map's
// range such a position is exactly a float, and so is its quarter turn or
// mirror about a point of the half grid: after any transform, four quarter
// turns or two mirrors still give back exactly what was there.
double OnLattice(double v) { return std::nearbyint(v * 512) / 512 + 0.0; }  // + 0.0: never -0

void Apply(const Motion& motion, float x, float y, float& outX, float& outY) {
    const double dx = static_cast<double>(x) - motion.cx, dy = static_cast<double>(y) - motion.cy;
    outX = static_cast<float>(OnLattice(motion.cx + motion.m[0][0] * dx + motion.m[0][1] * dy));
    outY = static_cast<float>(OnLattice(motion.cy + motion.m[1][0] * dx + motion.m[1][1] * dy));
}

// The thing's facing carried by the motion, in whole degrees 0 to 359
// (0 east, 90 north).
int32_t TurnedAngle(const Motion& motion, int32_t angle) {
    constexpr double kPi = 3.14159265358979323846;
    const double a = angle * kPi / 180;
    const double x = motion.m[0][0] * std::cos(a) + motion.m[0][1] * std::sin(a);
    const double y = motion.m[1][0] * std::cos(a) + motion.m[1][1] * std::sin(a);
    const long degrees = std::lround(std::atan2(y, x) * 180 / kPi);
    return static_cast<int32_t>(((degrees % 360) + 360) % 360);
}

// The linedefs with both ends among the moved vertices.
std::vector<Linedef*> WholeLinedefs(const std::vector<Vertex*>& moved) {
    std::unordered_set<const Vertex*> isMoved(moved.begin(), moved.end());
    std::vector<Linedef*> whole;
    for (Linedef* l = linedefs; l; l = l->next) {
        if (isMoved.count(l->startVertex) && isMoved.count(l->endVertex)) whole.push_back(l);
    }
    return whole;
}

void SwapEnds(const std::vector<Linedef*>& lines) {
    for (Linedef* l : lines) std::swap(l->startVertex, l->endVertex);
}

// How a linedef lies with the sectors the geometry puts on its sides.
enum class Lie { kFacing, kAway, kUnknown };

Lie LieOf(const SectorReferenceIndex& index, Linedef* l) {
    if (l->right.sector == l->left.sector) return Lie::kUnknown;
    int facing = 0, away = 0;
    for (const bool left : {false, true}) {
        const SideCast cast = index.Cast({l, left});
        if (cast.facing == SideFacing::kUndecided) continue;
        facing += cast.sector == (left ? l->left.sector : l->right.sector);
        away += cast.sector == (left ? l->right.sector : l->left.sector);
    }
    return facing > away ? Lie::kFacing : away > facing ? Lie::kAway : Lie::kUnknown;
}

// After a mirror has swapped the ends of the linedefs moved whole: those on
// a sector that stays in part are swapped back where that makes them face
// their sectors again. The rays of the sector-reference rule decide, as they
// see thin slivers of a sector that a point a unit off the linedef misses;
// where they cannot, the points beside the linedef do, for the linedefs that
// faced their sectors before. The linedefs swapped back.
std::unordered_set<const Linedef*> TurnedBackToTheirSectors(const Carried& c, const std::vector<Linedef*>& whole) {
    std::unordered_set<const Linedef*> back;
    const std::unordered_set<const Sector*> bent = BentSectors(c.vertices);
    std::vector<Linedef*> candidates;
    for (Linedef* l : whole) {
        if (bent.count(l->right.sector) || (l->left.sector && bent.count(l->left.sector))) candidates.push_back(l);
    }
    if (candidates.empty()) return back;
    std::unordered_set<const Linedef*> undecided;
    // A ray may reach a linedef still turned the wrong way: once those have
    // been turned, the rest are looked at again.
    for (int pass = 0; pass < 3; ++pass) {
        const SectorReferenceIndex index;
        std::vector<Linedef*> turned;
        undecided.clear();
        for (Linedef* l : candidates) {
            const Lie lie = LieOf(index, l);
            if (lie == Lie::kAway) turned.push_back(l);
            if (lie == Lie::kUnknown) undecided.insert(l);
        }
        if (turned.empty()) break;
        for (Linedef* l : turned) {
            std::swap(l->startVertex, l->endVertex);
            if (!back.erase(l)) back.insert(l);
        }
    }
    const Boundaries boundaries = SectorBoundaries();
    for (Linedef* l : c.facing) {
        if (!undecided.count(l) || SidesFace(boundaries, l)) continue;
        std::swap(l->startVertex, l->endVertex);
        if (!SidesFace(boundaries, l))
            std::swap(l->startVertex, l->endVertex);
        else if (!back.erase(l))
            back.insert(l);
    }
    return back;
}

void PutBack(const Carried& c, const std::vector<Linedef*>& swapped) {
    OffsetFromStart(c, 0, 0);
    for (std::size_t i = 0; i < c.things.size(); ++i) c.things[i]->angle = c.thingAngle[i];
    SwapEnds(swapped);
}

// Whether the moved vertices and things stay in the range a built map can
// hold and no moved linedef's ends come together in the built map; warns
// when not.
bool FitsBuiltMap(const Carried& c) {
    if (!InMapRange(c)) {
        ShowWarning("マップの範囲 (±32767) を超えるような変形は出来ません");
        return false;
    }
    if (CutToNoLength(c.vertices)) {
        ShowWarning("LINEDEF の長さが 0 になるような変形は出来ません");
        return false;
    }
    return true;
}

// Carries the selection by the motion as one edit; false, with everything
// back, when refused or when nothing is selected.
bool MoveBy(const Motion& motion) {
    if (selection.Empty()) return false;
    Carried c;
    Gather(c);
    if (c.vertices.empty() && c.things.empty()) return false;
    for (std::size_t i = 0; i < c.vertices.size(); ++i)
        Apply(motion, c.vertexStart[i].x, c.vertexStart[i].y, c.vertices[i]->x, c.vertices[i]->y);
    for (std::size_t i = 0; i < c.things.size(); ++i) {
        Apply(motion, c.thingStart[i].x, c.thingStart[i].y, c.things[i]->x, c.things[i]->y);
        c.things[i]->angle = TurnedAngle(motion, c.thingAngle[i]);
    }
    // A mirror turns every linedef moved whole around; swapping its ends
    // puts its right side back on the side of the sector it faced. One whose
    // sector stays in part keeps the ends that make it face that sector.
    std::vector<Linedef*> swapped;
    if (Mirrors(motion)) {
        swapped = WholeLinedefs(c.vertices);
        SwapEnds(swapped);
        const std::unordered_set<const Linedef*> back = TurnedBackToTheirSectors(c, swapped);
        swapped.erase(std::remove_if(swapped.begin(), swapped.end(), [&](const Linedef* l) { return back.count(l); }),
                      swapped.end());
    }
    if (!FitsBuiltMap(c) || !MovedGeometrySound(c.vertices) || !StillFacing(c)) {
        PutBack(c, swapped);
        return false;
    }
    bool changed = !swapped.empty();
    for (std::size_t i = 0; i < c.vertices.size() && !changed; ++i)
        changed = c.vertices[i]->x != c.vertexStart[i].x || c.vertices[i]->y != c.vertexStart[i].y;
    for (std::size_t i = 0; i < c.things.size() && !changed; ++i) {
        changed = c.things[i]->x != c.thingStart[i].x || c.things[i]->y != c.thingStart[i].y ||
                  c.things[i]->angle != c.thingAngle[i];
    }
    if (changed) MarkModified();
    return true;
}

// The grid step a quarter turn or a mirror keeps points on; without a grid,
// whole map units.
double GridStep() { return gridSize > 0 ? gridSize : 1; }

// The nearest whole number of half steps; halfway between two, the even
// one. A middle halfway between comes back halfway after a mirror or a
// quarter turn about the point chosen, and the same rule takes it to the
// same point, so that the edit done again comes back.
double HalfSteps(double v, double half) { return std::nearbyint(v / half) + 0.0; }  // + 0.0: never -0

}  // namespace

bool SelectionCentre(double& x, double& y) {
    Carried c;
    Gather(c);
    if (c.vertices.empty() && c.things.empty()) return false;
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    auto widen = [&](const Placed& p) {
        left = std::min(left, static_cast<double>(p.x));
        right = std::max(right, static_cast<double>(p.x));
        bottom = std::min(bottom, static_cast<double>(p.y));
        top = std::max(top, static_cast<double>(p.y));
    };
    for (const Placed& p : c.vertexStart) widen(p);
    for (const Placed& p : c.thingStart) widen(p);
    x = (left + right) / 2;
    y = (bottom + top) / 2;
    return true;
}

bool RotateSelection90(bool clockwise) {
    double mx = 0, my = 0;
    if (selection.Empty() || !SelectionCentre(mx, my)) return false;
    // Grid points turn onto grid points about a point whose coordinates are
    // both whole steps or both half steps. The middle of grid geometry is in
    // half steps; when only one coordinate is a half step the centre moves
    // half a step along x: left while the half step is in x, right while it
    // is in y. A quarter turn swaps the two cases, so the centres alternate
    // and four turns come back to the start.
    const double half = GridStep() / 2;
    double a = HalfSteps(mx, half);
    const double b = HalfSteps(my, half);
    if (std::fmod(std::fabs(a - b), 2) == 1) a += std::fmod(std::fabs(a), 2) == 1 ? -1 : 1;
    const double s = clockwise ? -1 : 1;
    return MoveBy({{{0, -s}, {s, 0}}, a * half, b * half});
}

bool MirrorSelection(bool leftRight) {
    double mx = 0, my = 0;
    if (selection.Empty() || !SelectionCentre(mx, my)) return false;
    const double half = GridStep() / 2;
    const double cx = HalfSteps(mx, half) * half, cy = HalfSteps(my, half) * half;
    return MoveBy(leftRight ? Motion{{{-1, 0}, {0, 1}}, cx, cy} : Motion{{{1, 0}, {0, -1}}, cx, cy});
}

bool TransformSelection(double angleDegrees, double scale, double centreX, double centreY) {
    if (selection.Empty()) return false;
    if (!(scale > 0) || !std::isfinite(scale)) {
        ShowWarning("拡大率は 0 より大きな数でなければなりません");
        return false;
    }
    if (!std::isfinite(angleDegrees) || !std::isfinite(centreX) || !std::isfinite(centreY)) {
        ShowWarning("角度と中心には数を指定して下さい");
        return false;
    }
    // Quarter turns are exact, so that they give back the same positions.
    double turn = std::fmod(angleDegrees, 360);
    if (turn < 0) turn += 360;
    double c = 0, s = 0;
    if (turn == 0) {
        c = 1;
    } else if (turn == 90) {
        s = 1;
    } else if (turn == 180) {
        c = -1;
    } else if (turn == 270) {
        s = -1;
    } else {
        constexpr double kPi = 3.14159265358979323846;
        c = std::cos(turn * kPi / 180);
        s = std::sin(turn * kPi / 180);
    }
    return MoveBy({{{scale * c, -scale * s}, {scale * s, scale * c}}, centreX, centreY});
}
