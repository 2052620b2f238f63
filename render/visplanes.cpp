// Floors and ceilings (r_plane.c): the visplanes that wall ranges mark
// column by column, drawn afterwards as horizontal spans, and the sky.
#include <algorithm>
#include <cstring>

#include "render/fixed_point.h"
#include "render/render_frame.h"
#include "resources/catalogue.h"

namespace {

// r_sky.h: the sky's columns turn with the view, 1024 to a turn.
constexpr int32_t kAngleToSkyShift = 22;
// r_sky.c skytexturemid: the game's 320x200 screen's middle row.
constexpr int32_t kSkyTextureMid = 100 * kFracUnit;

// Gives the frame its next plane, reusing planes kept from earlier frames and making one only when
// all are in use, so the frame's planes are visplanes[0, lastVisplane). Columns are width + 2 for
// the one-place shift; only top is reset, to kNoRow, an unmarked column, which MakeSpans and
// DrawSky pass over whatever bottom holds.
Visplane& NewPlane(FrameState& s) {
    if (s.lastVisplane == static_cast<int32_t>(s.visplanes.size())) {
        Visplane plane;
        const auto columns = static_cast<std::size_t>(s.tables->width + 2);
        plane.top.assign(columns, kNoRow);
        plane.bottom.assign(columns, 0);
        plane.sector.assign(columns, -1);
        s.visplanes.push_back(std::move(plane));
    }
    Visplane& plane = s.visplanes[s.lastVisplane++];
    std::fill(plane.top.begin(), plane.top.end(), kNoRow);
    return plane;
}

// r_plane.c R_MapPlane: one row of a plane from x1 to x2.
struct PlaneDrawing {
    // planeHeight is the plane's distance above or below the eye, never negative; zLight is the
    // row of the tables' zLight for the plane's light level.
    int32_t planeHeight = 0;
    const uint8_t* flat = nullptr;
    const uint8_t* zLight = nullptr;
    PixelObject kind = PixelObject::kFloor;
};
// A row's distance and steps depend only on the row and planeHeight, so they are cached per row
// and reused while the planes drawn on that row share a height.
void MapPlane(FrameState& s, const PlaneDrawing& p, const Visplane& plane, int32_t y, int32_t x1, int32_t x2) {
    const ViewTables& t = *s.tables;
    int32_t distance, xStep, yStep;
    if (p.planeHeight != s.cachedHeight[y]) {
        s.cachedHeight[y] = p.planeHeight;
        distance = s.cachedDistance[y] = FixedMul(p.planeHeight, t.yslope[y]);
        xStep = s.cachedXStep[y] = FixedMul(distance, s.baseXScale);
        yStep = s.cachedYStep[y] = FixedMul(distance, s.baseYScale);
    } else {
        distance = s.cachedDistance[y];
        xStep = s.cachedXStep[y];
        yStep = s.cachedYStep[y];
    }
    // length is the distance along column x1's ray; with the view angle plus the column's angle it
    // places the span's first pixel on the flat.
    const int32_t length = FixedMul(distance, t.distScale[x1]);
    const uint32_t angle = (s.viewAngle + t.xToViewAngle[x1]) >> kAngleToFineShift;
    const int32_t xFrac = static_cast<int32_t>(static_cast<uint32_t>(s.viewX) +
                                               static_cast<uint32_t>(FixedMul(FineCosine(angle), length)));
    // The flat's y runs against the map's, so the start is negated; unsigned sums wrap instead of
    // overflowing.
    const int32_t yFrac = static_cast<int32_t>(0u - static_cast<uint32_t>(s.viewY) -
                                               static_cast<uint32_t>(FixedMul(FineSine(angle), length)));
    // Farther rows take darker maps: distance >> 20 counts 16-unit steps, so a row 160 units off
    // uses zLight[10], and 127 and beyond share the farthest.
    auto index = static_cast<uint32_t>(distance) >> kLightZShift;
    if (index >= kMaxLightZ) index = kMaxLightZ - 1;
    const uint8_t* colormap = s.colormaps + p.zLight[index] * 256;
    DrawSpan(s, y, x1, x2, xFrac, yFrac, xStep, yStep, p.flat, colormap, plane, p.kind);
}

// r_plane.c R_MakeSpans: the rows that end at column x - 1 are drawn, the
// rows that start at x remembered.
void MakeSpans(FrameState& s, const PlaneDrawing& p, const Visplane& plane, int32_t x, int32_t t1, int32_t b1,
               int32_t t2, int32_t b2) {
    // t1..b1 are the plane's rows at column x - 1, t2..b2 those at x. Rows in the old range but
    // not the new end at x - 1 and are drawn from their recorded start; rows new at x record x.
    // Example: old 10..20, new 15..25: rows 10 to 14 are drawn, rows 21 to 25 start at x.
    while (t1 < t2 && t1 <= b1) {
        MapPlane(s, p, plane, t1, s.spanStart[t1], x - 1);
        ++t1;
    }
    while (b1 > b2 && b1 >= t1) {
        MapPlane(s, p, plane, b1, s.spanStart[b1], x - 1);
        --b1;
    }
    while (t2 < t1 && t2 <= b2) {
        s.spanStart[t2] = x;
        ++t2;
    }
    while (b2 > b1 && b2 >= t2) {
        s.spanStart[b2] = x;
        --b2;
    }
}

// The one sky plane covers every sky ceiling; each screen column's texture column follows the view
// angle, so the sky turns with the view, and its pixels go through the first COLORMAP map, the
// ceiling's sector as owner.
void DrawSky(FrameState& s, const Visplane& plane) {
    const ViewTables& t = *s.tables;
    const WallTexture* sky = PreparedTexture(s.level->textures, s.level->skyTexture);
    if (!sky) return;
    // The sky is drawn at the game's 320-wide scale, without light.
    const int32_t iscale = kFracUnit * 320 / t.width;
    for (int32_t x = plane.minX; x <= plane.maxX; ++x) {
        const int32_t yl = plane.top[x + 1], yh = plane.bottom[x + 1];
        if (yl > yh) continue;
        const uint32_t angle = (s.viewAngle + t.xToViewAngle[x]) >> kAngleToSkyShift;
        // widthMask wraps the angle into the texture; a column the mask leaves past the width uses
        // column 0.
        const int32_t column = static_cast<int32_t>(angle) & sky->widthMask;
        const int32_t at = column < sky->width ? column : 0;
        DrawColumn(s, x, yl, yh, iscale, kSkyTextureMid, {sky->columns[at], sky->columnEnds[at]}, s.colormaps,
                   {PixelObject::kCeiling, plane.sector[x + 1]});
    }
}

}  // namespace

