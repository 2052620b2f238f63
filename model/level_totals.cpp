// The intermission's totals of the current map, by the game's spawn rules.
#include "model/level_totals.h"

#include "model/map.h"
#include "resources/thing_types.h"

LevelTotals CountLevelTotals(int skill, bool noMonsters) {
    const int32_t skillBit = skill <= 2 ? 1 : skill == 3 ? 2 : 4;
    LevelTotals totals;
    for (const Thing* t = things; t; t = t->next) {
        if ((t->flags & 16) || !(t->flags & skillBit)) continue;
        switch (ThingTallyOf(t->type)) {
            case ThingTally::kKill:
                if (!noMonsters) totals.kills++;
                break;
            case ThingTally::kItem:
                totals.items++;
                break;
            case ThingTally::kNone:
                break;
        }
    }
    // Special 9 is the secret, counted when the level is set up (p_spec.c, P_SpawnSpecials).
    for (const Sector* s = sectors; s; s = s->next) totals.secrets += s->special == 9;
    return totals;
}
