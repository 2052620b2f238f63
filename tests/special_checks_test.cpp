// Linedef and sector specials and tags: each fault put in a two-room level
// is found on its object, levels the game plays right give nothing, and the
// fixes silence their check and keep the map sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/map.h"
#include "resources/game_tables.h"
#include "resources/special_kinds.h"
#include "resources/thing_types.h"
#include "tests/check_support.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

class SpecialChecksTest : public EditorTest {};

// The clean room and a second room east of it behind the room's east wall,
// linedef 2, now two-sided (its right side in the west room).
void DrawTwoRooms() {
    DrawCleanLevel();
    RunScript("sector 256 0 512 0 512 256 256 256");
}

Linedef* SharedWall() { return LinedefBetween(256, 0, 256, 256); }

void AddThing(int32_t type, float x, float y) {
    int32_t row = 0;
    while (row < kNumThingTypes && thingTypes[row].type != type) ++row;
    ASSERT_LT(row, kNumThingTypes);
    AppendThing(new Thing{x, y, 0, type, 7, row, nullptr});
}

// Every finding of the special checks, as "SEVERITY CHECK OBJECT".
std::vector<std::string> SpecialFindings(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        for (const char* id : {"unknown-line-special", "unknown-sector-special", "door-one-sided", "tag-missing",
                               "tag-no-target", "tagged-sector-no-trigger"}) {
            if (f.check == id)
                out.push_back(std::string(SeverityName(f.severity)) + " " + id + " " + FindingObjectText(f));
        }
    }
    return out;
}

struct SpecialCase {
    const char* name;
    std::function<void()> level;  // drawn from an empty map
    std::vector<std::string> found;
};

TEST_F(SpecialChecksTest, EachFaultIsFoundOnItsObjectAndNothingElse) {
    const std::vector<SpecialCase> cases = {
        {"a special the game lacks between its known ones",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 78;
         },
         {"warning unknown-line-special linedef 2"}},
        {"a special past the game's last one",
         [] {
             DrawTwoRooms();
             LinedefNumber(0)->special = 142;
         },
         {"warning unknown-line-special linedef 0"}},
        {"a sector special no case of the game handles",
         [] {
             DrawTwoRooms();
             SectorForNum(1)->special = 6;
         },
         {"error unknown-sector-special sector 1"}},
        {"a secret with damage bits of later engines",
         [] {
             DrawTwoRooms();
             SectorForNum(0)->special = 9 + 32;
         },
         {"error unknown-sector-special sector 0"}},
        {"every special the game keeps at start is known",
         [] {
             DrawTwoRooms();
             SectorForNum(0)->special = 17;
             SectorForNum(1)->special = 16;
         },
         {}},
        {"a manual door on a wall with nothing behind it",
         [] {
             DrawTwoRooms();
             LinedefNumber(1)->special = 1;
         },
         {"error door-one-sided linedef 1"}},
        {"a locked manual door on a wall with nothing behind it",
         [] {
             DrawTwoRooms();
             LinedefNumber(0)->special = 118;
         },
         {"error door-one-sided linedef 0"}},
        {"a manual door with a room behind it",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 26;
         },
         {}},
        {"a switched door on a one-sided wall opens its tag, not the side behind",
         [] {
             DrawTwoRooms();
             LinedefNumber(0)->special = 103;
             LinedefNumber(0)->tag = 3;
             SectorForNum(1)->tag = 3;
         },
         {}},
        {"a lift of tag 0 moves every untagged sector",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 88;
         },
         {"warning tag-missing linedef 2"}},
        {"an exit needs no tag",
         [] {
             DrawTwoRooms();
             LinedefNumber(0)->special = 11;
         },
         {}},
        {"a teleport to a tag no sector has",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 97;
             SharedWall()->tag = 9;
         },
         {"warning tag-no-target linedef 2"}},
        {"a teleport into a tagged room with its destination",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 97;
             SharedWall()->tag = 9;
             SectorForNum(1)->tag = 9;
             AddThing(14, 400, 128);
         },
         {}},
        {"a teleport into a tagged room with no destination",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 97;
             SharedWall()->tag = 9;
             SectorForNum(1)->tag = 9;
         },
         {"warning tag-no-target linedef 2"}},
        {"a teleport whose only destination is in another room",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 39;
             SharedWall()->tag = 9;
             SectorForNum(1)->tag = 9;
             AddThing(14, 64, 64);
         },
         {"warning tag-no-target linedef 2"}},
        {"a teleport whose destination is in the notch of its L-shaped room, in the void",
         [] {
             DrawCleanLevel();
             RunScript("sector 256 0 512 0 512 256 384 256 384 128 256 128");
             LinedefNumber(0)->special = 97;
             LinedefNumber(0)->tag = 9;
             SectorForNum(1)->tag = 9;
             AddThing(14, 300, 200);
         },
         {"warning tag-no-target linedef 0"}},
        {"a tagged sector nothing moves",
         [] {
             DrawTwoRooms();
             SectorForNum(1)->tag = 4;
         },
         {"note tagged-sector-no-trigger sector 1"}},
        {"a manual door and the door's sector given one tag",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 1;
             SharedWall()->tag = 4;
             SectorForNum(1)->tag = 4;
         },
         {}},
        {"a tag only a special the game lacks names",
         [] {
             DrawTwoRooms();
             SharedWall()->special = 85;
             SharedWall()->tag = 4;
             SectorForNum(1)->tag = 4;
         },
         {"warning unknown-line-special linedef 2", "note tagged-sector-no-trigger sector 1"}},
        {"tag 666 opened by commander Keen's death, on any map",
         [] {
             DrawTwoRooms();
             RunScript("slot 12");
             SectorForNum(1)->tag = 666;
             AddThing(72, 400, 128);
         },
         {}},
        {"tag 666 lowered by the last mancubus on MAP07",
         [] {
             DrawTwoRooms();
             RunScript("slot 7");
             SectorForNum(1)->tag = 666;
             AddThing(67, 400, 128);
         },
         {}},
        {"tag 666 with a mancubus on another map",
         [] {
             DrawTwoRooms();
             RunScript("slot 8");
             SectorForNum(1)->tag = 666;
             AddThing(67, 400, 128);
         },
         {"note tagged-sector-no-trigger sector 1"}},
        {"tag 667 raised by the last arachnotron on MAP07",
         [] {
             DrawTwoRooms();
             RunScript("slot 7");
             SectorForNum(1)->tag = 667;
             AddThing(68, 400, 128);
         },
         {}},
        {"tag 667 on MAP07 with only mancubi",
         [] {
             DrawTwoRooms();
             RunScript("slot 7");
             SectorForNum(1)->tag = 667;
             AddThing(67, 400, 128);
         },
         {"note tagged-sector-no-trigger sector 1"}},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMapState();
        c.level();
        EXPECT_EQ(SpecialFindings(CheckMap({})), c.found);
    }
}

