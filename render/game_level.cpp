// The level as the game loads it (p_setup.c): lumps read field by field,
// sides linked to sectors, segs to their sides, subsectors to sectors;
// textures and flats found by name as r_data.c finds them.
#include "render/game_level.h"

#include <cstring>

#include "base/names.h"
#include "model/map.h"
#include "nodes/bsp_output.h"
#include "nodes/build.h"
#include "render/fixed_point.h"
#include "resources/catalogue.h"
#include "resources/game_tables.h"
#include "resources/map_lumps.h"
#include "resources/wad_file.h"
#include "resources/wall_rendering.h"

namespace {

// Stores text in error only when a pointer is given, and returns false so callers can return its
// result directly.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Compares ASCII letters case-insensitively, checking lengths first, so "map01" matches "MAP01".
bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// r_data.c R_TextureNumForName: '-' is 0, so is a name the IWAD lacks
// (which the game refuses to load; the map check reports it).
int32_t TextureNumber(const char* field) {
    if (field[0] == kNoTextureMark) return 0;
    const int number = FindTexture(field);
    // FindTexture returns a negative number for an unknown name, and that becomes 0, the same as
    // no texture.
    return number < 0 ? 0 : number;
}

// r_data.c R_FlatNumForName: the last lump of that name.
int32_t FlatNumber(const char* field) {
    const std::string wanted = NameText(field);
    // Searches from the end, so a later flat with the same name wins. It returns -1 when none
    // matches, and sectors keep that -1.
    for (int32_t i = static_cast<int32_t>(catalogue.flats.size()) - 1; i >= 0; --i) {
        if (SameLetters(NameText(catalogue.flats[i].name), wanted)) return i;
    }
    return -1;
}

// g_game.c G_InitNew: the sky of the map a game starts on (DOOM II keeps
// it for the levels after, so a level started with -warp shows this one).
const char* SkyName(const std::string& levelName) {
    // Uses the two digits after "MAP": below 12 gives SKY1, 12 to 20 gives SKY2, and 21 up gives
    // SKY3. For example, MAP15 reads 15 and picks SKY2.
    if (levelName.size() == 5 && SameLetters(levelName.substr(0, 3), "MAP")) {
        const int map = std::atoi(levelName.c_str() + 3);
        return map < 12 ? "SKY1" : map < 21 ? "SKY2" : "SKY3";
    }
    if (levelName.size() == 4 && (levelName[0] == 'E' || levelName[0] == 'e')) {
        static const char* const skies[] = {"SKY1", "SKY1", "SKY2", "SKY3", "SKY4"};
        // Uses the digit after 'E' as an index into skies, so E3M1 picks skies[3], "SKY3". A digit
        // outside 1 to 4 falls back to SKY1, and entry 0 is never read.
        const int episode = levelName[1] - '0';
        return episode >= 1 && episode <= 4 ? skies[episode] : "SKY1";
    }
    return "SKY1";
}

// Scales the offsets to 16.16, turns the names into texture numbers, and records which linedef and
// which side this copy belongs to.
LevelSide SideFrom(const SidedefRecord& record, int32_t linedef, bool left) {
    LevelSide side{};
    side.textureOffset = record.xOffset * kFracUnit;
    side.rowOffset = record.yOffset * kFracUnit;
    side.upper = TextureNumber(record.upper);
    side.lower = TextureNumber(record.lower);
    side.middle = TextureNumber(record.middle);
    side.sector = record.sector;
    side.linedef = linedef;
    side.left = left;
    return side;
}

// Scales the heights to 16.16 and looks up both flats by name, giving -1 for a name not found.
LevelSector SectorFrom(const SectorRecord& record) {
    return {record.floorHeight * kFracUnit,
            record.ceilingHeight * kFracUnit,
            FlatNumber(record.floorFlat),
            FlatNumber(record.ceilingFlat),
            record.light,
            record.special,
            record.tag};
}

// Asks level.textures to prepare every texture number any side uses, including the 0 that marks
// none, and the sky texture last.
void PrepareTextures(GameLevel& level) {
    for (const LevelSide& side : level.sides) {
        PrepareWallTexture(level.textures, side.upper);
        PrepareWallTexture(level.textures, side.lower);
        PrepareWallTexture(level.textures, side.middle);
    }
    PrepareWallTexture(level.textures, level.skyTexture);
}

// p_mobj.c P_SetThingPosition: each thing at the head of its sector's list.
void LinkThings(GameLevel& level) {
    // Resets every sector's list first, so RefreshGameLevel can call this again. Without
    // subsectors, PointInSubsector's 0 would index an empty vector.
    level.sectorThings.assign(level.sectors.size(), {});
    if (level.subsectors.empty()) return;
    for (int32_t i = 0; i < static_cast<int32_t>(level.things.size()); ++i) {
        const LevelThing& thing = level.things[i];
        const int32_t sector = level.subsectors[PointInSubsector(level, thing.x, thing.y)].sector;
        auto& list = level.sectorThings[sector];
        // Inserting at the front puts later things before earlier ones.
        list.insert(list.begin(), i);
    }
}

// Reads the tables in dependency order: vertexes and sectors first, then sidedefs checked against
// sectors, then linedefs copying sides, then segs naming lines, subsectors naming segs, and nodes
// naming subsectors and earlier nodes. Each record is range-checked before its numbers are used as
// indexes, and the first bad one stops the load.
bool ReadLevel(GameLevel& level, const MapRecords& r, std::string* error) {
    const auto numVertexes = static_cast<uint32_t>(r.vertexes.size());
    const auto numSidedefs = static_cast<uint32_t>(r.sidedefs.size());
    const auto numSectors = static_cast<uint32_t>(r.sectors.size());
    // Vertex coordinates are whole map units, scaled to 16.16.
    for (const VertexRecord& v : r.vertexes) level.vertexes.push_back({v.x * kFracUnit, v.y * kFracUnit});
    for (const SectorRecord& s : r.sectors) level.sectors.push_back(SectorFrom(s));
    for (const SidedefRecord& s : r.sidedefs) {
        // Checks every sidedef's sector before any is copied, so each LevelSide's sector is a
        // valid index into level.sectors.
        if (s.sector >= numSectors) return Fail(error, "SIDEDEFS: 存在しないセクターを指しています");
    }
    for (int32_t i = 0; i < static_cast<int32_t>(r.linedefs.size()); ++i) {
        const LinedefRecord& l = r.linedefs[i];
        if (l.start >= numVertexes || l.end >= numVertexes)
            return Fail(error, "LINEDEFS: 存在しない頂点を指しています");
        // Both sides start as -1 and stay -1 when the linedef has no sidedef there.
        LevelLine line{l.start, l.end, l.flags, l.special, l.tag, {-1, -1}};
        const uint16_t records[2] = {l.right, l.left};
        for (int side = 0; side < 2; ++side) {
            if (records[side] == kNoSidedef) continue;
            if (records[side] >= numSidedefs) return Fail(error, "LINEDEFS: 存在しないサイドデフを指しています");
            // A side is numbered when it is appended, so numbers follow linedef order, right
            // before left. A sidedef record named by two linedefs becomes two sides.
            line.side[side] = static_cast<int32_t>(level.sides.size());
            level.sides.push_back(SideFrom(r.sidedefs[records[side]], i, side == 1));
        }
        level.lines.push_back(line);
    }
    for (const SegRecord& s : r.segs) {
        // Rejects s.side outside 0 and 1, because it indexes the two-entry line.side.
        if (s.start >= numVertexes || s.end >= numVertexes || s.linedef >= level.lines.size() ||
            (s.side != 0 && s.side != 1))
            return Fail(error, "SEGS: 存在しない頂点かラインデフを指しています");
        const LevelLine& line = level.lines[s.linedef];
        const int32_t side = line.side[s.side];
        // Rejects a seg on a side its linedef does not have.
        if (side < 0) return Fail(error, "SEGS: ラインデフにない側を指しています");
        // The lump's 16-bit angle becomes the top half of a 32-bit binary angle, so 0x4000 becomes
        // 0x40000000, kAngle90. The offset is scaled to 16.16.
        LevelSeg seg{s.start,
                     s.end,
                     static_cast<uint32_t>(s.angle) << 16,
                     s.offset * kFracUnit,
                     s.linedef,
                     side,
                     level.sides[side].sector,
                     -1};
        // Only a linedef flagged two-sided has a sector behind it.
        if ((line.flags & 4) && line.side[s.side ^ 1] >= 0) seg.backSector = level.sides[line.side[s.side ^ 1]].sector;
        level.segs.push_back(seg);
    }
    for (const SubsectorRecord& s : r.subsectors) {
        // Rejects an empty subsector, because its sector comes from its first seg. The seg range
        // must fit: first 10 with count 3 needs at least 13 segs.
        if (s.count == 0 || s.first + s.count > level.segs.size())
            return Fail(error, "SSECTORS: 存在しないセグを指しています");
        level.subsectors.push_back({s.first, s.count, level.segs[s.first].frontSector});
    }
    // At least one subsector must exist, because PointInSubsector and LinkThings index subsector
    // 0.
    if (level.subsectors.empty()) return Fail(error, "SSECTORS: サブセクターがありません");
    for (const NodeRecord& n : r.nodes) {
        // Children are stored right then left, and both bounding boxes are scaled to 16.16.
        LevelNode node{n.x * kFracUnit, n.y * kFracUnit, n.dx * kFracUnit, n.dy * kFracUnit, {}, {n.right, n.left}};
        for (int k = 0; k < 4; ++k) {
            node.box[0][k] = n.rightBox[k] * kFracUnit;
            node.box[1][k] = n.leftBox[k] * kFracUnit;
        }
        // A node's children come before it (the root is last), which also
        // keeps the walk from going round in circles.
        const auto number = level.nodes.size();
        for (const uint16_t child : node.children) {
            // A subsector child's low 15 bits must name an existing subsector, and a node child
            // must be lower than this node's own number. For example, node 5 may name only nodes 0
            // to 4.
            const bool bad = (child & kSubsectorChild) ? (child & 0x7FFF) >= level.subsectors.size() : child >= number;
            if (bad) return Fail(error, "NODES: 存在しない子を指しています");
        }
        level.nodes.push_back(node);
    }
    // Scales positions to 16.16 and keeps the angle in degrees.
    for (const ThingRecord& t : r.things)
        level.things.push_back({t.x * kFracUnit, t.y * kFracUnit, t.angle, t.type, t.flags});

    level.skyFlat = FlatNumber(kSkyFlatName);
    // Uses -2 rather than -1, which FlatNumber gives for a missing name, so no sector's flat
    // number ever equals skyFlat.
    if (level.skyFlat < 0) level.skyFlat = -2;  // no flat is the sky
    // SetName fills an 8-character name field, which is the form TextureNumber takes.
    char skyField[8];
    SetName(skyField, SkyName(level.name));
    level.skyTexture = TextureNumber(skyField);
    // Preparing textures needs the sides and the sky texture, and linking things needs the nodes
    // and subsectors, so both run last.
    PrepareTextures(level);
    LinkThings(level);
    return true;
}

}  // namespace

