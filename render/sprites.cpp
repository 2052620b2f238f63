// Things as sprites (r_things.c): projected while the BSP walk meets their
// sectors, sorted far to near, each clipped by the walls in front of it,
// and the masked middle textures drawn among them.
#include <algorithm>
#include <climits>
#include <numeric>

#include "base/little_endian.h"
#include "render/fixed_point.h"
#include "render/render_frame.h"
#include "resources/game_limits.h"
#include "resources/thing_sprites.h"

namespace {

constexpr int32_t kMinZ = 4 * kFracUnit;  // r_things.c MINZ

// A picture lump's header fields (patch_t), 0 for a damaged one.
struct PictureHeader {
    int32_t width = 0, leftOffset = 0, topOffset = 0;
};
PictureHeader ReadHeader(const std::string& picture) {
    if (picture.size() < 8) return {};
    return {static_cast<int16_t>(ReadU16(picture, 0)), static_cast<int16_t>(ReadU16(picture, 4)),
            static_cast<int16_t>(ReadU16(picture, 6))};
}

// r_things.c R_ProjectSprite.
void ProjectSprite(FrameState& s, int32_t thingNumber, const uint8_t* spriteLights) {
    const GameLevel& level = *s.level;
    const LevelThing& thing = level.things[thingNumber];
    const ThingSpawnFrame* spawn = SpawnFrameForType(thing.type);
    if (!spawn) return;
    const int32_t trX = thing.x - s.viewX;
    const int32_t trY = thing.y - s.viewY;
    const int32_t tz = FixedMul(trX, s.viewCos) + FixedMul(trY, s.viewSin);
    if (tz < kMinZ) return;  // behind the eye
    const int32_t xScale = FixedDiv(s.tables->projection, tz);
    int32_t tx = -(FixedMul(trY, s.viewCos) - FixedMul(trX, s.viewSin));
    if (FixedAbs(tx) > (tz << 2)) return;  // too far to a side

    const SpriteFrameViews* views = FindSpriteFrame(spawn->sprite, spawn->frame);
    if (!views) return;
    const uint32_t thingAngle = kAngle45 * static_cast<uint32_t>(thing.angle / 45);
    const uint32_t angle = PointToAngle(s.viewX, s.viewY, thing.x, thing.y);
    const uint32_t rotation = (angle - thingAngle + (kAngle45 / 2) * 9) >> 29;
    const std::string* picture = views->pictures[rotation];
    if (!picture) return;
    const bool flip = views->flipped[rotation];
    const PictureHeader header = ReadHeader(*picture);

    tx -= header.leftOffset << kFracBits;
    const int32_t x1 = (s.tables->centerXFrac + FixedMul(tx, xScale)) >> kFracBits;
    if (x1 > s.tables->width) return;
    tx += header.width << kFracBits;
    const int32_t x2 = ((s.tables->centerXFrac + FixedMul(tx, xScale)) >> kFracBits) - 1;
    if (x2 < 0) return;

    ++s.visSpritesWanted;
    // The game's list is full: the sprite is not drawn.
    if (static_cast<int32_t>(s.visSprites.size()) == kVanillaRendererLimits.maxVissprites) return;
    VisSprite vis;
    vis.thing = thingNumber;
    vis.scale = xScale;
    vis.gx = thing.x;
    vis.gy = thing.y;
    const LevelSector& sector = level.sectors[level.subsectors[PointInSubsector(level, thing.x, thing.y)].sector];
    vis.gz = spawn->hangs ? sector.ceilingHeight - HangingThingHeight(thing.type) : sector.floorHeight;
    vis.gzTop = vis.gz + (header.topOffset << kFracBits);
    vis.textureMid = vis.gzTop - s.viewZ;
    vis.x1 = std::max(x1, 0);
    vis.x2 = std::min(x2, s.tables->width - 1);
    const int32_t iscale = FixedDiv(kFracUnit, xScale);
    if (flip) {
        vis.startFrac = (header.width << kFracBits) - 1;
        vis.xIScale = -iscale;
    } else {
        vis.startFrac = 0;
        vis.xIScale = iscale;
    }
    if (vis.x1 > x1) vis.startFrac += vis.xIScale * (vis.x1 - x1);
    vis.picture = picture;
    if (spawn->shadow) {
        vis.colormap = -1;
    } else if (spawn->fullBright) {
        vis.colormap = 0;
    } else {
        auto index = static_cast<uint32_t>(xScale) >> kLightScaleShift;
        if (index >= kMaxLightScale) index = kMaxLightScale - 1;
        vis.colormap = spriteLights[index];
    }
    s.visSprites.push_back(vis);
}

// r_things.c R_DrawVisSprite: the sprite's columns between the clip lists.
void DrawVisSprite(FrameState& s, const VisSprite& vis) {
    const std::string& picture = *vis.picture;
    const PictureHeader header = ReadHeader(picture);
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture.data());
    const uint8_t* end = bytes + picture.size();
    MaskedColumn c;
    c.colormap = vis.colormap < 0 ? nullptr : s.colormaps + vis.colormap * 256;
    c.iscale = FixedAbs(vis.xIScale);
    c.textureMid = vis.textureMid;
    c.spriteYScale = vis.scale;
    c.spriteTopScreen = s.tables->centerYFrac - FixedMul(vis.textureMid, vis.scale);
    c.owner = {PixelObject::kThing, vis.thing};
    int32_t frac = vis.startFrac;
    for (int32_t x = vis.x1; x <= vis.x2; ++x, frac += vis.xIScale) {
        const int32_t column = frac >> kFracBits;
        if (column < 0 || column >= header.width) continue;
        const std::size_t entry = 8 + 4 * static_cast<std::size_t>(column);
        if (entry + 4 > picture.size()) continue;
        const uint32_t offset = ReadU32(picture, entry);
        if (offset >= picture.size()) continue;
        c.x = x;
        c.floorClip = s.spriteClipBottom[x];
        c.ceilingClip = s.spriteClipTop[x];
        DrawMaskedPosts(s, c, {bytes + offset, end});
    }
}

