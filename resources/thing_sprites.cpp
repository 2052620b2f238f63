// The spawn frame of each thing type and the IWAD's sprite frames sorted by
// frame and rotation, as the game sorts them when it starts.
#include "resources/thing_sprites.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "resources/catalogue.h"
#include "resources/wad_file.h"

struct SpriteTable {
    std::vector<std::string> pictures;  // the lumps between the markers, in order
    // By the sprite's four letters in capitals: its frames from 'A' to the
    // last found; a frame the lumps skip is left without views.
    std::unordered_map<uint32_t, std::vector<SpriteFrameViews>> frames;
};

namespace {

struct SpawnRow {
    int32_t type;
    ThingSpawnFrame frame;
};

// DOOM II v1.9's info.c: for each doomednum of mobjinfo, the sprite and
// frame of states[spawnstate] (FF_FULLBRIGHT in the frame), MF_SHADOW and
// MF_SPAWNCEILING of its flags; read from chocolate-doom 3.0's
// src/doom/info.c. Types 1 to 4 put the player there (MT_PLAYER, p_mobj.c
// P_SpawnPlayer). Left out: 11 (deathmatch starts are only kept), and 14,
// 87 and 89, whose MF_NOSECTOR keeps them out of the sectors' thing lists
// the renderer draws from. Sorted by type.
constexpr SpawnRow kSpawnFrames[] = {
    {1, {"PLAY", 0, false, false, false}},     // MT_PLAYER S_PLAY
    {2, {"PLAY", 0, false, false, false}},     // MT_PLAYER S_PLAY
    {3, {"PLAY", 0, false, false, false}},     // MT_PLAYER S_PLAY
    {4, {"PLAY", 0, false, false, false}},     // MT_PLAYER S_PLAY
    {5, {"BKEY", 0, false, false, false}},     // MT_MISC4 S_BKEY
    {6, {"YKEY", 0, false, false, false}},     // MT_MISC6 S_YKEY
    {7, {"SPID", 0, false, false, false}},     // MT_SPIDER S_SPID_STND
    {8, {"BPAK", 0, false, false, false}},     // MT_MISC24 S_BPAK
    {9, {"SPOS", 0, false, false, false}},     // MT_SHOTGUY S_SPOS_STND
    {10, {"PLAY", 22, false, false, false}},   // MT_MISC68 S_PLAY_XDIE9
    {12, {"PLAY", 22, false, false, false}},   // MT_MISC69 S_PLAY_XDIE9
    {13, {"RKEY", 0, false, false, false}},    // MT_MISC5 S_RKEY
    {15, {"PLAY", 13, false, false, false}},   // MT_MISC62 S_PLAY_DIE7
    {16, {"CYBR", 0, false, false, false}},    // MT_CYBORG S_CYBER_STND
    {17, {"CELP", 0, false, false, false}},    // MT_MISC21 S_CELP
    {18, {"POSS", 11, false, false, false}},   // MT_MISC63 S_POSS_DIE5
    {19, {"SPOS", 11, false, false, false}},   // MT_MISC67 S_SPOS_DIE5
    {20, {"TROO", 12, false, false, false}},   // MT_MISC66 S_TROO_DIE5
    {21, {"SARG", 13, false, false, false}},   // MT_MISC64 S_SARG_DIE6
    {22, {"HEAD", 11, false, false, false}},   // MT_MISC61 S_HEAD_DIE6
    {23, {"SKUL", 10, false, false, false}},   // MT_MISC65 S_SKULL_DIE6
    {24, {"POL5", 0, false, false, false}},    // MT_MISC71 S_GIBS
    {25, {"POL1", 0, false, false, false}},    // MT_MISC74 S_DEADSTICK
    {26, {"POL6", 0, false, false, false}},    // MT_MISC75 S_LIVESTICK
    {27, {"POL4", 0, false, false, false}},    // MT_MISC72 S_HEADONASTICK
    {28, {"POL2", 0, false, false, false}},    // MT_MISC70 S_HEADSONSTICK
    {29, {"POL3", 0, true, false, false}},     // MT_MISC73 S_HEADCANDLES
    {30, {"COL1", 0, false, false, false}},    // MT_MISC32 S_TALLGRNCOL
    {31, {"COL2", 0, false, false, false}},    // MT_MISC33 S_SHRTGRNCOL
    {32, {"COL3", 0, false, false, false}},    // MT_MISC34 S_TALLREDCOL
    {33, {"COL4", 0, false, false, false}},    // MT_MISC35 S_SHRTREDCOL
    {34, {"CAND", 0, true, false, false}},     // MT_MISC49 S_CANDLESTIK
    {35, {"CBRA", 0, true, false, false}},     // MT_MISC50 S_CANDELABRA
    {36, {"COL5", 0, false, false, false}},    // MT_MISC37 S_HEARTCOL
    {37, {"COL6", 0, false, false, false}},    // MT_MISC36 S_SKULLCOL
    {38, {"RSKU", 0, false, false, false}},    // MT_MISC8 S_RSKULL
    {39, {"YSKU", 0, false, false, false}},    // MT_MISC7 S_YSKULL
    {40, {"BSKU", 0, false, false, false}},    // MT_MISC9 S_BSKULL
    {41, {"CEYE", 0, true, false, false}},     // MT_MISC38 S_EVILEYE
    {42, {"FSKU", 0, true, false, false}},     // MT_MISC39 S_FLOATSKULL
    {43, {"TRE1", 0, false, false, false}},    // MT_MISC40 S_TORCHTREE
    {44, {"TBLU", 0, true, false, false}},     // MT_MISC41 S_BLUETORCH
    {45, {"TGRN", 0, true, false, false}},     // MT_MISC42 S_GREENTORCH
    {46, {"TRED", 0, true, false, false}},     // MT_MISC43 S_REDTORCH
    {47, {"SMIT", 0, false, false, false}},    // MT_MISC47 S_STALAGTITE
    {48, {"ELEC", 0, false, false, false}},    // MT_MISC48 S_TECHPILLAR
    {49, {"GOR1", 0, false, false, true}},     // MT_MISC51 S_BLOODYTWITCH
    {50, {"GOR2", 0, false, false, true}},     // MT_MISC52 S_MEAT2
    {51, {"GOR3", 0, false, false, true}},     // MT_MISC53 S_MEAT3
    {52, {"GOR4", 0, false, false, true}},     // MT_MISC54 S_MEAT4
    {53, {"GOR5", 0, false, false, true}},     // MT_MISC55 S_MEAT5
    {54, {"TRE2", 0, false, false, false}},    // MT_MISC76 S_BIGTREE
    {55, {"SMBT", 0, true, false, false}},     // MT_MISC44 S_BTORCHSHRT
    {56, {"SMGT", 0, true, false, false}},     // MT_MISC45 S_GTORCHSHRT
    {57, {"SMRT", 0, true, false, false}},     // MT_MISC46 S_RTORCHSHRT
    {58, {"SARG", 0, false, true, false}},     // MT_SHADOWS S_SARG_STND
    {59, {"GOR2", 0, false, false, true}},     // MT_MISC56 S_MEAT2
    {60, {"GOR4", 0, false, false, true}},     // MT_MISC57 S_MEAT4
    {61, {"GOR3", 0, false, false, true}},     // MT_MISC58 S_MEAT3
    {62, {"GOR5", 0, false, false, true}},     // MT_MISC59 S_MEAT5
    {63, {"GOR1", 0, false, false, true}},     // MT_MISC60 S_BLOODYTWITCH
    {64, {"VILE", 0, false, false, false}},    // MT_VILE S_VILE_STND
    {65, {"CPOS", 0, false, false, false}},    // MT_CHAINGUY S_CPOS_STND
    {66, {"SKEL", 0, false, false, false}},    // MT_UNDEAD S_SKEL_STND
    {67, {"FATT", 0, false, false, false}},    // MT_FATSO S_FATT_STND
    {68, {"BSPI", 0, false, false, false}},    // MT_BABY S_BSPI_STND
    {69, {"BOS2", 0, false, false, false}},    // MT_KNIGHT S_BOS2_STND
    {70, {"FCAN", 0, true, false, false}},     // MT_MISC77 S_BBAR1
    {71, {"PAIN", 0, false, false, false}},    // MT_PAIN S_PAIN_STND
    {72, {"KEEN", 0, false, false, true}},     // MT_KEEN S_KEENSTND
    {73, {"HDB1", 0, false, false, true}},     // MT_MISC78 S_HANGNOGUTS
    {74, {"HDB2", 0, false, false, true}},     // MT_MISC79 S_HANGBNOBRAIN
    {75, {"HDB3", 0, false, false, true}},     // MT_MISC80 S_HANGTLOOKDN
    {76, {"HDB4", 0, false, false, true}},     // MT_MISC81 S_HANGTSKULL
    {77, {"HDB5", 0, false, false, true}},     // MT_MISC82 S_HANGTLOOKUP
    {78, {"HDB6", 0, false, false, true}},     // MT_MISC83 S_HANGTNOBRAIN
    {79, {"POB1", 0, false, false, false}},    // MT_MISC84 S_COLONGIBS
    {80, {"POB2", 0, false, false, false}},    // MT_MISC85 S_SMALLPOOL
    {81, {"BRS1", 0, false, false, false}},    // MT_MISC86 S_BRAINSTEM
    {82, {"SGN2", 0, false, false, false}},    // MT_SUPERSHOTGUN S_SHOT2
    {83, {"MEGA", 0, true, false, false}},     // MT_MEGA S_MEGA
    {84, {"SSWV", 0, false, false, false}},    // MT_WOLFSS S_SSWV_STND
    {85, {"TLMP", 0, true, false, false}},     // MT_MISC29 S_TECHLAMP
    {86, {"TLP2", 0, true, false, false}},     // MT_MISC30 S_TECH2LAMP
    {88, {"BBRN", 0, false, false, false}},    // MT_BOSSBRAIN S_BRAIN
    {2001, {"SHOT", 0, false, false, false}},  // MT_SHOTGUN S_SHOT
    {2002, {"MGUN", 0, false, false, false}},  // MT_CHAINGUN S_MGUN
    {2003, {"LAUN", 0, false, false, false}},  // MT_MISC27 S_LAUN
    {2004, {"PLAS", 0, false, false, false}},  // MT_MISC28 S_PLAS
    {2005, {"CSAW", 0, false, false, false}},  // MT_MISC26 S_CSAW
    {2006, {"BFUG", 0, false, false, false}},  // MT_MISC25 S_BFUG
    {2007, {"CLIP", 0, false, false, false}},  // MT_CLIP S_CLIP
    {2008, {"SHEL", 0, false, false, false}},  // MT_MISC22 S_SHEL
    {2010, {"ROCK", 0, false, false, false}},  // MT_MISC18 S_ROCK
    {2011, {"STIM", 0, false, false, false}},  // MT_MISC10 S_STIM
    {2012, {"MEDI", 0, false, false, false}},  // MT_MISC11 S_MEDI
    {2013, {"SOUL", 0, true, false, false}},   // MT_MISC12 S_SOUL
    {2014, {"BON1", 0, false, false, false}},  // MT_MISC2 S_BON1
    {2015, {"BON2", 0, false, false, false}},  // MT_MISC3 S_BON2
    {2018, {"ARM1", 0, false, false, false}},  // MT_MISC0 S_ARM1
    {2019, {"ARM2", 0, false, false, false}},  // MT_MISC1 S_ARM2
    {2022, {"PINV", 0, true, false, false}},   // MT_INV S_PINV
    {2023, {"PSTR", 0, true, false, false}},   // MT_MISC13 S_PSTR
    {2024, {"PINS", 0, true, false, false}},   // MT_INS S_PINS
    {2025, {"SUIT", 0, true, false, false}},   // MT_MISC14 S_SUIT
    {2026, {"PMAP", 0, true, false, false}},   // MT_MISC15 S_PMAP
    {2028, {"COLU", 0, true, false, false}},   // MT_MISC31 S_COLU
    {2035, {"BAR1", 0, false, false, false}},  // MT_BARREL S_BAR1
    {2045, {"PVIS", 0, true, false, false}},   // MT_MISC16 S_PVIS
    {2046, {"BROK", 0, false, false, false}},  // MT_MISC19 S_BROK
    {2047, {"CELL", 0, false, false, false}},  // MT_MISC20 S_CELL
    {2048, {"AMMO", 0, false, false, false}},  // MT_MISC17 S_AMMO
    {2049, {"SBOX", 0, false, false, false}},  // MT_MISC23 S_SBOX
    {3001, {"TROO", 0, false, false, false}},  // MT_TROOP S_TROO_STND
    {3002, {"SARG", 0, false, false, false}},  // MT_SERGEANT S_SARG_STND
    {3003, {"BOSS", 0, false, false, false}},  // MT_BRUISER S_BOSS_STND
    {3004, {"POSS", 0, false, false, false}},  // MT_POSSESSED S_POSS_STND
    {3005, {"HEAD", 0, false, false, false}},  // MT_HEAD S_HEAD_STND
    {3006, {"SKUL", 0, true, false, false}},   // MT_SKULL S_SKULL_STND
};

// The key of a sprite's four letters, capitals; false when it has fewer.
bool SpriteKey(const char* name, uint32_t& key) {
    key = 0;
    for (int i = 0; i < 4; ++i) {
        if (!name[i]) return false;
        key = key << 8 | static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    return true;
}

std::string FrameText(const std::string& sprite, int32_t frame) {
    return "スプライト " + sprite + " のフレーム " + static_cast<char>('A' + frame);
}

// How far a frame of a sprite has been filled while sorting: the game's
// "rotate" of its temporary frames.
enum class Views { kNone, kOne, kEight };

struct FrameInProgress {
    Views views = Views::kNone;
    SpriteFrameViews built;
};

// The game's frames run from 'A' to the 29th letter, rotations 0 to 8.
constexpr int32_t kFrameLetters = 29;

// One picture put into the frames of its sprite, as the game installs a
// sprite lump; a view given twice keeps its first picture.
void Install(std::vector<FrameInProgress>& frames, const std::string& sprite, const std::string* picture, int32_t frame,
             int32_t rotation, bool flipped, std::vector<std::string>& damage) {
    if (frames.size() <= static_cast<std::size_t>(frame)) frames.resize(frame + 1);
    FrameInProgress& f = frames[frame];
    if (rotation == 0) {
        if (f.views != Views::kNone) {
            damage.push_back(FrameText(sprite, frame) + (f.views == Views::kOne
                                                             ? " に全方向の絵が二つあります"
                                                             : " に全方向の絵と方向ごとの絵が両方あります"));
            return;
        }
        f.views = Views::kOne;
        for (int r = 0; r < 8; ++r) {
            f.built.pictures[r] = picture;
            f.built.flipped[r] = flipped;
        }
        return;
    }
    if (f.views == Views::kOne) {
        damage.push_back(FrameText(sprite, frame) + " に全方向の絵と方向ごとの絵が両方あります");
        return;
    }
    f.views = Views::kEight;
    if (f.built.pictures[rotation - 1]) {
        damage.push_back(FrameText(sprite, frame) + " の方向 " + std::to_string(rotation) + " に絵が二つあります");
        return;
    }
    f.built.pictures[rotation - 1] = picture;
    f.built.flipped[rotation - 1] = flipped;
}

// The frame and rotation a name gives from position at (its letter and
// digit), or false when they are out of the game's range.
bool FrameAndRotation(const std::string& name, std::size_t at, int32_t& frame, int32_t& rotation) {
    if (name.size() < at + 2) return false;
    frame = name[at] - 'A';
    rotation = name[at + 1] - '0';
    return frame >= 0 && frame < kFrameLetters && rotation >= 0 && rotation <= 8;
}

// The last lump of that name, as the game finds a marker.
int LastLump(const WadFile& wad, const char* name) {
    for (int i = static_cast<int>(wad.lumps.size()) - 1; i >= 0; --i) {
        if (wad.lumps[i].name == name) return i;
    }
    return -1;
}

}  // namespace

const ThingSpawnFrame* SpawnFrameForType(int32_t type) {
    const auto row = std::lower_bound(std::begin(kSpawnFrames), std::end(kSpawnFrames), type,
                                      [](const SpawnRow& r, int32_t t) { return r.type < t; });
    if (row == std::end(kSpawnFrames) || row->type != type) return nullptr;
    return &row->frame;
}

std::shared_ptr<const SpriteTable> SortSpriteLumps(const WadFile& wad, std::vector<std::string>& damage) {
    auto table = std::make_shared<SpriteTable>();
    const int start = LastLump(wad, "S_START");
    const int end = LastLump(wad, "S_END");
    if (start < 0 || end <= start) return table;

    // The pictures first, so that the views can point at them.
    table->pictures.reserve(end - start - 1);
    for (int i = start + 1; i < end; ++i) table->pictures.push_back(LumpBytes(wad, i));

    std::unordered_map<uint32_t, std::vector<FrameInProgress>> sorting;
    std::vector<uint32_t> order;  // sprites in the order first met, so that damage reads in lump order
    std::unordered_map<uint32_t, std::string> spriteNames;
    for (int i = start + 1; i < end; ++i) {
        const std::string& name = wad.lumps[i].name;
        const std::string* picture = &table->pictures[i - start - 1];
        uint32_t key = 0;
        int32_t frame = 0, rotation = 0;
        if (!SpriteKey(name.c_str(), key) || !FrameAndRotation(name, 4, frame, rotation)) {
            damage.push_back("スプライトの lump " + name + " の名前がフレームと方向を表していません");
            continue;
        }
        auto [entry, isNew] = sorting.try_emplace(key);
        if (isNew) {
            order.push_back(key);
            spriteNames[key] = name.substr(0, 4);
        }
        const std::string& sprite = spriteNames[key];
        Install(entry->second, sprite, picture, frame, rotation, false, damage);
        // A second frame and rotation: the same picture seen mirrored.
        if (name.size() > 6) {
            if (!FrameAndRotation(name, 6, frame, rotation)) {
                damage.push_back("スプライトの lump " + name + " の名前がフレームと方向を表していません");
                continue;
            }
            Install(entry->second, sprite, picture, frame, rotation, true, damage);
        }
    }

    for (const uint32_t key : order) {
        std::vector<FrameInProgress>& inProgress = sorting[key];
        std::vector<SpriteFrameViews>& frames = table->frames[key];
        frames.resize(inProgress.size());
        for (std::size_t frame = 0; frame < inProgress.size(); ++frame) {
            const FrameInProgress& f = inProgress[frame];
            const std::string text = FrameText(spriteNames[key], static_cast<int32_t>(frame));
            if (f.views == Views::kNone) damage.push_back(text + " がありません");
            if (f.views == Views::kEight && std::any_of(std::begin(f.built.pictures), std::end(f.built.pictures),
                                                        [](const std::string* p) { return p == nullptr; })) {
                damage.push_back(text + " に欠けた方向があります");
            }
            frames[frame] = f.built;
        }
    }
    return table;
}

const SpriteFrameViews* FindSpriteFrame(const char* sprite, int32_t frame) {
    const SpriteTable* table = catalogue.spriteFrames.get();
    uint32_t key = 0;
    if (!table || !SpriteKey(sprite, key) || frame < 0) return nullptr;
    const auto found = table->frames.find(key);
    if (found == table->frames.end() || static_cast<std::size_t>(frame) >= found->second.size()) return nullptr;
    const SpriteFrameViews& views = found->second[frame];
    // A frame the lumps skipped has no view at all.
    if (std::none_of(std::begin(views.pictures), std::end(views.pictures),
                     [](const std::string* p) { return p != nullptr; })) {
        return nullptr;
    }
    return &views;
}
