// Missing, unknown, medusa and tutti-frutti textures and unknown flats:
// found on two small rooms made one fault each, against a small IWAD whose
// textures have the heights and patches that matter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/names.h"
#include "model/map.h"
#include "resources/catalogue.h"
#include "tests/check_support.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

struct ArtTexture {
    const char* name;
    int width, height;
    std::vector<std::pair<int, int>> patches;  // patch number, x origin
};

// Patch 0 is 64 wide and 128 high, patch 1 32 wide and 16 high. The first
// texture is the one the game draws as nothing.
std::string TextureIwad() {
    const std::vector<ArtTexture> textures = {
        {"AASHITTY", 64, 128, {{0, 0}}},
        {"GRAY1", 64, 128, {{0, 0}}},
        {"STEP", 32, 16, {{1, 0}}},
        {"SHORT72", 64, 72, {{0, 0}}},
        {"SIDEBY", 128, 128, {{0, 0}, {0, 64}}},  // two patches, no column shared
        {"OVERLAP", 64, 128, {{0, 0}, {1, 16}}},  // columns 16 to 47 under both
    };
    std::string pnames;
    AppendU32(pnames, 2);
    pnames += Name8("WALL") + Name8("STEPP");
    std::string texture1;
    AppendU32(texture1, static_cast<uint32_t>(textures.size()));
    std::string records;
    for (const ArtTexture& t : textures) {
        AppendU32(texture1, static_cast<uint32_t>(4 + 4 * textures.size() + records.size()));
        records += Name8(t.name);
        AppendU32(records, 0);
        AppendU16(records, t.width);
        AppendU16(records, t.height);
        AppendU32(records, 0);
        AppendU16(records, static_cast<int>(t.patches.size()));
        for (const auto& [patch, x] : t.patches) {
            for (int v : {x, 0, patch, 1, 0}) AppendU16(records, v);
        }
    }
    texture1 += records;
    const auto picture = [](int width, int height) {
        return PictureLump(width, height,
                           std::vector<std::vector<Post>>(width, {{0, std::vector<uint8_t>(height, 7)}}));
    };
    std::vector<TestLump> lumps = {
        {"PLAYPAL", std::string(768, '\0')}, {"PNAMES", pnames},     {"WALL", picture(64, 128)},
        {"STEPP", picture(32, 16)},          {"TEXTURE1", texture1}, {"F_START", ""}};
    for (const char* flat : {"FLOOR1_1", "FLAT18", "F_SKY1"}) lumps.push_back({flat, std::string(4096, '\1')});
    lumps.push_back({"F_END", ""});
    return WadBytes("IWAD", lumps);
}

class TextureChecksTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_EQ(LoadIwad(TextureIwad()), 1);
    }
    void TearDown() override {
        catalogue = Catalogue{};
        EditorTest::TearDown();
    }
};

CheckOptions WithArt() {
    CheckOptions options;
    options.art = &catalogue;
    options.limits = false;
    return options;
}

// Room A (sector 0) from x 0 to 256 and room B (sector 1) from 256 to 512,
// both 0 to 128 high, sharing the wall at x 256.
void DrawTwoRooms() {
    DrawCleanLevel();
    RunScript("sector 256 0 256 256 512 256 512 0\n");
}
Sector* RoomA() { return SectorForNum(0); }
Sector* RoomB() { return SectorForNum(1); }
Linedef* SharedWall() { return LinedefBetween(256, 0, 256, 256); }
Linedef* WestWall() { return LinedefBetween(0, 0, 0, 256); }
Sidedef& SideIn(Linedef* l, const Sector* s) { return l->right.sector == s ? l->right : l->left; }
std::vector<std::string> Found(const Linedef* l) { return {"linedef " + std::to_string(LinedefNumForPtr(l))}; }
const std::vector<std::string> kSilent;

struct TextureCase {
    const char* name;
    std::function<std::vector<std::string>()> fault;  // done to the two rooms; the objects it must give
    const char* check;                                // the one check that finds it
};

