// The map view's 3D mode: whether it shows, the level it draws built from
// the current map (built again only when the geometry changed, refreshed
// otherwise), the camera entering at a point, the frame drawn and its place
// in the view, and what was clicked.
#pragma once

#include <cstdint>
#include <string>

#include "render/game_view.h"
#include "view/map_input.h"
#include "view/view3d.h"

struct View3dMode {
    bool active = false;
    int32_t scale = 1;  // 1: 320x200, 2: 640x400
    int32_t skill = 3;  // the things drawn are those of this skill (the play options')
    Walker walker;
    View3dPick picked;          // what the last click picked: the edits' target
    View3dPick hovered;         // what the frame shows under the mouse
    std::string copiedTexture;  // what the copy took from a wall, and from a floor or ceiling
    std::string copiedFlat;
    bool turning = false;  // the right button held: the mouse turns
    int32_t turnX = 0;     // where the mouse was when it last turned
    double lastTime = -1;  // seconds, when tics were last counted
    std::string note;      // what a command says in the status bar once
};
extern View3dMode view3d;

// Builds the current map and shows it in 3D from (x, y), map units, at the
// floor there + 41, looking along the last drag or else the way player 1's
// start looks (east without one). A map that cannot be built stays in 2D:
// false, with the reason in a warning.
bool EnterView3d(float x, float y);
// Back to the map in 2D, centred where the camera stood.
void LeaveView3d();
// The time went on to now (seconds): the tics due walk the camera. True
// when the camera moved.
bool AdvanceView3d(double now);
// Runs that many tics at once (a script's walk).
void WalkView3dTics(int32_t tics);
// Puts the camera at (x, y), map units, looking at angleDegrees; the eye at
// the floor there + 41 (a script's camera line).
void PlaceView3dCamera(float x, float y, int32_t angleDegrees);

// The frame from the camera, drawn again when the camera or the map
// changed: the level is built again when its geometry changed, refreshed
// otherwise. Empty (width 0) when nothing is shown.
const RenderedFrame& View3dFrame();
// The counts of the frame shown, as the game's 320x200 screen has them
// (at 640x400 counted on a frame of the game's size).
const RenderCounts& View3dCounts();
// How often the level was built and refreshed since the program started.
struct View3dLevelStats {
    int64_t builds = 0;
    int64_t refreshes = 0;
};
View3dLevelStats View3dLevelStatistics();
// Drops the level, so that the next frame builds it again (a map loaded).
void ForgetView3dLevel();

// Where the frame lies in a view of that size: scaled to fill it with the
// game's 4:3 picture, centred, bars beside or above.
struct PictureRect {
    int32_t x, y, width, height;
};
PictureRect PictureRectInView(int32_t areaWidth, int32_t areaHeight, int32_t frameWidth, int32_t frameHeight);

// A left click at view pixel (x, y) in a view of that size: picks what the
// frame shows there, selects it alone and keeps it for the edits.
void View3dClick(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight);

// The same for pixel (px, py) of the frame itself.
void View3dPickAt(int32_t px, int32_t py);
// The mouse moved to view pixel (x, y): what the frame shows there becomes
// the hover. True when it changed.
bool View3dMouseMove(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight);
// The hover as the status bar's last part names it (" Linedef 12"), blank
// for none.
std::string View3dHoverText();

// The status bar's part 0 in 3D: the mode and what was picked.
std::string View3dPickText();
// The camera's place and angle, for part 1.
std::string View3dCameraText();
