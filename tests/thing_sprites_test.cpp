// The thing types' spawn frames against the game's own list of thing types,
// and the sprite lumps sorted by frame and view on a tiny IWAD and Freedoom.
#include "resources/thing_sprites.h"

#include <fstream>
#include <sstream>

#include "resources/catalogue.h"
#include "resources/images.h"
#include "resources/thing_types.h"
#include "tests/test_support.h"

namespace {

class ThingSpritesTest : public EditorTest {};

// The type number and flags of each row of the game's thing type list.
std::vector<std::pair<int32_t, std::string>> GameThingTypes() {
    std::ifstream in(std::string(KELDRA_TEST_DATA) + "/game_thing_types.tsv");
    EXPECT_TRUE(in);
    std::vector<std::pair<int32_t, std::string>> types;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string type, row, radius, height, speed, flags;
        std::getline(fields, type, '\t');
        std::getline(fields, row, '\t');
        std::getline(fields, radius, '\t');
        std::getline(fields, height, '\t');
        std::getline(fields, speed, '\t');
        std::getline(fields, flags, '\t');
        types.emplace_back(std::stoi(type), flags);
    }
    return types;
}

TEST(ThingSprites, EveryTypeTheGameSpawnsInASectorHasAFrame) {
    const auto types = GameThingTypes();
    ASSERT_GT(types.size(), 100u);
    std::vector<int32_t> listed;
    for (const auto& [type, flags] : types) {
        listed.push_back(type);
        const ThingSpawnFrame* frame = SpawnFrameForType(type);
        // Deathmatch starts are only remembered; MF_NOSECTOR things are in
        // no sector's list, and the renderer draws from those lists.
        if (type == 11 || flags.find("MF_NOSECTOR") != std::string::npos) {
            EXPECT_EQ(frame, nullptr) << type;
            continue;
        }
        ASSERT_NE(frame, nullptr) << type;
        EXPECT_EQ(std::string(frame->sprite).size(), 4u) << type;
        EXPECT_EQ(frame->shadow, flags.find("MF_SHADOW") != std::string::npos) << type;
        EXPECT_EQ(frame->hangs, flags.find("MF_SPAWNCEILING") != std::string::npos) << type;
    }
    // Numbers the game does not know, between and beside those it does.
    for (const int32_t type : {0, -1, 90, 2000, 2009, 2016, 2027, 3000, 3007, 32767, -32768, 70000}) {
        EXPECT_EQ(std::find(listed.begin(), listed.end(), type), listed.end()) << type;
        EXPECT_EQ(SpawnFrameForType(type), nullptr) << type;
    }
}

TEST(ThingSprites, SpawnStatesGiveSpriteFrameAndLight) {
    // From info.c's states[]: the corpses show a late frame of the death,
    // the lights are full bright, the hanging bodies hang.
    struct Case {
        int32_t type;
        const char* sprite;
        char frame;
        bool fullBright, shadow, hangs;
    };
    const Case cases[] = {
        {1, "PLAY", 'A', false, false, false},    {4, "PLAY", 'A', false, false, false},
        {3001, "TROO", 'A', false, false, false}, {58, "SARG", 'A', false, true, false},
        {3006, "SKUL", 'A', true, false, false},  {10, "PLAY", 'W', false, false, false},
        {15, "PLAY", 'N', false, false, false},   {20, "TROO", 'M', false, false, false},
        {23, "SKUL", 'K', false, false, false},   {2013, "SOUL", 'A', true, false, false},
        {2035, "BAR1", 'A', false, false, false}, {34, "CAND", 'A', true, false, false},
        {49, "GOR1", 'A', false, false, true},    {63, "GOR1", 'A', false, false, true},
        {72, "KEEN", 'A', false, false, true},    {88, "BBRN", 'A', false, false, false},
        {2022, "PINV", 'A', true, false, false},  {2024, "PINS", 'A', true, false, false},
    };
    for (const Case& c : cases) {
        const ThingSpawnFrame* frame = SpawnFrameForType(c.type);
        ASSERT_NE(frame, nullptr) << c.type;
        EXPECT_STREQ(frame->sprite, c.sprite) << c.type;
        EXPECT_EQ(frame->frame, c.frame - 'A') << c.type;
        EXPECT_EQ(frame->fullBright, c.fullBright) << c.type;
        EXPECT_EQ(frame->shadow, c.shadow) << c.type;
        EXPECT_EQ(frame->hangs, c.hangs) << c.type;
    }
}

