// The kinds of the game's linedef specials and the sector specials it knows,
// read from DOOM II v1.9's p_spec.c (P_CrossSpecialLine, P_ShootSpecialLine,
// P_SpawnSpecials, P_PlayerInSpecialSector), p_switch.c (P_UseSpecialLine),
// p_plats.c (EV_DoPlat) and p_floor.c (EV_DoFloor).
#include "resources/special_kinds.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kLastSpecial = 141;

// Doors opened by using them: P_UseSpecialLine hands them to EV_VerticalDoor.
constexpr int kManualDoors[] = {1, 26, 27, 28, 31, 32, 33, 34, 117, 118};
// Known specials that name no sector by tag: the exits and the scrolling wall.
constexpr int kExits[] = {11, 51, 52, 124};
constexpr int kScroller = 48;
// EV_DoPlat: lifts, perpetual lifts, raise-and-change floors.
constexpr int kPlatforms[] = {10, 14, 15, 20, 21, 22, 47, 53, 62, 66, 67, 68, 87, 88, 95, 120, 121, 122, 123};
constexpr int kPerpetual[] = {53, 87};
// raiseFloorToNearest, raiseFloorTurbo (EV_DoFloor) and raiseToNearestAndChange
// (EV_DoPlat) take their height from P_FindNextHighestFloor.
constexpr int kNextHigher[] = {18, 20, 22, 47, 68, 69, 95, 119, 128, 129, 130, 131, 132};
constexpr int kTeleports[] = {39, 97, 125, 126};
// Numbers below 142 that none of the game's switches handles.
constexpr int kUnhandled[] = {78, 85};

template <std::size_t N>
bool In(const int (&list)[N], int32_t special) {
    return std::find(std::begin(list), std::end(list), special) != std::end(list);
}

}  // namespace

uint32_t LinedefSpecialKinds(int32_t special) {
    if (special <= 0 || special > kLastSpecial || In(kUnhandled, special)) return 0;
    uint32_t kinds = kSpecialKnown;
    if (In(kManualDoors, special)) kinds |= kSpecialManualDoor;
    if (In(kExits, special)) kinds |= kSpecialExit;
    if (special == kScroller) kinds |= kSpecialScroller;
    if (!(kinds & (kSpecialManualDoor | kSpecialExit | kSpecialScroller))) kinds |= kSpecialNeedsTag;
    if (In(kPlatforms, special)) kinds |= kSpecialPlatform;
    if (In(kPerpetual, special)) kinds |= kSpecialPerpetual;
    if (In(kNextHigher, special)) kinds |= kSpecialNextHigher;
    if (In(kTeleports, special)) kinds |= kSpecialTeleport;
    return kinds;
}

bool IsKnownSectorSpecial(int32_t special) {
    // 6 and 15 have no case anywhere; P_SpawnSpecials clears the lights' and
    // timed doors' numbers, P_PlayerInSpecialSector handles 4, 5, 7, 9, 11
    // and 16, and stops the game on any other.
    constexpr int kKnown[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17};
    return In(kKnown, special);
}
