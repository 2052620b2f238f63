// The DOOM II thing types the editor knows, and their categories.
#include "resources/thing_types.h"

#include <vector>

// Indexed by ThingType::category, so the order here is the category numbering the table below
// uses: 0 for the player starts through 9 for the spots. The unknown type's category is -1 and has
// no entry, so a caller must not look that row up here.
const char* const thingCategoryNames[kNumThingCategories] = {
    "Player start", "Enemy", "Weapon", "Ammunition", "Power-up", "Key", "Decoration", "Victim", "Corpse", "Spot",
};

// One atlas cell per category from 0 ("Player start") to 8 ("Corpse"), in the same order as the
// names. The spots, category 9, get none, which is why the array is one shorter than the name
// table. Each value must stay below 64, the number of cells in an 8 by 8 atlas.
const int32_t thingCategoryIconCells[kNumThingCategories - 1] = {48, 37, 55, 33, 53, 43, 36, 54, 35};

// type, sprite lump, name, category, radius, blocks, speed. Radii, what
// blocks (MF_SOLID) and speeds are DOOM II v1.9's mobjinfo (info.c); a
// player start's are MT_PLAYER's. Rows are only ever added at the end: maps
// store the row.
const ThingType thingTypes[kNumThingTypes] = {
    {1, "PLAYA1", "Player 1 start", 0, 16, true, 0},                       // 0
    {2, "PLAYA1", "Player 2 start", 0, 16, true, 0},                       // 1
    {3, "PLAYA1", "Player 3 start", 0, 16, true, 0},                       // 2
    {4, "PLAYA1", "Player 4 start", 0, 16, true, 0},                       // 3
    {11, "", "Deathmatch start", 0, 16, true, 0},                          // 4
    {3004, "POSSA1", "Former Human", 1, 20, true, 8},                      // 5
    {84, "SSWVA1", "Wolfenstein SS", 1, 20, true, 8},                      // 6
    {9, "SPOSA1", "Former Human Sergeant", 1, 20, true, 8},                // 7
    {65, "CPOSA1", "Former Human Commando", 1, 20, true, 8},               // 8
    {3001, "TROOA1", "Imp", 1, 20, true, 8},                               // 9
    {3002, "SARGA1", "Demon", 1, 30, true, 10},                            // 10
    {58, "SARGA1", "Spectre", 1, 30, true, 10},                            // 11
    {3006, "SKULA1", "Lost Soul", 1, 16, true, 8},                         // 12
    {3005, "HEADA1", "Cacodemon", 1, 31, true, 8},                         // 13
    {69, "BOS2A1C1", "Hell Knight", 1, 24, true, 8},                       // 14
    {3003, "BOSSA1", "Baron Of Hell", 1, 24, true, 8},                     // 15
    {68, "BSPIA1D1", "Arachnotron", 1, 64, true, 12},                      // 16
    {71, "PAINA1", "Pain Elemental", 1, 31, true, 8},                      // 17
    {66, "SKELA1D1", "Revenant", 1, 20, true, 10},                         // 18
    {67, "FATTA1", "Mancubus", 1, 48, true, 8},                            // 19
    {64, "VILEA1D1", "Arch-Vile", 1, 20, true, 15},                        // 20
    {7, "SPIDA1D1", "Spider Mastermind", 1, 128, true, 12},                // 21
    {16, "CYBRA1", "Cyberdemon", 1, 40, true, 16},                         // 22
    {88, "BBRNA0", "Boss Brain", 1, 16, true, 0},                          // 23
    {2005, "CSAWA0", "Chainsaw", 2, 20, false, 0},                         // 24
    {2001, "SHOTA0", "Shotgun", 2, 20, false, 0},                          // 25
    {82, "SGN2A0", "Combat shotgun", 2, 20, false, 0},                     // 26
    {2002, "MGUNA0", "Chaingun", 2, 20, false, 0},                         // 27
    {2003, "LAUNA0", "Rocket launcher", 2, 20, false, 0},                  // 28
    {2004, "PLASA0", "Plasma gun", 2, 20, false, 0},                       // 29
    {2006, "BFUGA0", "BFG 9000", 2, 20, false, 0},                         // 30
    {2007, "CLIPA0", "Ammo clip", 3, 20, false, 0},                        // 31
    {2008, "SHELA0", "4 Shotgun shells", 3, 20, false, 0},                 // 32
    {2010, "ROCKA0", "Rocket", 3, 20, false, 0},                           // 33
    {2047, "CELLA0", "Cell charge", 3, 20, false, 0},                      // 34
    {2048, "AMMOA0", "Box of Ammo", 3, 20, false, 0},                      // 35
    {2049, "SBOXA0", "Box of Shells", 3, 20, false, 0},                    // 36
    {2046, "BROKA0", "Box of Rockets", 3, 20, false, 0},                   // 37
    {17, "CELPA0", "Cell charge pack", 3, 20, false, 0},                   // 38
    {8, "BPAKA0", "Backpack", 3, 20, false, 0},                            // 39
    {2011, "STIMA0", "Stimpack", 4, 20, false, 0},                         // 40
    {2012, "MEDIA0", "Medikit", 4, 20, false, 0},                          // 41
    {2014, "BON1D0", "Health Potion", 4, 20, false, 0},                    // 42
    {2015, "BON2D0", "Spiritual Armor", 4, 20, false, 0},                  // 43
    {2018, "ARM1A0", "Security Armor", 4, 20, false, 0},                   // 44
    {2019, "ARM2A0", "Combat Armor", 4, 20, false, 0},                     // 45
    {83, "MEGAA0", "Mega Sphere", 4, 20, false, 0},                        // 46
    {2013, "SOULA0", "Soul Sphere", 4, 20, false, 0},                      // 47
    {2022, "PINVA0", "Invulnerability Artifact", 4, 20, false, 0},         // 48
    {2023, "PSTRA0", "Berserk Pack", 4, 20, false, 0},                     // 49
    {2024, "PINSA0", "Blur Artifact", 4, 20, false, 0},                    // 50
    {2025, "SUITA0", "Radiation Suit", 4, 20, false, 0},                   // 51
    {2026, "PMAPA0", "Computer Map", 4, 20, false, 0},                     // 52
    {2045, "PVISA0", "Light Goggles", 4, 20, false, 0},                    // 53
    {5, "BKEYA0", "Blue key-card", 5, 20, false, 0},                       // 54
    {13, "RKEYA0", "Red key-card", 5, 20, false, 0},                       // 55
    {6, "YKEYA0", "Yellow key-card", 5, 20, false, 0},                     // 56
    {40, "BSKUA0", "Blue skull key", 5, 20, false, 0},                     // 57
    {38, "RSKUA0", "Red skull key", 5, 20, false, 0},                      // 58
    {39, "YSKUA0", "Yellow skull key", 5, 20, false, 0},                   // 59
    {2035, "BAR1A0", "Barrel", 6, 10, true, 0},                            // 60
    {70, "FCANA0", "Burning barrel", 6, 16, true, 0},                      // 61
    {30, "COL1A0", "Tall green pillar", 6, 16, true, 0},                   // 62
    {31, "COL2A0", "Short green pillar", 6, 16, true, 0},                  // 63
    {32, "COL3A0", "Tall red pillar", 6, 16, true, 0},                     // 64
    {33, "COL4A0", "Short red pillar", 6, 16, true, 0},                    // 65
    {34, "CANDA0", "Candle", 6, 20, false, 0},                             // 66
    {35, "CBRAA0", "Candelabra", 6, 16, true, 0},                          // 67
    {36, "COL5A0", "Short green pillar with heart", 6, 16, true, 0},       // 68
    {37, "COL6A0", "Short red pillar with skull", 6, 16, true, 0},         // 69
    {41, "CEYEA0", "Evil Eye symbol", 6, 16, true, 0},                     // 70
    {42, "FSKUA0", "Floating Skull", 6, 16, true, 0},                      // 71
    {43, "TRE1A0", "Burnt, gray tree", 6, 16, true, 0},                    // 72
    {47, "SMITA0", "Stalagmite", 6, 16, true, 0},                          // 73
    {48, "ELECA0", "Tall Technocolumn", 6, 16, true, 0},                   // 74
    {54, "TRE2A0", "Large brown tree", 6, 32, true, 0},                    // 75
    {44, "TBLUA0", "Tall blue firestick", 6, 16, true, 0},                 // 76
    {45, "TGRNA0", "Tall green firestick", 6, 16, true, 0},                // 77
    {46, "TREDA0", "Tall red firestick", 6, 16, true, 0},                  // 78
    {55, "SMBTA0", "Short blue firestick", 6, 16, true, 0},                // 79
    {56, "SMGTA0", "Short green firestick", 6, 16, true, 0},               // 80
    {57, "SMRTA0", "Short red firestick", 6, 16, true, 0},                 // 81
    {85, "TLMPA0", "Tall technolamp", 6, 16, true, 0},                     // 82
    {86, "TLP2A0", "Short technolamp", 6, 16, true, 0},                    // 83
    {2028, "COLUA0", "Floor lamp", 6, 16, true, 0},                        // 84
    {25, "POL1A0", "Impaled human", 7, 16, true, 0},                       // 85
    {26, "POL6A0", "Twitching, impaled human", 7, 16, true, 0},            // 86
    {27, "POL4A0", "Skull on a pole", 7, 16, true, 0},                     // 87
    {28, "POL2A0", "5-skull shish-kebab", 7, 16, true, 0},                 // 88
    {29, "POL3A0", "Pile of skulls and candles", 7, 16, true, 0},          // 89
    {49, "GOR1A0", "Hanged victim, twitching", 7, 16, true, 0},            // 90
    {63, "GOR1A0", "Hanged victim, twitching (NB)", 7, 20, false, 0},      // 91
    {50, "GOR2A0", "Suspended victim", 7, 16, true, 0},                    // 92
    {59, "GOR2A0", "Suspended victim (NB)", 7, 20, false, 0},              // 93
    {51, "GOR3A0", "Suspended victim, one-legged", 7, 16, true, 0},        // 94
    {61, "GOR3A0", "Suspended victim, one-legged (NB)", 7, 20, false, 0},  // 95
    {52, "GOR4A0", "Hanging pair of legs", 7, 16, true, 0},                // 96
    {60, "GOR4A0", "Hanging pair of legs (NB)", 7, 20, false, 0},          // 97
    {53, "GOR5A0", "Hanging single leg", 7, 16, true, 0},                  // 98
    {62, "GOR5A0", "Hanging single leg (NB)", 7, 20, false, 0},            // 99
    {73, "HDB1A0", "Hanging victim, no guts", 7, 16, true, 0},             // 100
    {74, "HDB2A0", "Hanging victim, no guts/brain", 7, 16, true, 0},       // 101
    {75, "HDB3A0", "Hanging torso, looking down", 7, 16, true, 0},         // 102
    {76, "HDB4A0", "Hanging torso, open skull", 7, 16, true, 0},           // 103
    {77, "HDB5A0", "Hanging torso, looking up", 7, 16, true, 0},           // 104
    {78, "HDB6A0", "Hanging torso, no brain", 7, 16, true, 0},             // 105
    {72, "KEENA0", "Hanging Billy", 7, 16, true, 0},                       // 106
    {10, "PLAYW0", "Exploded player", 8, 20, false, 0},                    // 107
    {15, "PLAYN0", "Dead player", 8, 20, false, 0},                        // 108
    {18, "POSSL0", "Dead Former Human", 8, 20, false, 0},                  // 109
    {19, "SPOSL0", "Dead Former Human Sergeant", 8, 20, false, 0},         // 110
    {20, "TROOM0", "Dead Imp", 8, 20, false, 0},                           // 111
    {21, "SARGN0", "Dead Demon", 8, 20, false, 0},                         // 112
    {22, "HEADL0", "Dead Cacodemon", 8, 20, false, 0},                     // 113
    {24, "POL5A0", "Pool of blood and guts", 8, 20, false, 0},             // 114
    {79, "POB1A0", "Pool of guts", 8, 20, false, 0},                       // 115
    {80, "POB2A0", "Pool of blood", 8, 20, false, 0},                      // 116
    {81, "BRS1A0", "Pool of brains", 8, 20, false, 0},                     // 117
    {14, "", "Teleport landing", 9, 0, false, 0},                          // 118
    {89, "", "Boss Shooter", 9, 0, false, 0},                              // 119
    {87, "", "Spawn Spot", 9, 0, false, 0},                                // 120
    {12, "PLAYW0", "Bloody mess", 8, 20, false, 0},                        // 121
    {23, "SKULK0", "Dead lost soul", 8, 20, false, 0},                     // 122
    // A level's thing of a type the game lacks: the thing keeps its number.
    {0, "", "Unknown type", -1, 0, false, 0},  // 123
};