// r_things.c R_DrawSprite: the clip lists from the wall ranges in front of
// the sprite; the masked walls behind it are drawn first.
void DrawSprite(FrameState& s, const VisSprite& spr) {
    const GameLevel& level = *s.level;
    constexpr int16_t kUnclipped = -2;
    for (int32_t x = spr.x1; x <= spr.x2; ++x) s.spriteClipBottom[x] = s.spriteClipTop[x] = kUnclipped;
    for (auto ds = s.drawSegs.rbegin(); ds != s.drawSegs.rend(); ++ds) {
        if (ds->x1 > spr.x2 || ds->x2 < spr.x1 || (!ds->silhouette && ds->maskedTextureColumns == kNoClip)) continue;
        const int32_t r1 = std::max(ds->x1, spr.x1);
        const int32_t r2 = std::min(ds->x2, spr.x2);
        const int32_t lowScale = std::min(ds->scale1, ds->scale2);
        const int32_t scale = std::max(ds->scale1, ds->scale2);
        if (scale < spr.scale ||
            (lowScale < spr.scale && !PointOnSegSide(level, spr.gx, spr.gy, level.segs[ds->seg]))) {
            // The wall is behind the sprite.
            if (ds->maskedTextureColumns != kNoClip) RenderMaskedSegRange(s, *ds, r1, r2);
            continue;
        }
        int32_t silhouette = ds->silhouette;
        if (spr.gz >= ds->bottomSilhouetteHeight) silhouette &= ~kSilhouetteBottom;
        if (spr.gzTop <= ds->topSilhouetteHeight) silhouette &= ~kSilhouetteTop;
        for (int32_t x = r1; x <= r2; ++x) {
            if ((silhouette & kSilhouetteBottom) && s.spriteClipBottom[x] == kUnclipped)
                s.spriteClipBottom[x] = s.openings[ds->spriteBottomClip + x];
            if ((silhouette & kSilhouetteTop) && s.spriteClipTop[x] == kUnclipped)
                s.spriteClipTop[x] = s.openings[ds->spriteTopClip + x];
        }
    }
    for (int32_t x = spr.x1; x <= spr.x2; ++x) {
        if (s.spriteClipBottom[x] == kUnclipped) s.spriteClipBottom[x] = static_cast<int16_t>(s.tables->height);
        if (s.spriteClipTop[x] == kUnclipped) s.spriteClipTop[x] = -1;
    }
    DrawVisSprite(s, spr);
}

bool SpawnsAtSkill(const FrameState& s, int32_t number) {
    const LevelThing& thing = s.level->things[number];
    const int32_t skill = s.options.skill;
    // Every player 1 start spawns a player; the last is the eye, the ones
    // before it stay where they are. The other players are not in a game
    // of one.
    if (thing.type == 1) return number != s.lastPlayerStart;
    if (thing.type >= 2 && thing.type <= 4) return false;
    if (thing.type == 11) return false;  // deathmatch starts
    if (thing.flags & 16) return false;  // multiplayer only
    // p_mobj.c P_SpawnMapThing: skills 1 and 2 place the things with bit 1,
    // skill 3 those with bit 2, skills 4 and 5 those with bit 4.
    const int32_t bit = skill <= 2 ? 1 : skill == 3 ? 2 : 4;
    return (thing.flags & bit) != 0;
}

}  // namespace

int32_t HangingThingHeight(int32_t type) {
    // info.c: the heights of the things placed at the ceiling (MF_SPAWNCEILING).
    switch (type) {
        case 72:
            return 72 * kFracUnit;
        case 49:
        case 52:
        case 60:
        case 63:
            return 68 * kFracUnit;
        case 50:
        case 51:
        case 59:
            return 84 * kFracUnit;
        case 53:
        case 61:
        case 62:
            return 52 * kFracUnit;
        case 73:
        case 74:
            return 88 * kFracUnit;
        case 75:
        case 76:
        case 77:
        case 78:
            return 64 * kFracUnit;
        default:
            return 16 * kFracUnit;  // info.c's height of most decorations
    }
}

void AddSprites(FrameState& s, int32_t sector) {
    if (!s.options.things) return;
    if (s.sectorSpritesAdded[sector]) return;
    s.sectorSpritesAdded[sector] = 1;
    const GameLevel& level = *s.level;
    if (sector >= static_cast<int32_t>(level.sectorThings.size())) return;
    const uint8_t* lights = s.tables->scaleLight[LightIndex(level.sectors[sector].light)];
    for (const int32_t thing : level.sectorThings[sector]) {
        if (SpawnsAtSkill(s, thing)) ProjectSprite(s, thing, lights);
    }
}

void DrawMasked(FrameState& s) {
    // Far to near; equal scales keep the order they were projected in.
    std::stable_sort(s.visSprites.begin(), s.visSprites.end(),
                     [](const VisSprite& a, const VisSprite& b) { return a.scale < b.scale; });
    s.spriteClipBottom.resize(s.tables->width);
    s.spriteClipTop.resize(s.tables->width);
    for (const VisSprite& sprite : s.visSprites) DrawSprite(s, sprite);
    for (auto ds = s.drawSegs.rbegin(); ds != s.drawSegs.rend(); ++ds) {
        if (ds->maskedTextureColumns != kNoClip) RenderMaskedSegRange(s, *ds, ds->x1, ds->x2);
    }
}
