// The intermission's totals counted from a map, and the game's counted thing types.
#include "model/level_totals.h"

#include <set>

#include "model/map.h"
#include "resources/thing_types.h"
#include "tests/test_support.h"

namespace {

class LevelTotalsTest : public EditorTest {};

TEST(ThingTallies, KillsAreTheMonstersAndItemsThePowerUpsTheGameCounts) {
    // Monsters the game does not count, power-ups it does not count (the
    // radiation suit's mobjinfo row has no MF_COUNTITEM).
    const std::set<int32_t> uncountedMonsters = {3006, 88};
    const std::set<int32_t> uncountedPowerUps = {2011, 2012, 2018, 2019, 2025};
    for (const ThingType& t : thingTypes) {
        SCOPED_TRACE(t.name);
        const bool kill = (t.category == 1 && !uncountedMonsters.count(t.type)) || t.type == 72;  // Keen
        const bool item = t.category == 4 && !uncountedPowerUps.count(t.type);
        EXPECT_EQ(ThingTallyOf(t.type), kill ? ThingTally::kKill : item ? ThingTally::kItem : ThingTally::kNone);
    }
    EXPECT_EQ(ThingTallyOf(0), ThingTally::kNone);
    EXPECT_EQ(ThingTallyOf(30000), ThingTally::kNone);
}

TEST_F(LevelTotalsTest, CountsWhatTheSkillSpawnsAndTheSecretSectors) {
    RunScript("sector 0 0  0 256  256 256  256 0\nsector 512 0  512 256  768 256  768 0");
    // type, flags
    const int32_t placed[][2] = {
        {3001, 7},   // an imp at every skill
        {3001, 1},   // at skills 1-2 only
        {9, 4},      // a sergeant at 4-5
        {3006, 7},   // a lost soul: not counted
        {3004, 23},  // multiplayer only: never in a single game
        {2014, 7},   // health bonus
        {2013, 6},   // soul sphere from skill 3
        {2012, 7},   // medikit: not counted
        {1, 7},      // the player
        {72, 7},     // Commander Keen, a kill
    };
    for (const auto& p : placed) AppendThing(new Thing{64, 64, 0, p[0], p[1], 0, nullptr});
    SectorForNum(1)->special = 9;
    const struct {
        int skill;
        bool noMonsters;
        LevelTotals totals;
    } cases[] = {
        {1, false, {3, 1, 1}}, {2, false, {3, 1, 1}}, {3, false, {2, 2, 1}},
        {4, false, {3, 2, 1}}, {5, false, {3, 2, 1}}, {3, true, {0, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        const LevelTotals totals = CountLevelTotals(c.skill, c.noMonsters);
        EXPECT_EQ(totals.kills, c.totals.kills);
        EXPECT_EQ(totals.items, c.totals.items);
        EXPECT_EQ(totals.secrets, c.totals.secrets);
    }
}

}  // namespace
