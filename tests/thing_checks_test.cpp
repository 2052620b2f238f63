// The thing checks: each fault, put in the clean level, is found on its
// object with its severity and by no other check; the near misses the game
// lets pass are not; the fix of a thing in the void removes it soundly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/editing.h"
#include "model/map.h"
#include "resources/thing_types.h"
#include "tests/check_support.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

class ThingChecksTest : public EditorTest {};

// The clean level has things 0 to 7: the four player starts, then the four
// deathmatch starts; a thing added is thing 8.
void Add(float x, float y, int32_t type, int32_t flags = 7) {
    // The default flags 7 are what the cases call every skill (7 | 16 is "only in netgames", 0 is
    // "no skill"); the row comes from ThingTypeRow for the same number, so the thing carries both
    // its number and its row.
    AppendThing(new Thing{x, y, 0, type, flags, ThingTypeRow(type), nullptr});
}

// Walks number links from the head of things, so 0 is the first thing; number must be below the
// count of things or the walk runs off the list.
void RemoveThingNumber(int32_t number) {
    Thing* t = things;
    for (int32_t i = 0; i < number; ++i) t = t->next;
    RemoveThing(t);
}

// A second room east of the clean one, sharing its wall at x = 256, which
// becomes two-sided; its flags are set as given.
void AddEastRoom(int32_t wallFlags) {
    RunScript("sector 256 0 256 256 512 256 512 0");
    Linedef* wall = LinedefBetween(256, 0, 256, 256);
    // The shared wall must exist and have a sector on its left, that is, be two-sided, or the
    // flags set below would test nothing.
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->left.sector, nullptr);
    // Replaces only the two low flag bits; the cases pass 0 for a plain line, 1 for an impassable
    // one and 2 for one that blocks monsters, and the other bits of the wall are kept.
    wall->flags = (wall->flags & ~3) | wallFlags;
}

// Type numbers the cases place; the two hanging victims differ in whether they block, as their
// cases show.
constexpr int32_t kImp = 3001, kBarrel = 2035, kClip = 2007, kHangingVictim = 49, kHangingVictimNonSolid = 63;

// One row of the table: the fault done to the clean level, the check that must answer it, the
// severity each of its findings must carry, and the objects expected in the order ObjectsFoundBy
// gives them.
struct ThingCase {
    const char* name;
    std::function<void()> fault;  // done to the clean level
    const char* check;
    Severity severity;
    std::vector<std::string> objects;  // empty: the check must stay silent
};

