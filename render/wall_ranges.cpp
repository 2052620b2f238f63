// Wall ranges (r_segs.c): a seg's columns between two screen columns, its
// upper, lower and middle textures, the floor and ceiling it marks in the
// visplanes, the clip lists it leaves for sprites, and its masked middle
// texture drawn later.
#include <algorithm>
#include <climits>

#include "render/fixed_point.h"
#include "render/render_frame.h"
#include "resources/game_limits.h"
#include "resources/wall_rendering.h"

namespace {

// World heights are shifted right by 4 before the scale multiplies them, so the screen rows
// stepped across a wall carry 12 fraction bits; adding kHeightUnit - 1 before shifting rounds a
// row up.
constexpr int32_t kHeightBits = 12;
constexpr int32_t kHeightUnit = 1 << kHeightBits;
// Stored in a masked column's openings entry once drawn, so later calls over the same columns skip
// it.
constexpr int16_t kColumnDrawn = INT16_MAX;

// r_main.c R_ScaleFromGlobalAngle.
int32_t ScaleFromGlobalAngle(const FrameState& s, uint32_t visAngle, uint32_t normalAngle, int32_t distance) {
    const uint32_t angleA = kAngle90 + (visAngle - s.viewAngle);
    const uint32_t angleB = kAngle90 + (visAngle - normalAngle);
    const int32_t sineA = FineSine(angleA >> kAngleToFineShift);
    const int32_t sineB = FineSine(angleB >> kAngleToFineShift);
    const int32_t num = FixedMul(s.tables->projection, sineB);
    const int32_t den = FixedMul(distance, sineA);
    // FixedDiv's quotient fits in 16.16 only when den exceeds num >> 16; otherwise the largest
    // scale is taken.
    if (den > num >> kFracBits) {
        const int32_t scale = FixedDiv(num, den);
        if (scale > 64 * kFracUnit) return 64 * kFracUnit;
        if (scale < 256) return 256;
        return scale;
    }
    return 64 * kFracUnit;
}

// The COLORMAP maps of a wall by scale: the sector's light, one brighter on
// walls along y and one darker along x (the game's fake contrast).
const uint8_t* WallLights(const FrameState& s, const LevelSeg& seg, const LevelSector& front) {
    const LevelVertex& v1 = s.level->vertexes[seg.v1];
    const LevelVertex& v2 = s.level->vertexes[seg.v2];
    int32_t light = front.light >> kLightSegShift;
    if (v1.y == v2.y)
        --light;
    else if (v1.x == v2.x)
        ++light;
    return s.tables->scaleLight[std::clamp(light, 0, kLightLevels - 1)];
}

const uint8_t* Colormap(const FrameState& s, const uint8_t* lights, int32_t scale) {
    auto index = static_cast<uint32_t>(scale) >> kLightScaleShift;
    if (index >= kMaxLightScale) index = kMaxLightScale - 1;
    return s.colormaps + lights[index] * 256;
}

// A texture that can't be prepared gives an empty column of zeros starting 4 bytes in, so the
// header read 3 bytes before it in RenderMaskedSegRange stays inside them. The column wraps by
// widthMask; one the mask leaves past the width uses column 0.
ColumnSource TextureColumn(const FrameState& s, int32_t texture, int32_t column) {
    const WallTexture* t = PreparedTexture(s.level->textures, texture);
    if (!t) {
        static const uint8_t zeros[8] = {};
        return {zeros + 4, zeros + 8};
    }
    const int32_t x = column & t->widthMask;
    if (x >= t->width) return {t->columns[0], t->columnEnds[0]};
    return {t->columns[x], t->columnEnds[x]};
}

// 16.16; 0 when the texture can't be prepared, so pegging then rests on the floor or ceiling
// alone.
int32_t TextureHeight(const FrameState& s, int32_t texture) {
    const WallTexture* t = PreparedTexture(s.level->textures, texture);
    return t ? t->height << kFracBits : 0;
}

// r_segs.c's rw_ and seg-loop variables for one wall range.
struct WallRange {
    int32_t x = 0, stopX = 0;
    uint32_t centerAngle = 0;
    // distance is the eye's perpendicular distance to the seg's line; offset is the texture
    // position where that perpendicular meets the line.
    int32_t offset = 0, distance = 0;
    int32_t scale = 0, scaleStep = 0;
    int32_t midTextureMid = 0, topTextureMid = 0, bottomTextureMid = 0;
    // topFrac and bottomFrac are the screen rows of the front ceiling and floor, pixHigh and
    // pixLow those of the back ones, each with 12 fraction bits and stepped per column.
    int32_t topFrac = 0, topStep = 0, bottomFrac = 0, bottomStep = 0;
    int32_t pixHigh = 0, pixHighStep = 0, pixLow = 0, pixLowStep = 0;
    int32_t midTexture = 0, topTexture = 0, bottomTexture = 0;
    bool maskedTexture = false, segTextured = false;
    bool markFloor = false, markCeiling = false;
    const uint8_t* lights = nullptr;
    int32_t maskedColumns = 0;  // openings base of maskedtexturecol
};

// r_segs.c R_RenderSegLoop.
void RenderSegLoop(FrameState& s, WallRange& w, const PixelOwner owner) {
    const ViewTables& t = *s.tables;
    const int32_t sector = s.frontSector;
    for (; w.x < w.stopX; ++w.x) {
        const int32_t x = w.x;
        int32_t yl = (w.topFrac + kHeightUnit - 1) >> kHeightBits;
        if (yl < s.ceilingClip[x] + 1) yl = s.ceilingClip[x] + 1;
        if (w.markCeiling) {
            const int32_t top = s.ceilingClip[x] + 1;
            int32_t bottom = yl - 1;
            // The ceiling runs from the gap's top to just above the wall, never into the floor
            // clip; an empty range leaves the column unmarked.
            if (bottom >= s.floorClip[x]) bottom = s.floorClip[x] - 1;
            if (top <= bottom) {
                Visplane& plane = s.visplanes[s.ceilingPlane];
                plane.top[x + 1] = static_cast<uint16_t>(top);
                plane.bottom[x + 1] = static_cast<uint16_t>(bottom);
                plane.sector[x + 1] = sector;
            }
        }
        int32_t yh = w.bottomFrac >> kHeightBits;
        if (yh >= s.floorClip[x]) yh = s.floorClip[x] - 1;
        if (w.markFloor) {
            int32_t top = yh + 1;
            const int32_t bottom = s.floorClip[x] - 1;
            if (top <= s.ceilingClip[x]) top = s.ceilingClip[x] + 1;
            if (top <= bottom) {
                Visplane& plane = s.visplanes[s.floorPlane];
                plane.top[x + 1] = static_cast<uint16_t>(top);
                plane.bottom[x + 1] = static_cast<uint16_t>(bottom);
                plane.sector[x + 1] = sector;
            }
        }
        int32_t textureColumn = 0;
        const uint8_t* colormap = nullptr;
        uint32_t iscale = 0;
        if (w.segTextured) {
            const uint32_t angle = (w.centerAngle + t.xToViewAngle[x]) >> kAngleToFineShift;
            // The table's entries start at -90 degrees and the mask keeps the index inside its
            // 4096, so this reads the tangent of the ray's angle from the normal; times distance
            // it is the column's distance along the wall from the perpendicular's foot.
            textureColumn = (w.offset - FixedMul(kFineTangent[angle & 4095], w.distance)) >> kFracBits;
            colormap = Colormap(s, w.lights, w.scale);
            // About 2^32 over the scale: the texture rows per screen row, so scale 1.0 (65536)
            // gives 65535, about one.
            iscale = 0xFFFFFFFFu / static_cast<uint32_t>(w.scale);
        }
        if (w.midTexture) {
            DrawColumn(s, x, yl, yh, static_cast<int32_t>(iscale), w.midTextureMid,
                       TextureColumn(s, w.midTexture, textureColumn), colormap, owner);
            // A one-sided wall's middle fills the column, which is then shut: with ceilingClip at
            // height and floorClip at -1, every later range there is empty.
            s.ceilingClip[x] = static_cast<int16_t>(t.height);
            s.floorClip[x] = -1;
        } else {
            // The upper wall runs from the front ceiling down to the back ceiling's row; drawn or
            // not, ceilingClip moves down to where it ends, closing what is above.
            if (w.topTexture) {
                int32_t mid = w.pixHigh >> kHeightBits;
                w.pixHigh += w.pixHighStep;
                if (mid >= s.floorClip[x]) mid = s.floorClip[x] - 1;
                if (mid >= yl) {
                    DrawColumn(s, x, yl, mid, static_cast<int32_t>(iscale), w.topTextureMid,
                               TextureColumn(s, w.topTexture, textureColumn), colormap, owner);
                    s.ceilingClip[x] = static_cast<int16_t>(mid);
                } else {
                    s.ceilingClip[x] = static_cast<int16_t>(yl - 1);
                }
            } else if (w.markCeiling) {
                s.ceilingClip[x] = static_cast<int16_t>(yl - 1);
            }
            // The lower wall runs from the back floor's row down to the front floor, and floorClip
            // moves up to where it starts.
            if (w.bottomTexture) {
                int32_t mid = (w.pixLow + kHeightUnit - 1) >> kHeightBits;
                w.pixLow += w.pixLowStep;
                if (mid <= s.ceilingClip[x]) mid = s.ceilingClip[x] + 1;
                if (mid <= yh) {
                    DrawColumn(s, x, mid, yh, static_cast<int32_t>(iscale), w.bottomTextureMid,
                               TextureColumn(s, w.bottomTexture, textureColumn), colormap, owner);
                    s.floorClip[x] = static_cast<int16_t>(mid);
                } else {
                    s.floorClip[x] = static_cast<int16_t>(yh + 1);
                }
            } else if (w.markFloor) {
                s.floorClip[x] = static_cast<int16_t>(yh + 1);
            }
            // The texture column is kept per screen column for RenderMaskedSegRange, which draws
            // it later from DrawSprite or DrawMasked.
            if (w.maskedTexture) s.openings[w.maskedColumns + x] = static_cast<int16_t>(textureColumn);
        }
        // pixHigh and pixLow advance only inside their branches, the only places that read them.
        w.scale += w.scaleStep;
        w.topFrac += w.topStep;
        w.bottomFrac += w.bottomStep;
    }
}

// Room for count more openings entries.
void ReserveOpenings(FrameState& s, int32_t count) {
    const auto needed = static_cast<std::size_t>(s.lastOpening + count);
    if (s.openings.size() < needed) s.openings.resize(std::max(needed, s.openings.size() * 2));
}

}  // namespace

