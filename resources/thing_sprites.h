// What the game draws for a thing: the sprite frame of its type's spawn
// state (the game's info.c tables), and the sprite lumps of the IWAD by
// frame and rotation (as the game's R_InitSprites sorts them).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct WadFile;

// The frame a thing of a type shows from its first tic.
struct ThingSpawnFrame {
    char sprite[5];   // four letters, e.g. "TROO"
    uint8_t frame;    // 0 = 'A'
    bool fullBright;  // drawn at full light (FF_FULLBRIGHT)
    bool shadow;      // drawn with the fuzz effect (MF_SHADOW)
    bool hangs;       // placed at the ceiling (MF_SPAWNCEILING)
};
// Null for a type the game does not spawn, or spawns unseen (a thing
// outside every sector's list: teleport destinations, the boss's targets
// and spawner); the player starts show the player.
const ThingSpawnFrame* SpawnFrameForType(int32_t type);

// A sprite frame's eight views, seen from the front (0) round to 7 counter-
// clockwise in 45 degree steps, as the game picks them; a frame with one
// view for all angles has the same picture in all eight.
struct SpriteFrameViews {
    const std::string* pictures[8] = {};  // picture lump bytes; null when the IWAD lacks it
    bool flipped[8] = {};                 // drawn mirrored
};
// The views of frame (0 = 'A') of sprite (four letters) among the IWAD's
// sprite lumps (between S_START and S_END), or null when it has none.
const SpriteFrameViews* FindSpriteFrame(const char* sprite, int32_t frame);

// The sprite frames of an IWAD, sorted once; LoadIwad keeps them in the
// catalogue, where FindSpriteFrame looks.
struct SpriteTable;
// Sorts the sprite lumps of wad (the file's bytes still held) by name,
// frame and rotation. What the game would stop on (a frame with two
// pictures for one view, missing views or frames, a name that is not a
// frame and rotation) is listed in damage; the rest is kept.
std::shared_ptr<const SpriteTable> SortSpriteLumps(const WadFile& wad, std::vector<std::string>& damage);