TEST(SpecialKinds, AgreeWithWhatTheSpecialsNamesSay) {
    // The names come from the editor's own list, the kinds from the game's
    // switches: each kind the names spell out must match.
    struct Spelled {
        uint32_t kind;
        std::function<bool(const std::string&)> named;
    };
    const auto stop = [](const std::string& n) { return n.find(" Stop") != std::string::npos; };
    const std::vector<Spelled> kinds = {
        {kSpecialPlatform,
         [&](const std::string& n) {
             return (n.find(" Lift") != std::string::npos && !stop(n)) || n.find("(Tn)") != std::string::npos;
         }},
        {kSpecialPerpetual,
         [&](const std::string& n) { return n.find("Lift(perpetual)") != std::string::npos && !stop(n); }},
        {kSpecialNextHigher, [](const std::string& n) { return n.find(" UpLEF") != std::string::npos; }},
        {kSpecialExit, [](const std::string& n) { return n.find(" Exit ") != std::string::npos; }},
        {kSpecialTeleport, [](const std::string& n) { return n.find(" Teleport ") != std::string::npos; }},
        {kSpecialScroller, [](const std::string& n) { return n.find(" Scrolling wall") != std::string::npos; }},
        {kSpecialManualDoor,
         [](const std::string& n) {
             return n.find(" Door(L)") != std::string::npos && n.find(" G") == std::string::npos;
         }},
    };
    for (int special = 1; special < kNumLinedefSpecials; ++special) {
        if (special == 78 || special == 85) continue;  // named, but in none of the game's switches
        const std::string name = linedefSpecialNames[special];
        SCOPED_TRACE(name);
        const uint32_t got = LinedefSpecialKinds(special);
        EXPECT_TRUE(got & kSpecialKnown);
        for (const Spelled& k : kinds) EXPECT_EQ((got & k.kind) != 0, k.named(name)) << k.kind;
        // A special that acts on its own line or ends the level takes no tag.
        EXPECT_EQ((got & kSpecialNeedsTag) == 0, (got & (kSpecialManualDoor | kSpecialExit | kSpecialScroller)) != 0);
    }
    for (const int32_t lacking : {-1, 78, 85, kNumLinedefSpecials, 0x2F80}) EXPECT_EQ(LinedefSpecialKinds(lacking), 0u);
}

TEST_F(SpecialChecksTest, UnknownSpecialsAreClearedAndNothingElseChanges) {
    DrawTwoRooms();
    SharedWall()->special = 200;
    SharedWall()->tag = 7;
    SectorForNum(1)->special = 15;
    SectorForNum(1)->tag = 7;
    LinedefNumber(0)->special = 1;  // a fault with no fix
    const std::vector<Finding> findings = CheckMap({});
    int fixed = 0;
    for (const Finding& f : findings) {
        if (f.check == "unknown-line-special" || f.check == "unknown-sector-special") {
            ASSERT_TRUE(f.fixable);
            EXPECT_TRUE(FixFinding(f)) << FindingLine(f);
            ++fixed;
            // Done once, the finding no longer holds.
            EXPECT_FALSE(FixFinding(f)) << FindingLine(f);
        } else {
            EXPECT_FALSE(FixFinding(f)) << FindingLine(f);
        }
    }
    EXPECT_EQ(fixed, 2);
    EXPECT_EQ(SharedWall()->special, 0);
    EXPECT_EQ(SharedWall()->tag, 7);
    EXPECT_EQ(SectorForNum(1)->special, 0);
    EXPECT_EQ(SectorForNum(1)->tag, 7);
    EXPECT_EQ(LinedefNumber(0)->special, 1);
    EXPECT_EQ(SpecialFindings(CheckMap({})),
              (std::vector<std::string>{"error door-one-sided linedef 0", "note tagged-sector-no-trigger sector 1"}));
    EXPECT_EQ(CheckMapInvariants(), "");
}

}  // namespace