// Opens every column for the frame (floorClip at height, ceilingClip at -1) and makes no plane
// yet. baseXScale and baseYScale are the flat's steps per screen column per unit of distance, from
// the direction 90 degrees clockwise of the view, the way screen x runs.
void ClearPlanes(FrameState& s) {
    const ViewTables& t = *s.tables;
    s.floorClip.assign(t.width, static_cast<int16_t>(t.height));
    s.ceilingClip.assign(t.width, -1);
    s.lastVisplane = 0;
    // Planes kept from frames of another size are made again.
    if (!s.visplanes.empty() && s.visplanes[0].top.size() != static_cast<std::size_t>(t.width + 2)) s.visplanes.clear();
    // The per-row caches and span starts are sized to the frame's rows.
    s.cachedHeight.assign(t.height, 0);
    s.cachedDistance.resize(t.height);
    s.cachedXStep.resize(t.height);
    s.cachedYStep.resize(t.height);
    s.spanStart.assign(t.height, 0);
    const uint32_t angle = (s.viewAngle - kAngle90) >> kAngleToFineShift;
    s.baseXScale = FixedDiv(FineCosine(angle), t.centerXFrac);
    s.baseYScale = -FixedDiv(FineSine(angle), t.centerXFrac);
}

// A linear search over the frame's planes for one of the same height, flat and light, however far
// apart their columns are; only when none exists is a new one made.
int32_t FindPlane(FrameState& s, int32_t height, int32_t flat, int32_t light) {
    if (flat == s.level->skyFlat) {
        height = 0;  // every sky is one plane
        light = 0;
    }
    for (int32_t i = 0; i < s.lastVisplane; ++i) {
        const Visplane& check = s.visplanes[i];
        if (check.height == height && check.flat == flat && check.light == light) return i;
    }
    Visplane& plane = NewPlane(s);
    plane.height = height;
    plane.flat = flat;
    plane.light = light;
    // An empty range: CheckPlane's union then takes exactly the first wall range, and a plane
    // never marked stays minX > maxX and DrawPlanes skips it.
    plane.minX = s.tables->width;
    plane.maxX = -1;
    return s.lastVisplane - 1;
}

