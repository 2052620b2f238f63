// What the game's renderer keeps for one frame (its globals in r_bsp.c,
// r_segs.c, r_plane.c and r_things.c), held together, and the steps of a
// frame that the render files share.
#pragma once

#include <cstdint>
#include <vector>

#include "render/game_level.h"
#include "render/game_view.h"
#include "render/view_tables.h"

struct ClipRange {
    int32_t first, last;
};

// r_defs.h drawseg_t. Clip lists are offsets into FrameState::openings:
// column x's entry is openings[base + x].
inline constexpr int32_t kSilhouetteBottom = 1;
inline constexpr int32_t kSilhouetteTop = 2;
inline constexpr int32_t kNoClip = INT32_MIN;
struct DrawSeg {
    int32_t seg = 0;
    int32_t x1 = 0, x2 = 0;
    int32_t scale1 = 0, scale2 = 0, scaleStep = 0;
    int32_t silhouette = 0;
    int32_t bottomSilhouetteHeight = 0, topSilhouetteHeight = 0;
    int32_t spriteTopClip = kNoClip, spriteBottomClip = kNoClip;
    int32_t maskedTextureColumns = kNoClip;
};

// r_defs.h visplane_t; rows are kept one place to the right so that the
// game's reads of minx - 1 and maxx + 1 land inside.
inline constexpr uint16_t kNoRow = 0xFFFF;
struct Visplane {
    int32_t height = 0, flat = 0, light = 0;
    int32_t minX = 0, maxX = 0;
    std::vector<uint16_t> top, bottom;
    std::vector<int32_t> sector;  // who marked each column, for the owners
};

// r_defs.h vissprite_t.
struct VisSprite {
    int32_t x1 = 0, x2 = 0;
    int32_t gx = 0, gy = 0, gz = 0, gzTop = 0;
    int32_t startFrac = 0, scale = 0, xIScale = 0, textureMid = 0;
    const std::string* picture = nullptr;
    int32_t colormap = 0;  // COLORMAP map number; -1 for the fuzz of shadows
    int32_t thing = 0;
};

struct FrameState {
    const GameLevel* level = nullptr;
    const ViewTables* tables = nullptr;
    RenderOptions options;
    RenderedFrame* frame = nullptr;
    const uint8_t* colormaps = nullptr;  // 34 maps of 256

    int32_t viewX = 0, viewY = 0, viewZ = 0;
    uint32_t viewAngle = 0;
    int32_t viewSin = 0, viewCos = 0;

    // r_bsp.c
    std::vector<ClipRange> solidSegs;
    int32_t newEnd = 0;
    int32_t currentSeg = 0;
    int32_t frontSector = -1, backSector = -1;
    uint32_t segAngle1 = 0;  // rw_angle1
    // r_segs.c, r_plane.c
    std::vector<DrawSeg> drawSegs;
    int32_t drawSegsWanted = 0;
    std::vector<int16_t> openings;
    int32_t lastOpening = 0;
    int32_t screenHeightClip = 0, negativeOneClip = 0;  // the two fixed clip lists in openings
    std::vector<int16_t> floorClip, ceilingClip;
    std::vector<Visplane> visplanes;
    int32_t lastVisplane = 0;
    int32_t floorPlane = -1, ceilingPlane = -1;
    std::vector<int32_t> cachedHeight, cachedDistance, cachedXStep, cachedYStep;
    std::vector<int32_t> spanStart;
    int32_t baseXScale = 0, baseYScale = 0;
    // r_things.c
    std::vector<VisSprite> visSprites;
    int32_t visSpritesWanted = 0;
    std::vector<uint8_t> sectorSpritesAdded;
    int32_t lastPlayerStart = -1;  // the thing number of the start the eye is
    std::vector<int16_t> spriteClipBottom, spriteClipTop;
    int32_t fuzzPosition = 0;
};

// Each step as the game names it (r_bsp.c, r_segs.c, r_plane.c, r_things.c).
void ClearClipSegs(FrameState& s);
void RenderBspNode(FrameState& s, int32_t node);
void StoreWallRange(FrameState& s, int32_t start, int32_t stop);
void RenderMaskedSegRange(FrameState& s, DrawSeg& ds, int32_t x1, int32_t x2);
void ClearPlanes(FrameState& s);
int32_t FindPlane(FrameState& s, int32_t height, int32_t flat, int32_t light);
int32_t CheckPlane(FrameState& s, int32_t plane, int32_t start, int32_t stop);
void DrawPlanes(FrameState& s);
void AddSprites(FrameState& s, int32_t sector);
void DrawMasked(FrameState& s);

// Column and span drawers (r_draw.c): palette indices through a COLORMAP
// map, and the owner beside each pixel.
struct ColumnSource {
    const uint8_t* bytes;
    const uint8_t* end;  // reads at or past this give 0
};
void DrawColumn(FrameState& s, int32_t x, int32_t yl, int32_t yh, int32_t iscale, int32_t textureMid,
                ColumnSource source, const uint8_t* colormap, PixelOwner owner);
void DrawFuzzColumn(FrameState& s, int32_t x, int32_t yl, int32_t yh, PixelOwner owner);
// r_things.c R_DrawMaskedColumn: the posts of a column from its header on,
// clipped by the lists' entries at x.
struct MaskedColumn {
    int32_t x;
    int32_t spriteTopScreen, spriteYScale, iscale, textureMid;
    int32_t floorClip, ceilingClip;  // mfloorclip[x], mceilingclip[x]
    const uint8_t* colormap;         // null: the fuzz
    PixelOwner owner;
};
void DrawMaskedPosts(FrameState& s, const MaskedColumn& c, ColumnSource posts);
void DrawSpan(FrameState& s, int32_t y, int32_t x1, int32_t x2, int32_t xFrac, int32_t yFrac, int32_t xStep,
              int32_t yStep, const uint8_t* flat, const uint8_t* colormap, const Visplane& plane, PixelObject kind);

// info.c: how far below the ceiling a thing placed at it hangs (16.16).
int32_t HangingThingHeight(int32_t type);
// r_main.c R_PointOnSegSide.
int32_t PointOnSegSide(const GameLevel& level, int32_t x, int32_t y, const LevelSeg& seg);
// The light map list of a sector's light level (scalelight[]).
int32_t LightIndex(int32_t light);