TEST_F(ThingChecksTest, EachFaultIsFoundOnItsObjectByItsCheckAlone) {
    const std::vector<ThingCase> cases = {
        // Types the game lacks: it stops where one spawns.
        {"an unknown type on every skill", [] { Add(192, 192, 9999); }, "unknown-thing", Severity::kError, {"thing 8"}},
        {"an unknown type only in netgames",
         [] { Add(192, 192, 9999, 7 | 16); },
         "unknown-thing",
         Severity::kWarning,
         {"thing 8"}},
        {"an unknown type on no skill", [] { Add(192, 192, 9999, 0); }, "unknown-thing", Severity::kNote, {"thing 8"}},
        {"type 0, which the game passes over", [] { Add(192, 192, 0); }, "unknown-thing", Severity::kNote, {"thing 8"}},
        {"types 12 and 23, which the game has",
         [] {
             // Both types are known, so the case expects no finding at all; its severity never
             // gets compared.
             Add(192, 192, 12);
             Add(160, 192, 23);
         },
         "unknown-thing",
         Severity::kError,
         {}},

        {"an imp on no skill", [] { Add(192, 192, kImp, 8); }, "unspawnable-thing", Severity::kWarning, {"thing 8"}},
        {"a player start with no skill bit, used all the same",
         [] { things->next->flags = 0; },
         "unspawnable-thing",
         Severity::kWarning,
         {}},

        {"an imp outside the room", [] { Add(300, 128, kImp); }, "thing-in-void", Severity::kWarning, {"thing 8"}},
        {"a teleport landing outside the room",
         [] { Add(-20, -20, 14); },
         "thing-in-void",
         Severity::kWarning,
         {"thing 8"}},

        {"an imp 10 units from a wall (radius 20)",
         [] { Add(10, 192, kImp); },
         "thing-stuck-wall",
         Severity::kWarning,
         {"thing 8"}},
        {"an imp 12 units from a wall: its step of 8 gets it clear",
         [] { Add(12, 192, kImp); },
         "thing-stuck-wall",
         Severity::kWarning,
         {}},
        {"a player start 4 units from one wall: a player's move of 15 gets it clear",
         [] { things->next->x = 4; },
         "thing-stuck-wall",
         Severity::kWarning,
         {}},
        {"a player start in a corner, 4 units from both walls",
         [] { things->next->x = 4, things->next->y = 252; },
         "thing-stuck-wall",
         Severity::kWarning,
         {"thing 1"}},
        {"an imp whose box only touches the wall",
         [] { Add(20, 192, kImp); },
         "thing-stuck-wall",
         Severity::kWarning,
         {}},
        {"a barrel in the wall: it never moves",
         [] { Add(5, 192, kBarrel); },
         "thing-stuck-wall",
         Severity::kWarning,
         {}},
        {"an ammo clip in the wall: it blocks nothing",
         [] { Add(5, 192, kClip); },
         "thing-stuck-wall",
         Severity::kWarning,
         {}},
        {"an imp across a plain two-sided line",
         [] {
             // The imp at x 250 reaches 20 units either side, past the wall at 256 into the east
             // room; a line with neither bit set does not hold it.
             AddEastRoom(0);
             Add(250, 192, kImp);
         },
         "thing-stuck-wall",
         Severity::kWarning,
         {}},
        {"an imp across a line that blocks monsters",
         [] {
             // The same placement with bit 2 set is a fault: the line now blocks the imp's box.
             AddEastRoom(2);
             Add(250, 192, kImp);
         },
         "thing-stuck-wall",
         Severity::kWarning,
         {"thing 8"}},
        {"a player start on a line that blocks monsters",
         [] {
             // x 256 puts the start right on the shared wall; bit 2 holds monsters only, so a
             // player start is not stuck.
             AddEastRoom(2);
             things->next->x = 256;
         },
         "thing-stuck-wall",
         Severity::kWarning,
         {}},
        {"a player start on an impassable line",
         [] {
             // Bit 1 blocks players as well, so the same start is now reported.
             AddEastRoom(1);
             things->next->x = 256;
         },
         "thing-stuck-wall",
         Severity::kWarning,
         {"thing 1"}},

        {"an imp deep in player 1's start: neither can move",
         [] { Add(140, 128, kImp); },
         "thing-stuck-thing",
         Severity::kWarning,
         {"thing 0", "thing 8"}},
        {"an imp in player 1's start by a player's move (15): the player steps away",
         [] { Add(149, 128, kImp); },
         "thing-stuck-thing",
         Severity::kWarning,
         {}},
        {"two imps in one another by 10, more than their step",
         [] {
             // Radius 20 each, 30 apart: they overlap by 40 - 30 = 10, more than the imp's step of
             // 8.
             Add(192, 192, kImp);
             Add(222, 192, kImp);
         },
         "thing-stuck-thing",
         Severity::kWarning,
         {"thing 8", "thing 9"}},
        {"two imps in one another by 6: a step parts them",
         [] {
             // 34 apart, an overlap of 6, under the step of 8, so no finding.
             Add(192, 192, kImp);
             Add(226, 192, kImp);
         },
         "thing-stuck-thing",
         Severity::kWarning,
         {}},
        {"an imp exactly a radius sum away (16 + 20)",
         [] { Add(164, 128, kImp); },
         "thing-stuck-thing",
         Severity::kWarning,
         {}},
        {"an imp on a barrel, the barrel added later: the imp is stuck",
         [] {
             // Both use only skill bit 4, so they spawn in the same game; the barrel never moves,
             // so only the imp is named.
             Add(192, 192, kImp, 4);
             Add(200, 192, kBarrel, 4);
         },
         "thing-stuck-thing",
         Severity::kWarning,
         {"thing 8"}},
        {"an imp and a barrel on different skills",
         [] {
             // Skill bits 4 and 1 share nothing, so the two are never in one game.
             Add(192, 192, kImp, 4);
             Add(200, 192, kBarrel, 1);
         },
         "thing-stuck-thing",
         Severity::kWarning,
         {}},
        {"two barrels in one another: neither moves",
         [] {
             // They overlap by a wide margin, yet neither moves, so neither is reported.
             Add(192, 192, kBarrel);
             Add(196, 192, kBarrel);
         },
         "thing-stuck-thing",
         Severity::kWarning,
         {}},
        {"a solid hanging victim over player 1's start (the game ignores heights)",
         [] { Add(128, 140, kHangingVictim); },
         "thing-stuck-thing",
         Severity::kWarning,
         {"thing 0"}},
        {"a hanging victim that blocks nothing",
         [] { Add(128, 140, kHangingVictimNonSolid); },
         "thing-stuck-thing",
         Severity::kWarning,
         {}},
        {"an imp on a deathmatch start", [] { Add(40, 140, kImp); }, "thing-stuck-thing", Severity::kWarning, {}},

        {"no player 1 start", [] { RemoveThingNumber(0); }, "no-player-start", Severity::kError, {"map"}},
        {"no player 3 start", [] { RemoveThingNumber(2); }, "coop-starts", Severity::kWarning, {"map"}},
        {"three deathmatch starts", [] { RemoveThingNumber(7); }, "deathmatch-starts", Severity::kWarning, {"map"}},
        {"eleven deathmatch starts: the eleventh is not used",
         [] {
             // Seven more on top of the four deathmatch starts make eleven; the last one added, i
             // = 6, is thing 8 + 6 = 14.
             for (int i = 0; i < 7; ++i) Add(40 + 24 * static_cast<float>(i), 230, 11);
         },
         "deathmatch-starts",
         Severity::kNote,
         {"thing 14"}},
        {"ten deathmatch starts",
         [] {
             // Six more make exactly ten, which the check lets pass.
             for (int i = 0; i < 6; ++i) Add(40 + 24 * static_cast<float>(i), 230, 11);
         },
         "deathmatch-starts",
         Severity::kNote,
         {}},
    };
    for (const ThingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own findings from FindingsWithFault, built from that case's fault.
        const std::vector<Finding> findings = FindingsWithFault(c.fault);
        EXPECT_EQ(ObjectsFoundBy(findings, c.check), c.objects);
        // Every finding must come from the case's own check, so any other check firing on the
        // fault fails the case.
        for (const Finding& f : findings) {
            EXPECT_EQ(f.check, c.check) << FindingLine(f);
            // Severities are compared by their names so a failure prints readable text.
            EXPECT_EQ(SeverityName(f.severity), std::string(SeverityName(c.severity))) << FindingLine(f);
            // Only thing-in-void findings may offer a fix.
            EXPECT_EQ(f.fixable, f.check == "thing-in-void") << FindingLine(f);
        }
    }
}