int32_t PointOnNodeSide(int32_t x, int32_t y, const LevelNode& node) {
    // A vertical partition compares only x, and a horizontal one compares only y. For example, dx
    // 0 with dy > 0 and x <= node.x gives 1, the left side.
    if (!node.dx) return x <= node.x ? node.dy > 0 : node.dy < 0;
    if (!node.dy) return y <= node.y ? node.dx < 0 : node.dx > 0;
    // Wraps the differences as the game's int subtraction does.
    const int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(node.x));
    const int32_t dy = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(node.y));
    // The signs decide it when they differ.
    if ((node.dy ^ node.dx ^ dx ^ dy) & INT32_MIN) return ((node.dy ^ dx) & INT32_MIN) ? 1 : 0;
    // Compares the two cross-product terms with the node's deltas cut to whole units, which keeps
    // FixedMul in range. For example, a node at (0,0) with dx 1.0 and dy 1.0, and a point at (2.0,
    // 1.0), give left 2 and right 1, so the result is 0, the right side. A tie gives 1.
    const int32_t left = FixedMul(node.dy >> kFracBits, dx);
    const int32_t right = FixedMul(dy, node.dx >> kFracBits);
    return right < left ? 0 : 1;
}

int32_t PointInSubsector(const GameLevel& level, int32_t x, int32_t y) {
    // A level without nodes has one subsector, number 0.
    if (level.nodes.empty()) return 0;
    // Starts at the root, the last node, and follows children until one carries the subsector
    // flag, then returns its low 15 bits.
    int32_t node = static_cast<int32_t>(level.nodes.size()) - 1;
    while (!(node & kSubsectorChild)) node = level.nodes[node].children[PointOnNodeSide(x, y, level.nodes[node])];
    return node & 0x7FFF;
}

