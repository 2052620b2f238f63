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
