// The thing type table: every Thing refers to one of its rows by typeIndex.
#pragma once

#include <cstdint>

struct ThingType {
    int32_t type;            // the game's thing type number
    const char* spriteName;  // picture lump of the IWAD, "" for none
    const char* name;
    int32_t category;  // row of the category table; -1 for the unknown type, in no menu
    int32_t radius;    // map units; 0 for the spots, which the game neither draws nor blocks
    bool blocks;       // other things cannot pass through it (the game's MF_SOLID)
    int32_t speed;     // map units a monster's step covers; 0 for the rest, players too
};

constexpr int kNumThingTypes = 124;
// The row of a level's thing of a type the game lacks: such a thing keeps
// its own number in Thing::type, written back unchanged.
constexpr int kUnknownThingRow = 123;
constexpr int kNumThingCategories = 10;

extern const ThingType thingTypes[kNumThingTypes];
extern const char* const thingCategoryNames[kNumThingCategories];
// Cell of the 8 by 8 thing icon atlas for categories 0 to 8; category 9 has none.
extern const int32_t thingCategoryIconCells[kNumThingCategories - 1];

// What the game's intermission counts a thing as: the MF_COUNTKILL and
// MF_COUNTITEM flags of its mobjinfo row (DOOM II v1.9, info.c), for any
// thing type number; kNone for the others and for numbers the game lacks.
enum class ThingTally { kNone, kKill, kItem };
ThingTally ThingTallyOf(int32_t type);

// The row of a thing type number; kUnknownThingRow for a number the game lacks.
int ThingTypeRow(int32_t type);

// How DOOM II v1.9 spawns a level's things (P_SpawnMapThing in p_mobj.c,
// G_DeathMatchSpawnPlayer in g_game.c): a thing appears on the skills whose
// bits its flags set, and in a single-player game not when it is for
// netgames only; the player starts and the deathmatch starts are used
// whatever their flags, and of the deathmatch starts the game keeps the
// first ten and needs four.
constexpr int32_t kThingSkillBits = 1 | 2 | 4;
constexpr int32_t kThingNetgameOnly = 16;
constexpr int32_t kDeathmatchStartType = 11;
constexpr int kDeathmatchStartsKept = 10;
constexpr int kDeathmatchStartsNeeded = 4;
// How far things move in one go: a player at most half of MAXMOVE (p_local.h;
// p_mobj.c splits a longer move in two); a monster its speed, along each
// axis 47000/65536 of it on the diagonals (xspeed and yspeed in p_enemy.c).
constexpr double kPlayerStep = 15;
constexpr double kMonsterDiagonalStep = 47000.0 / 65536.0;