// An IWAD the catalogue loads, with these lumps after its art.
std::string IwadWithSprites(const std::vector<TestLump>& sprites) {
    std::string pnames, texture1;
    AppendU32(pnames, 0);
    AppendU32(texture1, 0);
    std::vector<TestLump> lumps = {{"PLAYPAL", std::string(768, '\0')}, {"PNAMES", pnames}, {"TEXTURE1", texture1}};
    lumps.insert(lumps.end(), sprites.begin(), sprites.end());
    return WadBytes("IWAD", lumps);
}

// What a frame's eight views show, as "picture/picture!..." with ! for mirrored
// and - for a missing view; "" when there is no frame.
std::string Views(const char* sprite, int32_t frame) {
    const SpriteFrameViews* views = FindSpriteFrame(sprite, frame);
    if (!views) return "";
    std::string text;
    for (int r = 0; r < 8; ++r) {
        if (r) text += ' ';
        text += views->pictures[r] ? *views->pictures[r] : "-";
        if (views->flipped[r]) text += '!';
    }
    return text;
}

TEST_F(ThingSpritesTest, LumpsAreSortedByFrameAndView) {
    ASSERT_EQ(LoadIwad(IwadWithSprites({
                  {"OUTSA0", "out"},  // before the markers: not a sprite
                  {"S_START", ""},
                  {"ROUNA1", "a1"},
                  {"ROUNA2A8", "a2"},
                  {"ROUNA3A7", "a3"},
                  {"ROUNA4A6", "a4"},
                  {"ROUNA5", "a5"},
                  {"ROUNB0", "b"},
                  {"ROUNC1D1", "c1"},  // frame D is frame C seen mirrored
                  {"ROUNC2D8", "c2"},
                  {"ROUNC3D7", "c3"},
                  {"ROUNC4D6", "c4"},
                  {"ROUNC5D5", "c5"},
                  {"ROUNC6D4", "c6"},
                  {"ROUNC7D3", "c7"},
                  {"ROUNC8D2", "c8"},
                  {"lowrA0", "low"},  // the sprite's letters in any case
                  {"S_END", ""},
              })),
              1);
    EXPECT_EQ(catalogue.damage, std::vector<std::string>{});
    EXPECT_EQ(Views("ROUN", 0), "a1 a2 a3 a4 a5 a4! a3! a2!");
    EXPECT_EQ(Views("ROUN", 1), "b b b b b b b b");
    EXPECT_EQ(Views("ROUN", 2), "c1 c2 c3 c4 c5 c6 c7 c8");
    EXPECT_EQ(Views("ROUN", 3), "c1! c8! c7! c6! c5! c4! c3! c2!");
    EXPECT_EQ(Views("roun", 2), Views("ROUN", 2));
    EXPECT_EQ(Views("LOWR", 0), "low low low low low low low low");
    EXPECT_EQ(Views("ROUN", 4), "");
    EXPECT_EQ(Views("ROUN", -1), "");
    EXPECT_EQ(Views("OUTS", 0), "");
    EXPECT_EQ(Views("ROU", 0), "");
    EXPECT_EQ(Views("NONE", 0), "");
}