// Draws the current seg, seen from frontSector with backSector behind it (-1 for none), over
// columns start..stop inclusive, and stores its DrawSeg. drawSegsWanted counts every request, even
// those past the list's limit.
void StoreWallRange(FrameState& s, int32_t start, int32_t stop) {
    ++s.drawSegsWanted;
    // The game's list is full: the rest of the frame's walls go undrawn.
    if (static_cast<int32_t>(s.drawSegs.size()) == kVanillaRendererLimits.maxDrawsegs) return;
    // An empty or off-screen range stores nothing, though it was counted.
    if (start > stop || start >= s.tables->width) return;
    const GameLevel& level = *s.level;
    const ViewTables& t = *s.tables;
    const LevelSeg& seg = level.segs[s.currentSeg];
    const LevelSide& side = level.sides[seg.side];
    const LevelLine& line = level.lines[seg.linedef];
    const LevelSector& front = level.sectors[s.frontSector];
    const LevelSector* back = s.backSector >= 0 ? &level.sectors[s.backSector] : nullptr;
    const PixelOwner owner{PixelObject::kWall, seg.side};

    WallRange w;
    // segAngle1 is the angle from the eye to the seg's first vertex; the angle between it and the
    // normal, capped at 90 degrees, makes distance hyp times its cosine, the perpendicular
    // distance to the seg's line.
    const uint32_t normalAngle = seg.angle + kAngle90;
    uint32_t offsetAngle = static_cast<uint32_t>(FixedAbs(static_cast<int32_t>(normalAngle - s.segAngle1)));
    if (offsetAngle > kAngle90) offsetAngle = kAngle90;
    const uint32_t distAngle = kAngle90 - offsetAngle;
    const LevelVertex& v1 = level.vertexes[seg.v1];
    const int32_t hyp = PointToDist(s.viewX, s.viewY, v1.x, v1.y);
    w.distance = FixedMul(hyp, FineSine(distAngle >> kAngleToFineShift));

    DrawSeg ds;
    ds.seg = s.currentSeg;
    ds.x1 = w.x = start;
    ds.x2 = stop;
    w.stopX = stop + 1;
    // Between the end scales the scale is stepped linearly, scaleStep being their difference over
    // the columns between; a one-column range steps by 0. Example: 2.0 and 1.0 over columns 10..20
    // step by -0.1 a column.
    ds.scale1 = w.scale = ScaleFromGlobalAngle(s, s.viewAngle + t.xToViewAngle[start], normalAngle, w.distance);
    if (stop > start) {
        ds.scale2 = ScaleFromGlobalAngle(s, s.viewAngle + t.xToViewAngle[stop], normalAngle, w.distance);
        ds.scaleStep = w.scaleStep = (ds.scale2 - w.scale) / (stop - start);
    } else {
        ds.scale2 = ds.scale1;
    }

    // The front ceiling and floor relative to the eye, in 16.16.
    int32_t worldTop = front.ceilingHeight - s.viewZ;
    int32_t worldBottom = front.floorHeight - s.viewZ;
    int32_t worldHigh = 0, worldLow = 0;
    // One-sided: the middle fills floor to ceiling, its top at the ceiling, or with lower unpegged
    // its bottom on the floor. Sprites behind are clipped out whole by the fixed lists (top at
    // height, bottom at -1), and the extreme silhouette heights keep both clips for a sprite of
    // any height.
    if (!back) {
        w.midTexture = side.middle;
        w.markFloor = w.markCeiling = true;
        if (line.flags & kLinedefLowerUnpegged)
            w.midTextureMid = front.floorHeight + TextureHeight(s, side.middle) - s.viewZ;
        else
            w.midTextureMid = worldTop;
        w.midTextureMid += side.rowOffset;
        ds.silhouette = kSilhouetteBottom | kSilhouetteTop;
        ds.spriteTopClip = s.screenHeightClip;
        ds.spriteBottomClip = s.negativeOneClip;
        ds.bottomSilhouetteHeight = INT_MAX;
        ds.topSilhouetteHeight = INT_MIN;
    } else {
        ds.spriteTopClip = ds.spriteBottomClip = kNoClip;
        ds.silhouette = 0;
        // A bottom silhouette when the front floor is above the back floor, clipping only sprites
        // whose foot is below the front floor, or when the back floor is above the eye, clipping
        // every sprite behind.
        if (front.floorHeight > back->floorHeight) {
            ds.silhouette = kSilhouetteBottom;
            ds.bottomSilhouetteHeight = front.floorHeight;
        } else if (back->floorHeight > s.viewZ) {
            ds.silhouette = kSilhouetteBottom;
            ds.bottomSilhouetteHeight = INT_MAX;
        }
        // The top silhouette likewise, from the ceilings: sprites reaching above the front
        // ceiling, or any sprite when the back ceiling is under the eye.
        if (front.ceilingHeight < back->ceilingHeight) {
            ds.silhouette |= kSilhouetteTop;
            ds.topSilhouetteHeight = front.ceilingHeight;
        } else if (back->ceilingHeight < s.viewZ) {
            ds.silhouette |= kSilhouetteTop;
            ds.topSilhouetteHeight = INT_MIN;
        }
        // The back ceiling at or under the front floor (or the back floor at or over the front
        // ceiling) shuts the opening, so sprites behind take the fixed full clip on that side.
        if (back->ceilingHeight <= front.floorHeight) {
            ds.spriteBottomClip = s.negativeOneClip;
            ds.bottomSilhouetteHeight = INT_MAX;
            ds.silhouette |= kSilhouetteBottom;
        }
        if (back->floorHeight >= front.ceilingHeight) {
            ds.spriteTopClip = s.screenHeightClip;
            ds.topSilhouetteHeight = INT_MIN;
            ds.silhouette |= kSilhouetteTop;
        }
        worldHigh = back->ceilingHeight - s.viewZ;
        worldLow = back->floorHeight - s.viewZ;
        // Sky above sky: no upper wall between them.
        if (front.ceilingFlat == level.skyFlat && back->ceilingFlat == level.skyFlat) worldTop = worldHigh;
        // When the floors (or ceilings) match in height, flat and light, this range marks none; a
        // shut opening marks both.
        w.markFloor = worldLow != worldBottom || back->floorFlat != front.floorFlat || back->light != front.light;
        w.markCeiling = worldHigh != worldTop || back->ceilingFlat != front.ceilingFlat || back->light != front.light;
        if (back->ceilingHeight <= front.floorHeight || back->floorHeight >= front.ceilingHeight)
            w.markCeiling = w.markFloor = true;  // a closed door
        // An upper wall when the back ceiling is lower: unpegged, the texture's top is at the
        // front ceiling; otherwise its bottom sits on the back ceiling.
        if (worldHigh < worldTop) {
            w.topTexture = side.upper;
            if (line.flags & kLinedefUpperUnpegged)
                w.topTextureMid = worldTop;
            else
                w.topTextureMid = back->ceilingHeight + TextureHeight(s, side.upper) - s.viewZ;
        }
        if (worldLow > worldBottom) {
            w.bottomTexture = side.lower;
            // A lower wall when the back floor is higher: unpegged, the texture lines up with the
            // front ceiling; otherwise its top is at the back floor.
            w.bottomTextureMid = (line.flags & kLinedefLowerUnpegged) ? worldTop : worldLow;
        }
        w.topTextureMid += side.rowOffset;
        w.bottomTextureMid += side.rowOffset;
        // A middle texture on a two-sided line is masked: one openings entry per column is
        // reserved before the loop fills them, indexed so that column x's entry is
        // openings[maskedColumns + x].
        if (side.middle) {
            w.maskedTexture = true;
            ReserveOpenings(s, w.stopX - w.x);
            ds.maskedTextureColumns = w.maskedColumns = s.lastOpening - w.x;
            s.lastOpening += w.stopX - w.x;
        }
    }
    // Texture columns and lights are found only when something is drawn; a two-sided line with no
    // textures only marks planes and clips.
    w.segTextured = w.midTexture || w.topTexture || w.bottomTexture || w.maskedTexture;
    if (w.segTextured) {
        offsetAngle = normalAngle - s.segAngle1;
        if (offsetAngle > kAngle180) offsetAngle = 0u - offsetAngle;
        if (offsetAngle > kAngle90) offsetAngle = kAngle90;
        // hyp times the sine is how far along the wall from v1 the perpendicular's foot lies, its
        // sign set by which side of the normal v1 lies; the side's and seg's offsets shift the
        // texture.
        w.offset = FixedMul(hyp, FineSine(offsetAngle >> kAngleToFineShift));
        if (normalAngle - s.segAngle1 < kAngle180) w.offset = -w.offset;
        w.offset += side.textureOffset + seg.offset;
        w.centerAngle = kAngle90 + s.viewAngle - normalAngle;
        w.lights = WallLights(s, seg, front);
    }
    // Floors above the eye and ceilings below it are not seen (the sky is).
    if (front.floorHeight >= s.viewZ) w.markFloor = false;
    if (front.ceilingHeight <= s.viewZ && front.ceilingFlat != level.skyFlat) w.markCeiling = false;

    // Both heights are brought to 12 fraction bits, as is centerYFrac. Example: a ceiling 40 units
    // above the eye at scale 1.0, 320x200: topFrac = 100 - 40, row 60 with 12 fraction bits.
    worldTop >>= 4;
    worldBottom >>= 4;
    // As the scale grows across the wall, a height above the eye rises on screen and one below it
    // sinks.
    w.topStep = -FixedMul(w.scaleStep, worldTop);
    w.topFrac = (t.centerYFrac >> 4) - FixedMul(worldTop, w.scale);
    w.bottomStep = -FixedMul(w.scaleStep, worldBottom);
    w.bottomFrac = (t.centerYFrac >> 4) - FixedMul(worldBottom, w.scale);
    if (back) {
        worldHigh >>= 4;
        worldLow >>= 4;
        if (worldHigh < worldTop) {
            w.pixHigh = (t.centerYFrac >> 4) - FixedMul(worldHigh, w.scale);
            w.pixHighStep = -FixedMul(w.scaleStep, worldHigh);
        }
        if (worldLow > worldBottom) {
            w.pixLow = (t.centerYFrac >> 4) - FixedMul(worldLow, w.scale);
            w.pixLowStep = -FixedMul(w.scaleStep, worldLow);
        }
    }
    // s.ceilingPlane and s.floorPlane must be the front sector's planes before this call;
    // CheckPlane may return a new one, which replaces them.
    if (w.markCeiling) s.ceilingPlane = CheckPlane(s, s.ceilingPlane, w.x, w.stopX - 1);
    if (w.markFloor) s.floorPlane = CheckPlane(s, s.floorPlane, w.x, w.stopX - 1);

    RenderSegLoop(s, w, owner);

    // What sprites behind this wall are clipped by.
    const int32_t count = w.stopX - start;
    if (((ds.silhouette & kSilhouetteTop) || w.maskedTexture) && ds.spriteTopClip == kNoClip) {
        ReserveOpenings(s, count);
        std::copy_n(s.ceilingClip.begin() + start, count, s.openings.begin() + s.lastOpening);
        ds.spriteTopClip = s.lastOpening - start;
        s.lastOpening += count;
    }
    if (((ds.silhouette & kSilhouetteBottom) || w.maskedTexture) && ds.spriteBottomClip == kNoClip) {
        ReserveOpenings(s, count);
        std::copy_n(s.floorClip.begin() + start, count, s.openings.begin() + s.lastOpening);
        ds.spriteBottomClip = s.lastOpening - start;
        s.lastOpening += count;
    }
    // A masked range counts as silhouetted on both sides with unlimited heights, so DrawSprite
    // never passes over it or drops its clips.
    if (w.maskedTexture && !(ds.silhouette & kSilhouetteTop)) {
        ds.silhouette |= kSilhouetteTop;
        ds.topSilhouetteHeight = INT_MIN;
    }
    if (w.maskedTexture && !(ds.silhouette & kSilhouetteBottom)) {
        ds.silhouette |= kSilhouetteBottom;
        ds.bottomSilhouetteHeight = INT_MAX;
    }
    s.drawSegs.push_back(ds);
}

