// The game's 16.16 fixed-point arithmetic and binary angles (m_fixed.c,
// tables.c, r_main.c of the engine's source), exact to the bit.
#pragma once

#include <cstdint>

#include "resources/trig_tables.h"

inline constexpr int32_t kFracBits = 16;
inline constexpr int32_t kFracUnit = 1 << kFracBits;

inline constexpr uint32_t kAngle45 = 0x20000000u;
inline constexpr uint32_t kAngle90 = 0x40000000u;
inline constexpr uint32_t kAngle180 = 0x80000000u;
inline constexpr uint32_t kAngle270 = 0xC0000000u;

// abs() as the game's C gets it: the most negative value stays itself.
inline int32_t FixedAbs(int32_t v) { return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v; }

inline int32_t FixedMul(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> kFracBits);
}

// Saturates as the game does when the quotient would not fit.
inline int32_t FixedDiv(int32_t a, int32_t b) {
    if ((FixedAbs(a) >> 14) >= FixedAbs(b)) return (a ^ b) < 0 ? INT32_MIN : INT32_MAX;
    if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;  // only a == INT32_MIN gets here
    return static_cast<int32_t>((static_cast<int64_t>(a) << kFracBits) / b);
}

inline int32_t FineSine(uint32_t fine) { return kFineSine[fine]; }
inline int32_t FineCosine(uint32_t fine) { return kFineSine[fine + kFineAngles / 4]; }

// tables.c SlopeDiv: the index into kTanToAngle of num / den.
inline int32_t SlopeDiv(uint32_t num, uint32_t den) {
    if (den < 512) return 2048;
    const uint32_t ans = (num << 3) / (den >> 8);
    return ans <= 2048 ? static_cast<int32_t>(ans) : 2048;
}

// r_main.c R_PointToAngle: the angle from (fromX, fromY) to (x, y).
inline uint32_t PointToAngle(int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
    // The differences wrap as the game's int subtraction does.
    x = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(fromX));
    y = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(fromY));
    if (x == 0 && y == 0) return 0;
    const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
    const uint32_t ax = x >= 0 ? ux : 0u - ux, ay = y >= 0 ? uy : 0u - uy;
    if (x >= 0) {
        if (y >= 0) {
            if (static_cast<int32_t>(ax) > static_cast<int32_t>(ay)) return kTanToAngle[SlopeDiv(ay, ax)];
            return kAngle90 - 1 - kTanToAngle[SlopeDiv(ax, ay)];
        }
        if (static_cast<int32_t>(ax) > static_cast<int32_t>(ay)) return 0u - kTanToAngle[SlopeDiv(ay, ax)];
        return kAngle270 + kTanToAngle[SlopeDiv(ax, ay)];
    }
    if (y >= 0) {
        if (static_cast<int32_t>(ax) > static_cast<int32_t>(ay)) return kAngle180 - 1 - kTanToAngle[SlopeDiv(ay, ax)];
        return kAngle90 + kTanToAngle[SlopeDiv(ax, ay)];
    }
    if (static_cast<int32_t>(ax) > static_cast<int32_t>(ay)) return kAngle180 + kTanToAngle[SlopeDiv(ay, ax)];
    return kAngle270 - 1 - kTanToAngle[SlopeDiv(ax, ay)];
}

// r_main.c R_PointToDist: the distance from (fromX, fromY) to (x, y).
inline int32_t PointToDist(int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
    int32_t dx = FixedAbs(static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(fromX)));
    int32_t dy = FixedAbs(static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(fromY)));
    if (dy > dx) {
        const int32_t t = dx;
        dx = dy;
        dy = t;
    }
    const int32_t frac = dx != 0 ? FixedDiv(dy, dx) : 0;
    const uint32_t angle = (kTanToAngle[static_cast<uint32_t>(frac) >> 5] + kAngle90) >> kAngleToFineShift;
    return FixedDiv(dx, FineSine(angle));
}
