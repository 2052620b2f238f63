// The level the 3D view draws: the lumps of a built level read as the game
// reads them (p_setup.c), with the art the renderer needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/wall_textures.h"

// Positions and heights are 16.16 fixed point, angles binary, as the game
// holds them once loaded.
struct LevelVertex {
    int32_t x, y;
};
struct LevelSector {
    int32_t floorHeight, ceilingHeight;
    int32_t floorFlat, ceilingFlat;  // catalogue flat numbers; -1 for a name the IWAD lacks
    int32_t light, special, tag;
};
// One side of one linedef. A WAD may share one SIDEDEFS record between
// several linedefs (Keldra's builds do, for identical sides); here every
// linedef's side is its own, numbered in linedef order, right side first:
// the numbers RenderedFrame::owners gives for walls.
struct LevelSide {
    int32_t textureOffset, rowOffset;
    int32_t upper, lower, middle;  // texture numbers; 0 for none ('-', or a name the IWAD lacks)
    int32_t sector;
    int32_t linedef;
    bool left;  // the linedef's left (back) side
};
struct LevelLine {
    int32_t v1, v2;
    int32_t flags, special, tag;
    int32_t side[2];  // LevelSide numbers; -1 for none
};
struct LevelSeg {
    int32_t v1, v2;
    uint32_t angle;  // from the lump, as the game takes it
    int32_t offset;  // from the lump
    int32_t linedef;
    int32_t side;         // LevelSide number
    int32_t frontSector;  // that side's sector
    int32_t backSector;   // the other side's for a two-sided linedef, else -1
};
struct LevelSubsector {
    int32_t firstSeg, numSegs;
    int32_t sector;  // of its first seg, as P_GroupLines decides
};
struct LevelNode {
    int32_t x, y, dx, dy;
    int32_t box[2][4];     // right and left children's: top, bottom, left, right
    uint16_t children[2];  // right, left; 0x8000 marks a subsector
};
struct LevelThing {
    int32_t x, y;   // 16.16
    int32_t angle;  // degrees, as stored
    int32_t type, flags;
};

struct GameLevel {
    std::string name;  // MAP01, E1M1
    std::vector<LevelVertex> vertexes;
    std::vector<LevelSector> sectors;
    std::vector<LevelSide> sides;
    std::vector<LevelLine> lines;
    std::vector<LevelSeg> segs;
    std::vector<LevelSubsector> subsectors;
    std::vector<LevelNode> nodes;
    std::vector<LevelThing> things;
    // Each sector's things, the last spawned first (as the game links them).
    std::vector<std::vector<int32_t>> sectorThings;
    int32_t skyFlat = -1;    // F_SKY1's flat number
    int32_t skyTexture = 0;  // by the map's number, as g_game.c picks it
    WallTextures textures;   // the columns of the textures the level names, as the game draws them
};

// Reads the level named levelName (MAPxx or ExMy) from the bytes of a WAD
// (a PWAD Keldra built, or any WAD with nodes). Null with *error set when
// the level is missing or its lumps are damaged.
std::unique_ptr<GameLevel> LoadGameLevel(const std::string& wadBytes, const std::string& levelName, std::string* error);
// Builds the current map in memory (never writing the PWAD) and loads it.
// Null with *error set (the build's reason) when the map cannot be built.
std::unique_ptr<GameLevel> BuildGameLevel(std::string* error);
// Copies what changes without new geometry from the current map into a
// level built from it: sector heights, flats, light, specials and tags;
// sidedef textures and offsets; linedef flags; things. Geometry edits need
// BuildGameLevel again.
void RefreshGameLevel(GameLevel& level);

// The subsector the game finds a point in (r_main.c R_PointInSubsector).
int32_t PointInSubsector(const GameLevel& level, int32_t x, int32_t y);
// r_main.c R_PointOnSide: 0 on the node's right (front), 1 on its left.
int32_t PointOnNodeSide(int32_t x, int32_t y, const LevelNode& node);
