// The game's view tables, computed as its set-up computes them.
#include "render/view_tables.h"

#include <mutex>

#include "render/fixed_point.h"

namespace {

// The game's screen, whatever size the view is drawn at: the light tables
// are measured against it (r_main.c uses SCREENWIDTH).
constexpr int32_t kGameScreenWidth = 320;
// At 2048 fine angles the view spans a quarter turn, so the tangent read below for the focal
// length is that of the field's edge, 45 degrees from the middle.
constexpr int32_t kFieldOfView = 2048;  // fine angles: 90 degrees

// Fills every table for one scale: width and height are 320 and 200 times scale, and projection
// equals centerXFrac, so at scale 2 each projected size doubles along with the screen.
void Build(ViewTables& t, int32_t scale) {
    t.width = 320 * scale;
    t.height = 200 * scale;
    t.centerX = t.width / 2;
    t.centerY = t.height / 2;
    t.centerXFrac = t.centerX << kFracBits;
    t.centerYFrac = t.centerY << kFracBits;
    t.projection = t.centerXFrac;

    // R_InitTextureMapping.
    const int32_t focalLength = FixedDiv(t.centerXFrac, kFineTangent[kFineAngles / 4 + kFieldOfView / 2]);
    // Each fine angle of the half turn gets the screen column it falls on; the table runs from the
    // angles off the right edge (width + 1) down to those off the left (-1), so it never rises as
    // i grows.
    t.viewAngleToX.assign(kFineAngles / 2, 0);
    for (int32_t i = 0; i < kFineAngles / 2; ++i) {
        int32_t x;
        if (kFineTangent[i] > kFracUnit * 2) {
            x = -1;
        } else if (kFineTangent[i] < -kFracUnit * 2) {
            x = t.width + 1;
        } else {
            x = FixedMul(kFineTangent[i], focalLength);
            // Rounds the projected point up to a whole column, measured from the screen's middle.
            x = (t.centerXFrac - x + kFracUnit - 1) >> kFracBits;
            if (x < -1)
                x = -1;
            else if (x > t.width + 1)
                x = t.width + 1;
        }
        t.viewAngleToX[i] = x;
    }
    // width + 1 entries, so the right edge also has an angle; each x takes the first fine angle
    // whose column is not past x, and the off-screen -1 markers make the search stop. Subtracting
    // 90 degrees makes the screen's middle angle 0.
    t.xToViewAngle.assign(t.width + 1, 0);
    for (int32_t x = 0; x <= t.width; ++x) {
        int32_t i = 0;
        while (t.viewAngleToX[i] > x) ++i;
        t.xToViewAngle[x] = (static_cast<uint32_t>(i) << kAngleToFineShift) - kAngle90;
    }
    // The off-screen markers, needed only by the search above, become the edge columns 0 and
    // width.
    for (int32_t i = 0; i < kFineAngles / 2; ++i) {
        if (t.viewAngleToX[i] == -1)
            t.viewAngleToX[i] = 0;
        else if (t.viewAngleToX[i] == t.width + 1)
            t.viewAngleToX[i] = t.width;
    }
    // The view angle of column 0, the screen's left edge.
    t.clipAngle = t.xToViewAngle[0];

    // R_ExecuteSetViewSize: planes.
    t.yslope.assign(t.height, 0);
    // yslope[i] is half the width over row i's offset from the middle, taken at the row's centre
    // (the half unit), so no row divides by zero; MapPlane multiplies it by a plane's height over
    // or under the eye to get that row's distance.
    for (int32_t i = 0; i < t.height; ++i) {
        const int32_t dy = FixedAbs(((i - t.height / 2) << kFracBits) + kFracUnit / 2);
        t.yslope[i] = FixedDiv(t.width / 2 * kFracUnit, dy);
    }
    t.distScale.assign(t.width, 0);
    // distScale[i] is one over the cosine of column i's angle from the middle, turning a row's
    // straight-ahead distance into the length along that column's ray: about 1.41 at the edges.
    for (int32_t i = 0; i < t.width; ++i) {
        const int32_t cosine = FixedAbs(FineCosine(t.xToViewAngle[i] >> kAngleToFineShift));
        t.distScale[i] = FixedDiv(kFracUnit, cosine);
    }
    // Light by wall scale, and by distance (R_InitLightTables).
    for (int32_t i = 0; i < kLightLevels; ++i) {
        // The brightest map of light level i is (15 - i) * 4: level 15 gets map 0, level 8 map 28,
        // level 0 60, which the clamp brings to 31.
        const int32_t startMap = ((kLightLevels - 1 - i) * 2) * kNumColormaps / kLightLevels;
        for (int32_t j = 0; j < kMaxLightScale; ++j) {
            // Nearer walls (larger j) are brighter; integer steps give j / 2 at width 320 and j /
            // 4 at 640, as the scales there are twice as large. Level 8 at j = 10 and 320 wide: 28
            // - 5 = map 23.
            int32_t level = startMap - j * kGameScreenWidth / t.width / 2;
            // Kept to the 32 light maps, 0 the brightest.
            if (level < 0) level = 0;
            if (level >= kNumColormaps) level = kNumColormaps - 1;
            t.scaleLight[i][j] = static_cast<uint8_t>(level);
        }
        for (int32_t j = 0; j < kMaxLightZ; ++j) {
            // Index j stands for a distance of 16 * (j + 1) units; s works out to 160 / (j + 1),
            // and half of it brightens the map. Level 8 at j = 9: 28 - 8 = map 20; at j = 0 the
            // map clamps to 0.
            int32_t s = FixedDiv(kGameScreenWidth / 2 * kFracUnit, (j + 1) << kLightZShift);
            s >>= kLightScaleShift;
            int32_t level = startMap - s / 2;
            if (level < 0) level = 0;
            if (level >= kNumColormaps) level = kNumColormaps - 1;
            t.zLight[i][j] = static_cast<uint8_t>(level);
        }
    }
}

}  // namespace

// Any scale but 2 gets the 320x200 tables; std::call_once builds each size once, on first use,
// even if first asked for by several threads at once, and the tables are then handed out as const.
const ViewTables& TablesForScale(int32_t scale) {
    static ViewTables tables[2];
    static std::once_flag made[2];
    const int32_t index = scale == 2 ? 1 : 0;
    std::call_once(made[index], [index] { Build(tables[index], index + 1); });
    return tables[index];
}