// Draws ds's masked middle over x1..x2, a part of ds.x1..ds.x2, restarting the scale at x1 from
// ds's step, between the clip lists the range stored; each column is marked drawn, so the calls
// from DrawSprite and the final pass of DrawMasked draw it once.
void RenderMaskedSegRange(FrameState& s, DrawSeg& ds, int32_t x1, int32_t x2) {
    const GameLevel& level = *s.level;
    const LevelSeg& seg = level.segs[ds.seg];
    const LevelSide& side = level.sides[seg.side];
    const LevelSector& front = level.sectors[seg.frontSector];
    const LevelSector& back = level.sectors[seg.backSector];
    const int32_t texture = side.middle;
    const uint8_t* lights = WallLights(s, seg, front);
    const int32_t scaleStep = ds.scaleStep;
    int32_t scale = ds.scale1 + (x1 - ds.x1) * scaleStep;
    int32_t textureMid;
    // The texture hangs from the lower of the two ceilings, or with lower unpegged stands on the
    // higher floor.
    if (level.lines[seg.linedef].flags & kLinedefLowerUnpegged)
        textureMid = std::max(front.floorHeight, back.floorHeight) + TextureHeight(s, texture) - s.viewZ;
    else
        textureMid = std::min(front.ceilingHeight, back.ceilingHeight) - s.viewZ;
    textureMid += side.rowOffset;
    const PixelOwner owner{PixelObject::kWall, seg.side};
    for (int32_t x = x1; x <= x2; ++x, scale += scaleStep) {
        int16_t& column = s.openings[ds.maskedTextureColumns + x];
        if (column == kColumnDrawn) continue;
        MaskedColumn c;
        c.x = x;
        c.colormap = Colormap(s, lights, scale);
        c.spriteYScale = scale;
        c.spriteTopScreen = s.tables->centerYFrac - FixedMul(textureMid, scale);
        // About 2^32 over the scale, as in RenderSegLoop: texture rows per screen row.
        c.iscale = static_cast<int32_t>(0xFFFFFFFFu / static_cast<uint32_t>(scale));
        c.textureMid = textureMid;
        c.floorClip = s.openings[ds.spriteBottomClip + x];
        c.ceilingClip = s.openings[ds.spriteTopClip + x];
        c.owner = owner;
        // The game reads the column's posts from the byte header before its
        // first post's pixels.
        const ColumnSource pixels = TextureColumn(s, texture, column);
        DrawMaskedPosts(s, c, {pixels.bytes - 3, pixels.end});
        column = kColumnDrawn;
    }
}