TEST_F(ThingChecksTest, AFindingNamesTheThingItsTypeAndWhy) {
    DrawCleanLevel();
    Add(300, 128, kImp);
    Add(192, 192, 9999);
    // The error on thing 9 comes before the warning on thing 8, so the lines do not follow the
    // order in which the things were added.
    EXPECT_EQ(FindingLines(CheckMap({})),
              (std::vector<std::string>{
                  "error\tunknown-thing\tthing 9\tThing 9 の種類 9999 はゲームに無いので、ゲームが止まります",
                  "warning\tthing-in-void\tthing 8\tThing 8 (Imp) はどのセクターの中にもありません",
              }));
}

TEST_F(ThingChecksTest, AThingInTheVoidIsDeletedAndOnlyWhileItIsThere) {
    DrawCleanLevel();
    Add(300, 128, kImp);
    Add(-40, 40, kClip);
    Add(192, 192, kBarrel);
    std::vector<Finding> findings = CheckMap({});
    // The imp at (300, 128) and the clip at (-40, 40) lie outside the room, which spans 0 to 256;
    // the barrel lies inside it.
    ASSERT_EQ(ObjectsFoundBy(findings, "thing-in-void"), (std::vector<std::string>{"thing 8", "thing 9"}));

    // Moved back into the room since the check: the fix refuses.
    Thing* imp = things;
    // Eight links from the head reach thing 8, the imp; moving it inside makes findings[0] stale.
    for (int i = 0; i < 8; ++i) imp = imp->next;
    imp->x = 192;
    imp->y = 100;
    EXPECT_FALSE(FixFinding(findings[0]));
    // The eight starts plus the three things added: nothing was deleted.
    EXPECT_EQ(numthings, 11);

    findings = CheckMap({});
    // After a fresh check only the clip, still thing 9, is in the void.
    ASSERT_EQ(ObjectsFoundBy(findings, "thing-in-void"), std::vector<std::string>{"thing 9"});
    EXPECT_TRUE(FixFinding(findings[0]));
    EXPECT_EQ(numthings, 10);
    // The barrel, which was thing 10, is now nine links from the head, so the things after a
    // deleted one move down a number.
    EXPECT_EQ(things->next->next->next->next->next->next->next->next->next->type, kBarrel);
    EXPECT_EQ(FindingLines(CheckMap({})), std::vector<std::string>{});
    // The deletion must leave the map's links and counts whole, as CheckMapInvariants tests.
    EXPECT_EQ(CheckMapInvariants(), "");

    // The other checks' findings have no fix.
    Add(192, 192, 9999);
    findings = CheckMap({});
    // The unknown type is the only fault, and its finding has no fix, so the count stays at 11.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_FALSE(FixFinding(findings[0]));
    EXPECT_EQ(numthings, 11);
}

TEST_F(ThingChecksTest, FixingEverythingLeavesOnlyWhatHasNoFix) {
    DrawCleanLevel();
    for (int i = 0; i < 3; ++i) Add(300 + 40 * static_cast<float>(i), 128, kImp);
    Add(10, 192, kImp);
    // The three imps in the void are deleted; the stuck imp's finding has no fix, so it is not
    // counted.
    EXPECT_EQ(FixAllFindings({}), 3);
    // The stuck imp was added fourth as thing 11 and becomes thing 8 once the three before it are
    // gone.
    EXPECT_EQ(FindingLines(CheckMap({})),
              std::vector<std::string>{"warning\tthing-stuck-wall\tthing 8\tThing 8 (Imp) は通れない LINEDEF 0 に"
                                       "掛かっていて、動けません"});
    EXPECT_EQ(CheckMapInvariants(), "");
}

}  // namespace