std::unique_ptr<GameLevel> LoadGameLevel(const std::string& wadBytes, const std::string& levelName,
                                         std::string* error) {
    WadFile wad;
    std::string why;
    if (!ParseWad(wadBytes, wad, why)) {
        Fail(error, why);
        return nullptr;
    }
    int marker = -1;
    for (int i = 0; i < static_cast<int>(wad.lumps.size()); ++i) {
        // Keeps looping after a match, so the last lump with the name is the one used.
        if (SameLetters(wad.lumps[i].name, levelName)) marker = i;
    }
    // The marker needs kNumLevelLumps lumps after it, so marker + kNumLevelLumps must be a valid
    // index.
    if (marker < 0 || marker + kNumLevelLumps >= static_cast<int>(wad.lumps.size())) {
        Fail(error, levelName + " が見つかりません");
        return nullptr;
    }
    // The game takes the lumps after the marker by their place.
    std::string lumps[kNumLevelLumps];
    for (int i = 0; i < kNumLevelLumps; ++i) {
        // The lumps must follow in kLevelLumps order, with names compared case-insensitively.
        if (!SameLetters(wad.lumps[marker + 1 + i].name, kLevelLumps[i])) {
            Fail(error, levelName + " の " + kLevelLumps[i] + " がありません");
            return nullptr;
        }
        lumps[i] = LumpBytes(wad, marker + 1 + i);
    }
    MapRecords records;
    // The indexes 0 to 7 must match the order of kLevelLumps.
    records.things = ReadRecords(lumps[0], ReadThingRecord);
    records.linedefs = ReadRecords(lumps[1], ReadLinedefRecord);
    records.sidedefs = ReadRecords(lumps[2], ReadSidedefRecord);
    records.vertexes = ReadRecords(lumps[3], ReadVertexRecord);
    records.segs = ReadRecords(lumps[4], ReadSegRecord);
    records.subsectors = ReadRecords(lumps[5], ReadSubsectorRecord);
    records.nodes = ReadRecords(lumps[6], ReadNodeRecord);
    records.sectors = ReadRecords(lumps[7], ReadSectorRecord);
    auto level = std::make_unique<GameLevel>();
    // Takes the name from the WAD's lump rather than levelName, and SkyName later reads it.
    level->name = wad.lumps[marker].name;
    // On failure the partly filled level is freed when the unique_ptr goes out of scope.
    if (!ReadLevel(*level, records, error)) return nullptr;
    return level;
}

