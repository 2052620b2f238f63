// A level's things are all kept when it is imported: a type the game lacks
// too, with its number, through the PWAD, the map file and the Thing Edit
// dialog; the new types are in the thing menu; and Freedoom's levels lose
// no thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "dialogs/thing_form.h"
#include "model/editing.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_import.h"
#include "nodes/build.h"
#include "resources/game_tables.h"
#include "resources/images.h"
#include "resources/thing_types.h"
#include "resources/wad_file.h"
#include "tests/test_support.h"

namespace {

class ThingImportTest : public EditorTest {};

constexpr std::size_t kThingBytes = 10;  // x, y, angle, type, flags: 16 bits each

// The types of a built level's THINGS, in order.
std::vector<int32_t> PwadThingTypes(const std::string& pwad) {
    WadFile wad;
    std::string error;
    EXPECT_TRUE(ParseWad(pwad, wad, error)) << error;
    const std::string lump = LumpBytes(wad, FindLump(wad, "THINGS"));
    std::vector<int32_t> types;
    for (std::size_t at = 0; at + kThingBytes <= lump.size(); at += kThingBytes) types.push_back(ReadI16(lump, at + 6));
    return types;
}

std::vector<std::pair<int32_t, int32_t>> TypesAndRows() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Thing* t = things; t; t = t->next) out.push_back({t->type, t->typeIndex});
    return out;
}

TEST_F(ThingImportTest, AThingOfATypeTheGameLacksKeepsItsNumberThroughPwadMapFileAndDialog) {
    RunScript(
        "grid 0\nsector 0 0 0 256 256 256 256 0\nthing 0 128 128\nthing 0 64 64\nthing 0 64 192\n"
        "thing 0 192 64\nthing 0 192 192");
    std::string pwad;
    BuildStats stats{};
    ASSERT_TRUE(BuildPwad({}, pwad, stats));
    Messages();  // the build's note on a level of one convex sector
    // The level as another editor may have written it: types 12 and 23,
    // which the game has, and 9999 and -7, which it lacks.
    const std::vector<int32_t> types = {1, 12, 23, 9999, -7};
    WadFile wad;
    std::string error;
    ASSERT_TRUE(ParseWad(pwad, wad, error)) << error;
    const WadLump& lump = wad.lumps[FindLump(wad, "THINGS")];
    ASSERT_EQ(lump.size, types.size() * kThingBytes);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::size_t at = lump.offset + i * kThingBytes + 6;
        pwad[at] = static_cast<char>(types[i] & 0xFF);
        pwad[at + 1] = static_cast<char>((types[i] >> 8) & 0xFF);
    }
    ASSERT_TRUE(ParseWad(pwad, wad, error)) << error;
    ASSERT_TRUE(ImportMap(wad, "MAP01", error)) << error;
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {1, 0}, {12, 121}, {23, 122}, {9999, kUnknownThingRow}, {-7, kUnknownThingRow}};
    EXPECT_EQ(TypesAndRows(), expected);
    EXPECT_STREQ(thingTypes[121].name, "Bloody mess");
    EXPECT_STREQ(thingTypes[122].name, "Dead lost soul");

    // Built again: THINGS as it was read.
    std::string rebuilt;
    ASSERT_TRUE(BuildPwad({}, rebuilt, stats));
    Messages();
    EXPECT_EQ(PwadThingTypes(rebuilt), types);

    // Through the map file's bytes.
    const std::string saved = EncodeMapFile();
    ClearMap();
    ASSERT_TRUE(RestoreMapBytes(saved));
    EXPECT_EQ(TypesAndRows(), expected);

    // The dialog shows the number; OK with another angle keeps type and row.
    Thing* unknown = things->next->next->next;
    ThingForm form = LoadThingForm(*unknown);
    EXPECT_EQ(ThingTypeText(form), "Unknown type (9999)");
    form.angle = 2;
    ApplyThingForm(form, *unknown);
    EXPECT_EQ(unknown->angle, 90);
    EXPECT_EQ(TypesAndRows(), expected);
    // Two unknown things of different numbers share no type: the dialog
    // leaves each its own.
    std::vector<Thing*> both = {unknown, unknown->next};
    form = LoadThingForm(both);
    EXPECT_EQ(form.row, -1);
    form.angle = 4;
    ApplyThingForm(form, both);
    EXPECT_EQ(TypesAndRows(), expected);
    // A known thing given the unknown row keeps its type: that row has no number to give.
    form = LoadThingForm(*things);
    form.row = kUnknownThingRow;
    ApplyThingForm(form, *things);
    EXPECT_EQ(TypesAndRows(), expected);
    // Choosing a type from the menu writes it.
    form = LoadThingForm(*unknown);
    form.row = 121;
    ApplyThingForm(form, *unknown);
    EXPECT_EQ(unknown->type, 12);
    EXPECT_EQ(unknown->typeIndex, 121);

    // A new thing cannot be of the unknown type.
    const int32_t before = numthings;
    PlaceThing(100, 100, kUnknownThingRow);
    EXPECT_EQ(numthings, before);
    EXPECT_EQ(Messages(), std::vector<std::string>{"PlaceThing: 種類 123 がありません"});
}

TEST_F(ThingImportTest, TheMenuOffersTheNewTypesAndNotTheUnknownOne) {
    const auto categories = ThingTypesByCategory();
    std::vector<int32_t> corpses, all;
    for (const PicturedThingType& item : categories[8]) corpses.push_back(item.row);
    for (const auto& category : categories) {
        for (const PicturedThingType& item : category) all.push_back(item.row);
    }
    ASSERT_GE(corpses.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(corpses.end() - 2, corpses.end()), (std::vector<int32_t>{121, 122}));
    EXPECT_EQ(std::count(all.begin(), all.end(), kUnknownThingRow), 0);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kNumThingTypes - 1));
}

TEST_F(ThingImportTest, FreedoomsLevelsKeepEveryThingWithItsType) {
    // Two things of a type the game lacks, on no skill (the game never
    // reaches them); every other thing is of a type the table has.
    const std::vector<std::string> expectedUnknown = {"MAP13 thing 252 type 32000", "MAP24 thing 109 type 32000"};
    std::vector<std::string> unknown;
    WadFile iwad;
    std::string error;
    if (!ReadWad("/usr/share/games/doom/freedoom2.wad", iwad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    for (int slot = 1; slot <= 32; ++slot) {
        const std::string marker = MapLumpName(slot);
        SCOPED_TRACE(marker);
        const int at = FindLump(iwad, marker);
        ASSERT_GE(at, 0);
        const int lump = FindLump(iwad, "THINGS", at);
        ASSERT_GE(lump, 0);
        const std::string records = LumpBytes(iwad, lump);
        ASSERT_TRUE(ImportMap(iwad, marker, error)) << error;
        ASSERT_EQ(static_cast<std::size_t>(numthings) * kThingBytes, records.size());
        int number = 0;
        for (const Thing* t = things; t; t = t->next, ++number) {
            EXPECT_EQ(t->type, ReadI16(records, number * kThingBytes + 6));
            if (t->typeIndex == kUnknownThingRow) {
                unknown.push_back(marker + " thing " + std::to_string(number) + " type " + std::to_string(t->type));
            }
        }
        Messages();
    }
    EXPECT_EQ(unknown, expectedUnknown);
}

}  // namespace
