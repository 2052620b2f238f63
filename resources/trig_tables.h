// The game's fixed-point trigonometry tables (see trig_tables.cpp for where
// the numbers come from). Angles are binary angle measures: a whole turn is
// 2^32; a fine angle is the top 13 bits (8192 to a turn).
#pragma once

#include <cstdint>

inline constexpr int32_t kFineAngles = 8192;
inline constexpr int32_t kAngleToFineShift = 19;
// Tangent of fine angles -90..+90 degrees (index 2048 is 0 degrees), 16.16.
extern const int32_t kFineTangent[4096];
// Sine of five quarter turns of fine angles, so that the cosine of fine
// angle a is kFineSine[a + kFineAngles / 4]; 16.16.
extern const int32_t kFineSine[10240];
// The angle whose tangent is i / 2048, for i 0..2048.
extern const uint32_t kTanToAngle[2049];