// Works by a linear scan of two short lists kept apart from thingTypes. A type added to the table
// is therefore counted by the intermission only once its number is also added here. For example,
// 72 (Hanging Billy) gives kKill, 2025 (Radiation Suit) gives kNone, and 3006 (Lost Soul) gives
// kNone.
ThingTally ThingTallyOf(int32_t type) {
    // Every monster but the Lost Soul and the Boss Brain, and Commander Keen.
    static constexpr int32_t kKills[] = {3004, 9,    64, 66, 67, 65, 3001, 3002, 58,
                                         3005, 3003, 69, 7,  68, 16, 71,   84,   72};
    // The bonuses and power-ups but the radiation suit; weapons, ammunition,
    // keys, stimpacks, medikits, armours and the backpack are not counted.
    static constexpr int32_t kItems[] = {2014, 2015, 2013, 2022, 2023, 2024, 2026, 2045, 83};
    // The kill list is checked before the item list. The two lists share no number, so swapping
    // the loops would give the same answer for every type.
    for (const int32_t kill : kKills) {
        if (type == kill) return ThingTally::kKill;
    }
    // Reached only when the type is not a kill. A match here, such as 83 for the Mega Sphere,
    // returns kItem.
    for (const int32_t item : kItems) {
        if (type == item) return ThingTally::kItem;
    }
    // Everything else lands here, including the player and deathmatch starts, the spots, and any
    // number outside thingTypes such as 0, negative numbers or 30000.
    return ThingTally::kNone;
}

