// Play from here: the game started with player 1 at a chosen place, facing
// a chosen way, on a copy of the map built into a temporary PWAD. The
// user's map, its modified flag, its undo history and its PWAD stay as
// they are.
#pragma once

#include <cstdint>
#include <string>

struct ViewCamera;

// The facing the game gives a thing of this angle in degrees, nearest to
// it: the game turns a thing to a multiple of 45 degrees (P_SpawnPlayer:
// ANG45 * (angle / 45)). Between 0 and 315.
int32_t NearestGameAngle(int32_t angleDegrees);

// The bytes of a built PWAD with player 1's start at (x, y) facing angle
// (degrees): the last player 1 start of its level moved, since the game
// puts the player at the last one, or a start added when there is none.
// Every other lump and thing stays. False when the bytes are no WAD or
// hold no THINGS lump.
bool MovePlayerStart(std::string& wad, int32_t x, int32_t y, int32_t angleDegrees);

// Builds the current map in memory, moves player 1's start to (x, y) (map
// units, rounded) facing NearestGameAngle(angle), writes that PWAD to the
// temporary folder and plays it as the play command does (skill and play
// options), removing it when the game has ended. A place outside every
// sector is refused with a message, as are the map's errors when the
// settings say so. False when no game was started (nothing is done while
// a build or a game runs).
bool PlayFromHere(float x, float y, int32_t angleDegrees);
// The same from a camera of the 3D view: its place and facing.
bool PlayFromCamera(const ViewCamera& camera);

// The command: from where the mouse was last seen over the map view,
// facing as the last player 1 start of the map does (north without one).
void PlayHereCommand();