// A wall range is about to mark columns start..stop: if none of the overlap of that range with the
// plane's range is marked, the plane widens to their union; otherwise a new plane of the same
// height, flat and light takes start..stop. Example: plane 0..99, range 100..150: the overlap is
// empty, the plane becomes 0..150. Callers keep the returned number, which may differ.
int32_t CheckPlane(FrameState& s, int32_t number, int32_t start, int32_t stop) {
    Visplane* plane = &s.visplanes[number];
    int32_t intersectLow, intersectHigh, unionLow, unionHigh;
    if (start < plane->minX) {
        intersectLow = plane->minX;
        unionLow = start;
    } else {
        unionLow = plane->minX;
        intersectLow = start;
    }
    if (stop > plane->maxX) {
        intersectHigh = plane->maxX;
        unionHigh = stop;
    } else {
        unionHigh = plane->maxX;
        intersectHigh = stop;
    }
    int32_t x = intersectLow;
    while (x <= intersectHigh && plane->top[x + 1] == kNoRow) ++x;
    if (x > intersectHigh) {
        plane->minX = unionLow;
        plane->maxX = unionHigh;
        return number;  // the columns are free: the plane grows
    }
    // Columns already taken: a new plane of the same kind.
    const int32_t height = plane->height, flat = plane->flat, light = plane->light;
    Visplane& fresh = NewPlane(s);
    fresh.height = height;
    fresh.flat = flat;
    fresh.light = light;
    fresh.minX = start;
    fresh.maxX = stop;
    return s.lastVisplane - 1;
}

// Draws each plane made this frame in the order made; a flat number outside the catalogue reads
// 4096 zero bytes instead.
void DrawPlanes(FrameState& s) {
    static const std::string noFlat(4096, '\0');
    for (int32_t i = 0; i < s.lastVisplane; ++i) {
        Visplane& plane = s.visplanes[i];
        if (plane.minX > plane.maxX) continue;
        if (plane.flat == s.level->skyFlat) {
            DrawSky(s, plane);
            continue;
        }
        PlaneDrawing p;
        const bool known = plane.flat >= 0 && plane.flat < static_cast<int32_t>(catalogue.flats.size());
        p.flat = reinterpret_cast<const uint8_t*>(known ? catalogue.flats[plane.flat].pixels.data() : noFlat.data());
        // Floor or ceiling is judged by the plane's height against the eye, not by which marking
        // made it.
        p.planeHeight = FixedAbs(plane.height - s.viewZ);
        p.zLight = s.tables->zLight[std::clamp(plane.light >> kLightSegShift, 0, kLightLevels - 1)];
        p.kind = plane.height < s.viewZ ? PixelObject::kFloor : PixelObject::kCeiling;
        // The slots just outside the plane are set unmarked so that MakeSpans, run from minX to
        // maxX + 1, opens every row at minX (the empty slot left of it against column minX) and
        // closes every row after maxX.
        plane.top[plane.maxX + 2] = kNoRow;
        plane.top[plane.minX] = kNoRow;
        const int32_t stop = plane.maxX + 1;
        for (int32_t x = plane.minX; x <= stop; ++x)
            MakeSpans(s, p, plane, x, plane.top[x], plane.bottom[x], plane.top[x + 1], plane.bottom[x + 1]);
    }
}
