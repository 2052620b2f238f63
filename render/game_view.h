// The 3D view: the level drawn as the game's own software renderer draws it
// (DOOM II v1.9), from the nodes Keldra builds, into a 320x200 frame of
// palette indices (or 640x400: the same algorithm at twice the resolution).
// Each frame also counts what the game's renderer keeps in fixed lists, and
// which object drew each pixel. Portable: the window only shows the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GameLevel;  // render/game_level.h: the built level as the game loads it

// Where the eye is, as the game holds it: 16.16 fixed-point map units and a
// binary angle (2^32 to a turn, 0 east, counter-clockwise).
struct ViewCamera {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;  // the eye: the floor + 41 units for a player standing
    uint32_t angle = 0;
};

// The game's eye height over the floor (p_local.h VIEWHEIGHT), in units.
inline constexpr int32_t kViewHeight = 41;

// What a frame used of the game's fixed lists (compare with
// kVanillaRendererLimits in resources/game_limits.h).
struct RenderCounts {
    int32_t visplanes = 0;   // planes made by the frame
    int32_t drawsegs = 0;    // wall ranges stored
    int32_t vissprites = 0;  // sprites projected
    int32_t openings = 0;    // clip entries used (of the 320-wide game's list)
    int32_t solidsegs = 0;   // the most solid ranges held at once
};

// Which object drew a pixel: a side's wall (its LevelSide number: the
// linedefs' sides in linedef order, right before left, since a build shares
// identical SIDEDEFS records; LevelSide names its linedef), a sector's floor
// or ceiling (the sector number), a thing (its thing number).
enum class PixelObject : uint8_t { kNone, kWall, kFloor, kCeiling, kThing };
struct PixelOwner {
    PixelObject kind = PixelObject::kNone;
    int32_t number = -1;
};

struct RenderedFrame {
    int32_t width = 0;               // 320 * scale
    int32_t height = 0;              // 200 * scale
    std::vector<uint8_t> pixels;     // palette indices, rows top first
    std::vector<PixelOwner> owners;  // beside each pixel
    RenderCounts counts;
};

struct RenderOptions {
    int32_t scale = 1;   // 1: 320x200, 2: 640x400
    bool things = true;  // draw the things as sprites
    int32_t skill = 3;   // things shown are those of this skill (1-5)
    bool owners = true;  // fill RenderedFrame::owners
};

// Draws the frame the game would show from the camera (full screen: no
// status bar, no weapon), in COLORMAP's light and PLAYPAL palette 0 indices.
void RenderGameView(const GameLevel& level, const ViewCamera& camera, const RenderOptions& options,
                    RenderedFrame& frame);

// The camera of player 1's start (the last, as the game plays it): its
// place and angle, the eye at the floor of the sector there + 41 (4 under
// a lower ceiling). False when the level has no player 1 start.
bool StartCamera(const GameLevel& level, ViewCamera& camera);
// The camera at a point (whole units) looking at angle (degrees), the eye
// at the floor of the sector the game finds there + 41 (4 under a lower
// ceiling, as the game keeps it). The angle is taken as the game takes a
// thing's: in whole eighths of a turn, as a player start placed there faces.
ViewCamera CameraAt(const GameLevel& level, int32_t x, int32_t y, int32_t angleDegrees);
