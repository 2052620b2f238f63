// The intermission's totals of a level: what the game counts on the map.
#pragma once

struct LevelTotals {
    int kills = 0;
    int items = 0;
    int secrets = 0;
    bool operator==(const LevelTotals&) const = default;
};

// The totals the game shows after the current map is played alone at a
// skill (1 to 5): the things spawned at that skill outside multiplayer
// (flags 1 for skills 1-2, 2 for skill 3, 4 for 4-5; none of flag 16) that
// the game counts as kills or items (ThingTallyOf), and the sectors of
// special 9. With noMonsters (-nomonsters) no monster is spawned.
LevelTotals CountLevelTotals(int skill, bool noMonsters = false);
