// What each linedef and sector special of DOOM II v1.9 does, as far as the
// map checker needs to know, and the tags the game's monsters trigger.
#pragma once

#include <cstdint>

// Kinds of a linedef special, as bits.
enum LinedefSpecialKind : uint32_t {
    kSpecialKnown = 1u << 0,       // the game acts on it (crossed, used, shot or at start)
    kSpecialManualDoor = 1u << 1,  // opens the sector behind the line, whatever the tag
    kSpecialNeedsTag = 1u << 2,    // moves or lights the sectors of its tag (tag 0: every sector of tag 0)
    kSpecialPlatform = 1u << 3,    // each sector it moves takes a platform slot
    kSpecialPerpetual = 1u << 4,   // a platform that never leaves its slot once started
    kSpecialNextHigher = 1u << 5,  // raises floors to the next higher floor around them
    kSpecialScroller = 1u << 6,    // scrolls its wall; kept in the scrolling list from the start
    kSpecialExit = 1u << 7,        // ends the level
    kSpecialTeleport = 1u << 8,    // sends to the teleport destination in the sectors of its tag
};

// The kinds of a linedef special; 0 for a number the game does not know.
uint32_t LinedefSpecialKinds(int32_t special);

// Whether the game knows a sector special (a number it never handles stops
// it with I_Error when a player stands on that sector's floor).
bool IsKnownSectorSpecial(int32_t special);

// The sector tags the game's own monsters trigger, DOOM II v1.9 (p_enemy.c
// A_BossDeath, A_KeenDie).
constexpr int32_t kBossDeathLowerTag = 666;  // MAP07 mancubi; every commander Keen
constexpr int32_t kBossDeathRaiseTag = 667;  // MAP07 arachnotrons
constexpr int32_t kMancubusType = 67;
constexpr int32_t kArachnotronType = 68;
constexpr int32_t kCommanderKeenType = 72;

// Where a teleport line sends (MT_TELEPORTMAN).
constexpr int32_t kTeleportDestinationType = 14;
