// What the game's renderer does with the names and heights of wall textures
// and flats: the facts the texture checks rest on (DOOM's doomdata.h,
// r_data.c, r_segs.c, r_draw.c and r_sky.h).
#pragma once

#include <cstdint>

// A texture name starting with this character is "no texture" (r_data.c
// R_CheckTextureNumForName); so is TEXTURE1's first texture, number 0, which
// the renderer treats as nothing to draw.
constexpr char kNoTextureMark = '-';

// The ceiling flat that shows the sky (r_sky.h SKYFLATNAME). Where both
// sides of a linedef have it, the renderer draws no upper texture.
constexpr const char* kSkyFlatName = "F_SKY1";

// Linedef flags that move where a texture's rows start (doomdata.h).
constexpr int32_t kLinedefUpperUnpegged = 8;   // ML_DONTPEGTOP
constexpr int32_t kLinedefLowerUnpegged = 16;  // ML_DONTPEGBOTTOM

// The column drawer of solid walls takes a texture's row modulo this
// (r_draw.c R_DrawColumn): a texture shorter than it shows bytes from
// beyond its columns wherever the wall reaches rows past its height.
constexpr int32_t kWallColumnRows = 128;

// The player's height (info.c, MT_PLAYER): the player cannot stand in a
// sector lower than this.
constexpr int32_t kPlayerHeight = 56;