// Turns a thing's type number into its row of thingTypes by a single index into a table of 65536
// entries. The table is built on the first call, and the function-local static makes that build
// happen once even if calls come from several threads. Callers store the returned row, for example
// as a Thing's typeIndex, so it must stay stable for a given number.
int ThingTypeRow(int32_t type) {
    // The row of every number THINGS can hold, looked up once: the checks
    // ask for each thing many times over.
    static const std::vector<int16_t> rows = [] {
        // Every slot starts as the unknown row. A number that no row of the table claims, such as
        // 0 or 9999, therefore maps to row 123 without any further search.
        std::vector<int16_t> byNumber(65536, kUnknownThingRow);
        // Walks rows 122 down to 0 and leaves out the unknown row itself, whose type field is 0
        // and is not a real number of the game. Because the walk goes backwards, the lowest row is
        // written last, so if two rows ever held one number the earlier row would win. Adding
        // 32768 shifts the signed 16-bit range -32768..32767 onto indices 0..65535. For example,
        // type 3001 lands at index 35769 and stores row 9. Every row number is below 124, so the
        // int16_t cast never truncates.
        for (int row = kUnknownThingRow - 1; row >= 0; --row)
            byNumber[thingTypes[row].type + 32768] = static_cast<int16_t>(row);
        return byNumber;
    }();
    // An int32_t can hold numbers that THINGS cannot, and they would index past the end of the
    // vector. Such numbers are answered as unknown before the lookup: 40000 or -40000 both give
    // 123.
    if (type < -32768 || type > 32767) return kUnknownThingRow;
    // The type is now known to be in range, so the sum lies in 0..65535. For example, -1 reads
    // index 32767, which no row claims, and gives the unknown row. Type 11 reads index 32779 and
    // gives row 4, the deathmatch start.
    return rows[static_cast<std::size_t>(type + 32768)];
}
