// The map view's 3D mode decided without a window: the camera walking as the
// game's player walks (its thrust, friction and turning, without collisions)
// and flying, the keys held, what a click on the frame selects, the offset
// and texture edits of what was clicked, and the counts' status text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/game_view.h"

// The keys the 3D mode holds down between tics.
enum class WalkKey : int32_t {
    kForward,
    kBack,
    kStrafeLeft,
    kStrafeRight,
    kTurnLeft,
    kTurnRight,
    kUp,
    kDown,
    kRun,
};
constexpr int kNumWalkKeys = 9;

// The game's movement per tic (g_game.c forwardmove, sidemove, angleturn,
// SLOWTURNTICS; p_user.c's thrust of move * 2048; p_mobj.c FRICTION,
// STOPSPEED, MAXMOVE): walking, then running.
constexpr int32_t kForwardMove[2] = {0x19, 0x32};
constexpr int32_t kSideMove[2] = {0x18, 0x28};
constexpr int32_t kAngleTurn[3] = {640, 1280, 320};  // the third: the first tics of a turn
constexpr int32_t kSlowTurnTics = 6;
constexpr int32_t kFriction = 0xe800;
constexpr int32_t kStopSpeed = 0x1000;
constexpr int32_t kMaxMove = 30 << 16;
// Flying has no game counterpart: the eye rises 8 units a tic, 16 running.
constexpr int32_t kFlySpeed[2] = {8 << 16, 16 << 16};
// A pixel of mouse movement turns the camera this much (a turn in 1024 pixels).
constexpr uint32_t kMouseTurnPerPixel = 1u << 22;
// The game's tics per second (TICRATE).
constexpr int32_t kTicsPerSecond = 35;

// The camera as it walks: the eye stays kViewHeight over the floor under it,
// raised by what flying added.
struct Walker {
    ViewCamera camera;
    int32_t momentumX = 0;  // 16.16 units per tic
    int32_t momentumY = 0;
    int32_t rise = 0;      // 16.16 units flown above the eye's height over the floor
    int32_t turnHeld = 0;  // tics a turning key has been held
    std::array<bool, kNumWalkKeys> held{};
};

// The floor height (16.16) at a point (16.16) of the level shown.
using FloorAt = std::function<int32_t(int32_t x, int32_t y)>;

// One game tic: the turning keys turn, the walking keys thrust along the
// camera's angle, the momentum moves the camera and friction slows it as the
// game slows a player on the ground; the flying keys raise or lower the eye.
void WalkTic(Walker& walker, const FloorAt& floorAt);
// The mouse moved dx pixels with the turning button held (right: clockwise).
void MouseTurn(Walker& walker, int32_t dx);
// Tics due between two times in seconds (the tic boundaries crossed).
int32_t TicsBetween(double from, double to);

// The binary angle (0 east, counter-clockwise) of a direction in map units;
// 0 for no direction.
uint32_t AngleOfDirection(double dx, double dy);

// Which part of a wall a click fell on.
enum class WallPart : int32_t { kUpper, kMiddle, kLower };

// What a click on the 3D frame picked, by record numbers.
struct View3dPick {
    PixelObject kind = PixelObject::kNone;
    int32_t linedef = -1;  // a wall: its linedef and side (0 right, 1 left)
    int32_t side = 0;
    WallPart part = WallPart::kMiddle;
    int32_t sector = -1;  // a floor or ceiling
    int32_t thing = -1;
};

// The side a wall's owner number names: the 3D level numbers every
// linedef's sides in linedef order, the right side first and then the left
// one of a linedef that has it. False when there is no such side.
bool SideOfOwner(int32_t number, int32_t& linedef, int32_t& side);
// A digest of what the built level's geometry depends on: the vertices as
// the build writes them, the linedefs' ends and which sectors their sides
// face. A change needs a new build of the level; any other change is refreshed.
uint64_t LevelGeometryKey();

// The pick at pixel (px, py) of a frame drawn from camera: the owner of
// the pixel, turned into the model's records; a wall's part is told by the
// height the pixel's row shows where the ray through its column meets the wall.
View3dPick PickInFrame(const RenderedFrame& frame, const ViewCamera& camera, int32_t px, int32_t py);
// Selects what was picked alone (a wall's linedef, a sector, a thing), so
// that the Edit command opens its dialog; nothing picked clears the selection.
void SelectPick(const View3dPick& pick);

// The edits of the pick; each returns false (and changes nothing) when the
// pick is not a wall, or the record is gone. Moves the texture on the wall
// dx right and dy up, in units.
bool MoveWallTexture(const View3dPick& pick, int32_t dx, int32_t dy);
// The texture or flat name the pick shows ("" for none, a thing or nothing).
std::string PickTextureName(const View3dPick& pick);
// Puts a name on the pick: a texture on a wall's part, a flat on a floor
// or ceiling. False when the pick takes no such name.
bool SetPickTextureName(const View3dPick& pick, const std::string& name);

// The counts as the status bar shows them, and whether any is past the
// vanilla renderer's limit.
std::string CountsText(const RenderCounts& counts);
bool CountsPastLimits(const RenderCounts& counts);
