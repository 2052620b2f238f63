// The BSP walk and the solid-wall clipping (r_bsp.c): the subsectors front
// to back, each seg's screen range cut against the ranges walls already fill.
#include <algorithm>

#include "render/fixed_point.h"
#include "render/render_frame.h"

namespace {

// r_bsp.c R_ClipSolidWallSegment: draws what is not yet covered of
// first..last and marks it covered.
void ClipSolidWallSegment(FrameState& s, int32_t first, int32_t last) {
    auto& segs = s.solidSegs;
    int32_t start = 0;
    while (segs[start].last < first - 1) ++start;
    if (first < segs[start].first) {
        if (last < segs[start].first - 1) {
            // A new range before start: shift the rest up.
            StoreWallRange(s, first, last);
            if (s.newEnd + 1 > static_cast<int32_t>(segs.size())) segs.resize(segs.size() * 2);
            for (int32_t next = s.newEnd; next != start; --next) segs[next] = segs[next - 1];
            ++s.newEnd;
            segs[start] = {first, last};
            return;
        }
        StoreWallRange(s, first, segs[start].first - 1);
        segs[start].first = first;
    }
    if (last <= segs[start].last) return;
    int32_t next = start;
    bool crunch = false;
    while (last >= segs[next + 1].first - 1) {
        StoreWallRange(s, segs[next].last + 1, segs[next + 1].first - 1);
        ++next;
        if (last <= segs[next].last) {
            segs[start].last = segs[next].last;
            crunch = true;
            break;
        }
    }
    if (!crunch) {
        StoreWallRange(s, segs[next].last + 1, last);
        segs[start].last = last;
    }
    if (next == start) return;
    // Remove the ranges start now covers.
    while (next++ != s.newEnd) segs[++start] = segs[next];
    s.newEnd = start + 1;
}

// r_bsp.c R_ClipPassWallSegment: draws what is not covered, covers nothing.
void ClipPassWallSegment(FrameState& s, int32_t first, int32_t last) {
    const auto& segs = s.solidSegs;
    int32_t start = 0;
    while (segs[start].last < first - 1) ++start;
    if (first < segs[start].first) {
        if (last < segs[start].first - 1) {
            StoreWallRange(s, first, last);
            return;
        }
        StoreWallRange(s, first, segs[start].first - 1);
    }
    if (last <= segs[start].last) return;
    while (last >= segs[start + 1].first - 1) {
        StoreWallRange(s, segs[start].last + 1, segs[start + 1].first - 1);
        ++start;
        if (last <= segs[start].last) return;
    }
    StoreWallRange(s, segs[start].last + 1, last);
}

// The screen columns two view-relative angles span, or false when the
// angles lie outside the view (the part R_AddLine and R_CheckBBox share).
bool AnglesToColumns(const FrameState& s, uint32_t angle1, uint32_t angle2, int32_t& x1, int32_t& x2) {
    const uint32_t clip = s.tables->clipAngle;
    const uint32_t span = angle1 - angle2;
    uint32_t tspan = angle1 + clip;
    if (tspan > 2 * clip) {
        tspan -= 2 * clip;
        if (tspan >= span) return false;
        angle1 = clip;
    }
    tspan = clip - angle2;
    if (tspan > 2 * clip) {
        tspan -= 2 * clip;
        if (tspan >= span) return false;
        angle2 = 0u - clip;
    }
    x1 = s.tables->viewAngleToX[(angle1 + kAngle90) >> kAngleToFineShift];
    x2 = s.tables->viewAngleToX[(angle2 + kAngle90) >> kAngleToFineShift];
    return true;
}

// r_bsp.c R_AddLine.
void AddLine(FrameState& s, int32_t segNumber) {
    const GameLevel& level = *s.level;
    const LevelSeg& seg = level.segs[segNumber];
    s.currentSeg = segNumber;
    const LevelVertex& v1 = level.vertexes[seg.v1];
    const LevelVertex& v2 = level.vertexes[seg.v2];
    uint32_t angle1 = PointToAngle(s.viewX, s.viewY, v1.x, v1.y);
    uint32_t angle2 = PointToAngle(s.viewX, s.viewY, v2.x, v2.y);
    const uint32_t span = angle1 - angle2;
    if (span >= kAngle180) return;  // the back of the seg
    s.segAngle1 = angle1;
    angle1 -= s.viewAngle;
    angle2 -= s.viewAngle;
    int32_t x1 = 0, x2 = 0;
    if (!AnglesToColumns(s, angle1, angle2, x1, x2)) return;
    if (x1 == x2) return;  // no column's centre in it

    s.backSector = seg.backSector;
    const LevelSector& front = level.sectors[s.frontSector];
    if (s.backSector < 0) {
        ClipSolidWallSegment(s, x1, x2 - 1);
        return;
    }
    const LevelSector& back = level.sectors[s.backSector];
    if (back.ceilingHeight <= front.floorHeight || back.floorHeight >= front.ceilingHeight) {
        ClipSolidWallSegment(s, x1, x2 - 1);  // a closed door
        return;
    }
    if (back.ceilingHeight == front.ceilingHeight && back.floorHeight == front.floorHeight &&
        back.ceilingFlat == front.ceilingFlat && back.floorFlat == front.floorFlat && back.light == front.light &&
        level.sides[seg.side].middle == 0)
        return;  // nothing to draw: the same sector on both sides
    ClipPassWallSegment(s, x1, x2 - 1);
}

// r_bsp.c checkcoord: the corners of a box to look at from each of the
// nine places around it (box: top, bottom, left, right).
constexpr int32_t kCheckCoord[12][4] = {{3, 0, 2, 1}, {3, 0, 2, 0}, {3, 1, 2, 0}, {0},
                                        {2, 0, 2, 1}, {0, 0, 0, 0}, {3, 1, 3, 0}, {0},
                                        {2, 0, 3, 1}, {2, 1, 3, 1}, {2, 1, 3, 0}, {0}};

// r_bsp.c R_CheckBBox: whether some of the box may be seen.
bool CheckBBox(const FrameState& s, const int32_t* box) {
    enum { kTop, kBottom, kLeft, kRight };
    const int32_t boxX = s.viewX <= box[kLeft] ? 0 : s.viewX < box[kRight] ? 1 : 2;
    const int32_t boxY = s.viewY >= box[kTop] ? 0 : s.viewY > box[kBottom] ? 1 : 2;
    const int32_t position = (boxY << 2) + boxX;
    if (position == 5) return true;
    // The box's corner fields, in the game's order: top, bottom, left, right.
    const int32_t x1 = box[kCheckCoord[position][0]];
    const int32_t y1 = box[kCheckCoord[position][1]];
    const int32_t x2 = box[kCheckCoord[position][2]];
    const int32_t y2 = box[kCheckCoord[position][3]];
    const uint32_t angle1 = PointToAngle(s.viewX, s.viewY, x1, y1) - s.viewAngle;
    const uint32_t angle2 = PointToAngle(s.viewX, s.viewY, x2, y2) - s.viewAngle;
    if (angle1 - angle2 >= kAngle180) return true;
    int32_t sx1 = 0, sx2 = 0;
    if (!AnglesToColumns(s, angle1, angle2, sx1, sx2)) return false;
    if (sx1 == sx2) return false;
    --sx2;
    int32_t start = 0;
    while (s.solidSegs[start].last < sx2) ++start;
    return !(sx1 >= s.solidSegs[start].first && sx2 <= s.solidSegs[start].last);
}

// r_bsp.c R_Subsector.
void Subsector(FrameState& s, int32_t number) {
    const GameLevel& level = *s.level;
    if (number < 0 || number >= static_cast<int32_t>(level.subsectors.size())) return;
    const LevelSubsector& sub = level.subsectors[number];
    s.frontSector = sub.sector;
    const LevelSector& front = level.sectors[sub.sector];
    s.floorPlane = front.floorHeight < s.viewZ ? FindPlane(s, front.floorHeight, front.floorFlat, front.light) : -1;
    s.ceilingPlane = front.ceilingHeight > s.viewZ || front.ceilingFlat == level.skyFlat
                         ? FindPlane(s, front.ceilingHeight, front.ceilingFlat, front.light)
                         : -1;
    AddSprites(s, sub.sector);
    const int32_t end = std::min<int32_t>(sub.firstSeg + sub.numSegs, static_cast<int32_t>(level.segs.size()));
    for (int32_t seg = std::max(sub.firstSeg, 0); seg < end; ++seg) AddLine(s, seg);
    s.frame->counts.solidsegs = std::max(s.frame->counts.solidsegs, s.newEnd);
}

}  // namespace

void ClearClipSegs(FrameState& s) {
    if (s.solidSegs.size() < 64) s.solidSegs.resize(64);
    s.solidSegs[0] = {-0x7FFFFFFF, -1};
    s.solidSegs[1] = {s.tables->width, 0x7FFFFFFF};
    s.newEnd = 2;
}

void RenderBspNode(FrameState& s, int32_t node) {
    const GameLevel& level = *s.level;
    // The walk down the near sides is a loop; the far sides recurse, as
    // deep as the tree.
    while (true) {
        if (node & 0x8000) {
            Subsector(s, node == 0xFFFF ? 0 : node & 0x7FFF);
            return;
        }
        if (node >= static_cast<int32_t>(level.nodes.size())) return;
        const LevelNode& bsp = level.nodes[node];
        const int32_t side = PointOnNodeSide(s.viewX, s.viewY, bsp);
        RenderBspNode(s, bsp.children[side]);
        if (!CheckBBox(s, bsp.box[side ^ 1])) return;
        node = bsp.children[side ^ 1];
    }
}