TEST_F(ThingSpritesTest, WhatTheGameStopsOnIsListedAndTheRestKept) {
    ASSERT_EQ(LoadIwad(IwadWithSprites({
                  {"S_START", ""},   {"HOLEA0", "a"},   // frame B missing between A and C
                  {"HOLEC0", "c"},   {"MISSA1", "m1"},  // views 3 to 8 missing
                  {"MISSA2", "m2"},  {"MIXDA0", "x0"},  // one picture for all views, then one view
                  {"MIXDA1", "x1"},  {"MIXDB1", "y1"},  // the other way round
                  {"MIXDB0", "y0"},  {"TWICA0", "t"},   // all views twice
                  {"TWICA0", "u"},   {"SAMEA1", "s1"},  // view 2 twice: the first is kept
                  {"SAMEA2", "s2"},  {"SAMEA3A2", "s3"},  {"SHRT", "short"}, {"BADRA9", "nine"},
                  {"BADF^1", "far"}, {"BADSA1B", "half"}, {"S_END", ""},
              })),
              1);
    const std::vector<std::string> expected = {
        "スプライト MIXD のフレーム A に全方向の絵と方向ごとの絵が両方あります",
        "スプライト MIXD のフレーム B に全方向の絵と方向ごとの絵が両方あります",
        "スプライト TWIC のフレーム A に全方向の絵が二つあります",
        "スプライト SAME のフレーム A の方向 2 に絵が二つあります",
        "スプライトの lump SHRT の名前がフレームと方向を表していません",
        "スプライトの lump BADRA9 の名前がフレームと方向を表していません",
        "スプライトの lump BADF^1 の名前がフレームと方向を表していません",
        "スプライトの lump BADSA1B の名前がフレームと方向を表していません",
        "スプライト HOLE のフレーム B がありません",
        "スプライト MISS のフレーム A に欠けた方向があります",
        "スプライト MIXD のフレーム B に欠けた方向があります",
        "スプライト SAME のフレーム A に欠けた方向があります",
        "スプライト BADS のフレーム A に欠けた方向があります",
    };
    EXPECT_EQ(catalogue.damage, expected);
    EXPECT_EQ(Views("HOLE", 0), "a a a a a a a a");
    EXPECT_EQ(Views("HOLE", 1), "");
    EXPECT_EQ(Views("HOLE", 2), "c c c c c c c c");
    EXPECT_EQ(Views("MISS", 0), "m1 m2 - - - - - -");
    EXPECT_EQ(Views("MIXD", 0), "x0 x0 x0 x0 x0 x0 x0 x0");
    EXPECT_EQ(Views("MIXD", 1), "y1 - - - - - - -");
    EXPECT_EQ(Views("TWIC", 0), "t t t t t t t t");
    EXPECT_EQ(Views("SAME", 0), "s1 s2 s3 - - - - -");
    // The first frame and view of a name cut short are still installed.
    EXPECT_EQ(Views("BADS", 0), "half - - - - - - -");
    EXPECT_EQ(Views("BADR", 0), "");
}

TEST_F(ThingSpritesTest, FreedoomHasEveryViewOfEverySpawnFrame) {
    if (LoadIwadFile("/usr/share/games/doom/freedoom2.wad") != 1) GTEST_SKIP() << "freedoom2.wad is not installed";
    for (const std::string& text : catalogue.damage) EXPECT_EQ(text.find("スプライト"), std::string::npos) << text;
    for (int row = 0; row < kUnknownThingRow; ++row) {
        const ThingSpawnFrame* spawn = SpawnFrameForType(thingTypes[row].type);
        if (!spawn) continue;
        const SpriteFrameViews* views = FindSpriteFrame(spawn->sprite, spawn->frame);
        ASSERT_NE(views, nullptr) << thingTypes[row].type;
        for (int r = 0; r < 8; ++r) {
            ASSERT_NE(views->pictures[r], nullptr) << thingTypes[row].type << " view " << r;
            EXPECT_GT(PictureToBitmap(*views->pictures[r]).width, 0) << thingTypes[row].type << " view " << r;
        }
    }
    // The imp's front is its own; its views 2 to 4 are seen mirrored from 8 to 6.
    WadFile wad;
    std::string error;
    ASSERT_TRUE(ReadWad("/usr/share/games/doom/freedoom2.wad", wad, error));
    const SpriteFrameViews* imp = FindSpriteFrame("TROO", 0);
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(*imp->pictures[0], LumpBytes(wad, FindLump(wad, "TROOA1")));
    EXPECT_EQ(*imp->pictures[2], LumpBytes(wad, FindLump(wad, "TROOA3A7")));
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(imp->pictures[r], imp->pictures[8 - r]) << r;
        EXPECT_FALSE(imp->flipped[r]) << r;
        EXPECT_TRUE(imp->flipped[8 - r]) << r;
    }
    const SpriteFrameViews* barrel = FindSpriteFrame("BAR1", 0);
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(*barrel->pictures[5], LumpBytes(wad, FindLump(wad, "BAR1A0")));
}

}  // namespace
