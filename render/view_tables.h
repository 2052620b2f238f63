// The projection and light tables the game builds for a view size
// (r_main.c R_InitTextureMapping, R_ExecuteSetViewSize, R_InitLightTables),
// for the full-screen view at 320x200 and the same at twice the size.
#pragma once

#include <cstdint>
#include <vector>

// The game's light constants (r_main.h).
inline constexpr int32_t kLightLevels = 16;
inline constexpr int32_t kLightSegShift = 4;
inline constexpr int32_t kMaxLightScale = 48;
inline constexpr int32_t kLightScaleShift = 12;
inline constexpr int32_t kMaxLightZ = 128;
inline constexpr int32_t kLightZShift = 20;
inline constexpr int32_t kNumColormaps = 32;

struct ViewTables {
    int32_t width = 0, height = 0;
    int32_t centerX = 0, centerY = 0;
    int32_t centerXFrac = 0, centerYFrac = 0;
    int32_t projection = 0;
    std::vector<int32_t> viewAngleToX;   // 4096 fine angles
    std::vector<uint32_t> xToViewAngle;  // width + 1
    uint32_t clipAngle = 0;
    std::vector<int32_t> yslope;     // height
    std::vector<int32_t> distScale;  // width
    // COLORMAP map numbers by light level and wall scale, and by light
    // level and floor distance.
    uint8_t scaleLight[kLightLevels][kMaxLightScale] = {};
    uint8_t zLight[kLightLevels][kMaxLightZ] = {};
};

// The tables of scale 1 (320x200) or 2 (640x400), made once.
const ViewTables& TablesForScale(int32_t scale);