TEST_F(TextureChecksTest, EachFaultIsFoundOnItsObjectAndNothingElseIs) {
    const std::vector<TextureCase> cases = {
        // Walls the renderer leaves undrawn.
        {"a one-sided wall without a middle",
         [] {
             SetName(WestWall()->right.middle, "-");
             return Found(WestWall());
         },
         "missing-texture"},
        {"a one-sided wall with the first texture, drawn as nothing",
         [] {
             SetName(WestWall()->right.middle, "aashitty");
             return Found(WestWall());
         },
         "missing-texture"},
        {"a step up into B with no lower on A's side",
         [] {
             RoomB()->floorHeight = 32;
             return Found(SharedWall());
         },
         "missing-texture"},
        {"a lower ceiling in B with no upper on A's side",
         [] {
             RoomB()->ceilingHeight = 96;
             return Found(SharedWall());
         },
         "missing-texture"},
        {"a sky over A alone still needs the upper down to B's ceiling",
         [] {
             SetName(RoomA()->ceilingFlat, "F_SKY1");
             RoomB()->ceilingHeight = 96;
             return Found(SharedWall());
         },
         "missing-texture"},
        {"a sky on both sides needs no upper",
         [] {
             SetName(RoomA()->ceilingFlat, "F_SKY1");
             SetName(RoomB()->ceilingFlat, "f_sky1");
             RoomB()->ceilingHeight = 96;
             return kSilent;
         },
         ""},
        {"the side looking down a step needs no lower",
         [] {
             RoomB()->floorHeight = 32;
             SetName(SideIn(SharedWall(), RoomA()).lower, "GRAY1");
             return kSilent;
         },
         ""},
        {"a closed door needs an upper on the room's side only",
         [] {
             RoomB()->ceilingHeight = 0;
             SetName(SideIn(SharedWall(), RoomA()).upper, "GRAY1");
             return kSilent;
         },
         ""},
        {"a pit inside A with one of its lowers left out",
         [] {
             RunScript("sector 64 64 64 128 128 128 128 64\n");
             SectorForNum(2)->floorHeight = -32;
             for (Linedef* l : {LinedefBetween(64, 64, 64, 128), LinedefBetween(64, 128, 128, 128),
                                LinedefBetween(128, 128, 128, 64)})
                 SetName(SideIn(l, SectorForNum(2)).lower, "GRAY1");
             return Found(LinedefBetween(128, 64, 64, 64));
         },
         "missing-texture"},
        {"a pit inside A with all its lowers left out: a fake floor",
         [] {
             RunScript("sector 64 64 64 128 128 128 128 64\n");
             SectorForNum(2)->floorHeight = -32;
             return kSilent;
         },
         ""},
        {"a sector too low to stand in that never moves is not looked into",
         [] {
             RoomB()->floorHeight = 100;
             SetName(SideIn(SharedWall(), RoomA()).lower, "GRAY1");
             SetName(SideIn(SharedWall(), RoomA()).upper, "-");
             RoomB()->ceilingHeight = 140;
             SetName(SideIn(SharedWall(), RoomB()).upper, "-");
             for (Linedef* l = linedefs; l; l = l->next) {
                 if (l->right.sector == RoomB() && !l->left.sector) SetName(l->right.middle, "-");
             }
             return kSilent;
         },
         ""},
        {"the same low sector opened by a door",
         [] {
             RoomB()->floorHeight = 100;
             SetName(SideIn(SharedWall(), RoomA()).lower, "GRAY1");
             RoomB()->ceilingHeight = 140;
             SharedWall()->special = 1;
             return Found(SharedWall());
         },
         "missing-texture"},
        // Names the game stops on, drawn or not.
        {"an undrawn upper naming a texture the game lacks",
         [] {
             SetName(WestWall()->right.upper, "NOSUCH");
             return Found(WestWall());
         },
         "unknown-texture"},
        {"an empty name, which the game does not take for no texture",
         [] {
             SetName(WestWall()->right.lower, "");
             return Found(WestWall());
         },
         "unknown-texture"},
        {"a two-sided middle naming a texture the game lacks",
         [] {
             SetName(SideIn(SharedWall(), RoomB()).middle, "NOSUCH");
             return Found(SharedWall());
         },
         "unknown-texture"},
        {"texture and flat names in any letter case",
         [] {
             SetName(WestWall()->right.middle, "gray1");
             SetName(RoomA()->floorFlat, "floor1_1");
             return kSilent;
         },
         ""},
        {"a floor flat the game lacks",
         [] {
             SetName(RoomA()->floorFlat, "NOFLAT");
             return std::vector<std::string>{"sector 0"};
         },
         "unknown-flat"},
        {"the no-texture mark as a ceiling flat",
         [] {
             SetName(RoomB()->ceilingFlat, "-");
             return std::vector<std::string>{"sector 1"};
         },
         "unknown-flat"},
        // Masked middles with columns the game builds as composites.
        {"overlapping patches on a two-sided middle",
         [] {
             SetName(SideIn(SharedWall(), RoomA()).middle, "OVERLAP");
             return Found(SharedWall());
         },
         "medusa"},
        {"two patches side by side on a two-sided middle",
         [] {
             SetName(SideIn(SharedWall(), RoomA()).middle, "SIDEBY");
             return kSilent;
         },
         ""},
        {"overlapping patches on a one-sided wall",
         [] {
             SetName(WestWall()->right.middle, "OVERLAP");
             return kSilent;
         },
         ""},
        // Solid walls reaching rows past a texture shorter than 128.
        {"a 16-high texture on a 128-high one-sided wall",
         [] {
             SetName(WestWall()->right.middle, "STEP");
             return Found(WestWall());
         },
         "tutti-frutti"},
        {"a 72-high texture on a 72-high one-sided wall",
         [] {
             RoomA()->ceilingHeight = 72;
             SetName(SideIn(SharedWall(), RoomB()).upper, "GRAY1");
             SetName(WestWall()->right.middle, "SHORT72");
             return kSilent;
         },
         ""},
        {"a 72-high texture repeated on a 128-high one-sided wall",
         [] {
             SetName(WestWall()->right.middle, "SHORT72");
             return Found(WestWall());
         },
         "tutti-frutti"},
        {"a 72-high texture pegged to the floor of a 72-high wall",
         [] {
             RoomA()->ceilingHeight = 72;
             SetName(SideIn(SharedWall(), RoomB()).upper, "GRAY1");
             SetName(WestWall()->right.middle, "SHORT72");
             WestWall()->flags |= 16;
             return kSilent;
         },
         ""},
        {"a 16-high lower on a 16-high step",
         [] {
             RoomB()->floorHeight = 16;
             SetName(SideIn(SharedWall(), RoomA()).lower, "STEP");
             return kSilent;
         },
         ""},
        {"a 16-high lower on a 24-high step",
         [] {
             RoomB()->floorHeight = 24;
             SetName(SideIn(SharedWall(), RoomA()).lower, "STEP");
             return Found(SharedWall());
         },
         "tutti-frutti"},
        {"a 16-high lower moved down by its y offset",
         [] {
             RoomB()->floorHeight = 16;
             SetName(SideIn(SharedWall(), RoomA()).lower, "STEP");
             SideIn(SharedWall(), RoomA()).yOffset = 8;
             return Found(SharedWall());
         },
         "tutti-frutti"},
        {"a y offset of 128 comes round to the same rows",
         [] {
             RoomB()->floorHeight = 16;
             SetName(SideIn(SharedWall(), RoomA()).lower, "STEP");
             SideIn(SharedWall(), RoomA()).yOffset = -128;
             return kSilent;
         },
         ""},
        {"an unpegged lower takes its rows from the ceiling",
         [] {
             RoomB()->floorHeight = 16;
             RoomB()->ceilingHeight = 32;
             SetName(SideIn(SharedWall(), RoomA()).upper, "GRAY1");
             SetName(SideIn(SharedWall(), RoomA()).lower, "STEP");
             SideIn(SharedWall(), RoomA()).yOffset = -16;
             SharedWall()->flags |= 16;
             return Found(SharedWall());
         },
         "tutti-frutti"},
        {"under a sky on both sides an unpegged lower takes its rows from the lower ceiling",
         [] {
             SetName(RoomA()->ceilingFlat, "F_SKY1");
             SetName(RoomB()->ceilingFlat, "F_SKY1");
             RoomB()->floorHeight = 16;
             RoomB()->ceilingHeight = 32;
             SetName(SideIn(SharedWall(), RoomA()).lower, "STEP");
             SideIn(SharedWall(), RoomA()).yOffset = -16;
             SharedWall()->flags |= 16;
             return kSilent;
         },
         ""},
        {"an upper pegged to the lower ceiling below it",
         [] {
             RoomB()->ceilingHeight = 112;
             SetName(SideIn(SharedWall(), RoomA()).upper, "STEP");
             return kSilent;
         },
         ""},
        {"a pegged upper 24 high",
         [] {
             RoomB()->ceilingHeight = 104;
             SetName(SideIn(SharedWall(), RoomA()).upper, "STEP");
             return Found(SharedWall());
         },
         "tutti-frutti"},
        {"an unpegged upper moved down by its y offset",
         [] {
             RoomB()->ceilingHeight = 112;
             SetName(SideIn(SharedWall(), RoomA()).upper, "SHORT72");
             SideIn(SharedWall(), RoomA()).yOffset = 60;
             SharedWall()->flags |= 8;
             return Found(SharedWall());
         },
         "tutti-frutti"},
    };
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMapState();
        DrawTwoRooms();
        ASSERT_EQ(FindingLines(CheckMap(WithArt())), std::vector<std::string>{});
        const std::vector<std::string> objects = c.fault();
        const std::vector<Finding> findings = CheckMap(WithArt());
        if (objects.empty()) {
            EXPECT_EQ(FindingLines(findings), std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(ObjectsFoundBy(findings, c.check), objects);
        for (const Finding& f : findings) {
            EXPECT_EQ(f.check, c.check) << FindingLine(f);
            EXPECT_EQ(FixFinding(f), f.check == std::string("missing-texture")) << FindingLine(f);
        }
        if (std::string(c.check) == "missing-texture") {
            EXPECT_EQ(FindingLines(CheckMap(WithArt())), std::vector<std::string>{});
            EXPECT_EQ(CheckMapInvariants(), "");
        }
    }
}

TEST_F(TextureChecksTest, TheFixGivesTheDefaultTextureToTheUndrawnPartsOnly) {
    DrawTwoRooms();
    SetName(defaultUpper, "SHORT72");
    SetName(defaultLower, "STEP");
    RoomB()->floorHeight = 16;
    RoomB()->ceilingHeight = 56;
    SetName(RoomB()->ceilingFlat, "F_SKY1");
    const std::vector<Finding> findings = CheckMap(WithArt());
    ASSERT_EQ(FindingLines(findings),
              std::vector<std::string>{"warning\tmissing-texture\tlinedef 2\tLINEDEF 2 の右側の上段、右側の下段"
                                       "は見える壁なのにテクスチャがなく、ゲームでは何も描かれません"});
    ASSERT_TRUE(FixFinding(findings[0]));
    const Sidedef& a = SideIn(SharedWall(), RoomA());
    const Sidedef& b = SideIn(SharedWall(), RoomB());
    EXPECT_EQ(NameText(a.upper) + " " + NameText(a.middle) + " " + NameText(a.lower), "SHORT72 - STEP");
    EXPECT_EQ(NameText(b.upper) + " " + NameText(b.middle) + " " + NameText(b.lower), "- - -");
    EXPECT_EQ(FindingLines(CheckMap(WithArt())), std::vector<std::string>{});
    EXPECT_FALSE(FixFinding(findings[0]));
}

TEST_F(TextureChecksTest, AGapBesideASectorASpecialMovesIsANoteAndAStaticOneAWarning) {
    // A step up into B with no lower on A's side; then B lowered by a lift
    // the west wall's special names by tag, and then opened as a door.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"warning", [] {}},
        {"note",
         [] {
             RoomB()->tag = 5;
             WestWall()->special = 62;
             WestWall()->tag = 5;
         }},
        {"note", [] { SharedWall()->special = 1; }},
    };
    for (const auto& [severity, special] : cases) {
        SCOPED_TRACE(severity);
        ResetMapState();
        DrawTwoRooms();
        RoomB()->floorHeight = 32;
        special();
        const std::vector<Finding> findings = CheckMap(WithArt());
        ASSERT_EQ(ObjectsFoundBy(findings, "missing-texture"), Found(SharedWall()));
        EXPECT_EQ(SeverityName(findings[0].severity), std::string(severity));
    }
}

TEST_F(TextureChecksTest, TheFixRefusesADefaultTheGameWouldNotDraw) {
    for (const char* unusable : {"-", "", "AASHITTY", "NOSUCH"}) {
        SCOPED_TRACE(unusable);
        ResetMapState();
        DrawTwoRooms();
        SetName(WestWall()->right.middle, "-");
        SetName(defaultMiddle, unusable);
        const std::vector<Finding> findings = CheckMap(WithArt());
        ASSERT_EQ(ObjectsFoundBy(findings, "missing-texture"), Found(WestWall()));
        EXPECT_FALSE(FixFinding(findings[0]));
        EXPECT_EQ(NameText(WestWall()->right.middle), "-");
    }
}

TEST_F(TextureChecksTest, WithoutTheGamesArtNoNameIsChecked) {
    DrawTwoRooms();
    SetName(WestWall()->right.upper, "NOSUCH");
    SetName(WestWall()->right.middle, "-");
    SetName(RoomA()->floorFlat, "NOFLAT");
    EXPECT_EQ(FindingLines(CheckMap({})), std::vector<std::string>{});
}

}  // namespace
