// The thing type table: every Thing refers to one of its rows by typeIndex.
#pragma once

#include <cstdint>

struct ThingType {
    int32_t type;            // the game's thing type number
    const char* spriteName;  // picture lump of the IWAD, "" for none
    const char* name;
    int32_t category;  // row of the category table
    int32_t radius;    // map units; 0 for the icon-less spots
};

constexpr int kNumThingTypes = 121;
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