std::unique_ptr<GameLevel> BuildGameLevel(std::string* error) {
    BuildOptions options;
    std::string failure;
    // The build writes its reason into failure, which is then passed on through error.
    options.failure = &failure;
    std::string wad;
    BuildStats stats{};
    if (!BuildPwad(options, wad, stats)) {
        Fail(error, failure);
        return nullptr;
    }
    // Loads the built bytes from memory, by the lump name of the current mapSlot.
    return LoadGameLevel(wad, MapLumpName(mapSlot), error);
}

void RefreshGameLevel(GameLevel& level) {
    int32_t number = 0;
    // Pairs the editor's sector list with level.sectors by position and stops at whichever ends
    // first. The int16_t casts take the WAD's 16-bit width, so 40000 becomes -25536.
    for (const Sector* s = sectors; s && number < static_cast<int32_t>(level.sectors.size()); s = s->next, ++number) {
        LevelSector& sector = level.sectors[number];
        sector.floorHeight = static_cast<int16_t>(s->floorHeight) * kFracUnit;
        sector.ceilingHeight = static_cast<int16_t>(s->ceilingHeight) * kFracUnit;
        sector.floorFlat = FlatNumber(s->floorFlat);
        sector.ceilingFlat = FlatNumber(s->ceilingFlat);
        sector.light = static_cast<int16_t>(s->light);
        sector.special = static_cast<int16_t>(s->special);
        sector.tag = static_cast<int16_t>(s->tag);
    }
    number = 0;
    // Pairs linedefs with lines by position in the same way.
    for (const Linedef* l = linedefs; l && number < static_cast<int32_t>(level.lines.size()); l = l->next, ++number) {
        LevelLine& line = level.lines[number];
        // The two-sided flag stays the build's: it follows the geometry.
        line.flags = (static_cast<uint16_t>(l->flags) & ~4) | (line.flags & 4);
        line.special = static_cast<uint16_t>(l->special);
        line.tag = static_cast<uint16_t>(l->tag);
        const Sidedef* sides[2] = {&l->right, &l->left};
        for (int i = 0; i < 2; ++i) {
            // Skips a side the built linedef lacks, even if the editor's linedef has one now.
            if (line.side[i] < 0) continue;
            LevelSide& side = level.sides[line.side[i]];
            side.textureOffset = static_cast<int16_t>(sides[i]->xOffset) * kFracUnit;
            side.rowOffset = static_cast<int16_t>(sides[i]->yOffset) * kFracUnit;
            side.upper = TextureNumber(sides[i]->upper);
            side.lower = TextureNumber(sides[i]->lower);
            side.middle = TextureNumber(sides[i]->middle);
        }
    }
    // Rebuilds things in full, so their count may change without a new build.
    level.things.clear();
    for (const Thing* t = things; t; t = t->next) {
        level.things.push_back({TruncateToInt16(t->x) * kFracUnit, TruncateToInt16(t->y) * kFracUnit,
                                static_cast<int16_t>(t->angle), static_cast<int16_t>(t->type),
                                static_cast<int16_t>(t->flags)});
    }
    // Re-runs the last two steps of ReadLevel, since textures and thing positions may have
    // changed.
    PrepareTextures(level);
    LinkThings(level);
}
