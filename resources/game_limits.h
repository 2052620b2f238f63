// The vanilla game's limits a level can break: the 16-bit numbers of the
// built lumps as DOOM II v1.9 reads them, and its fixed lists. Each value
// names where the game sets it (the engine's source files).
#pragma once

#include <cstdint>

struct GameLimits {
    // p_setup.c P_LoadSubsectors: firstseg is read into a signed short
    // (subsector_t.firstline), so a subsector starting past it reads segs[]
    // before the array. P_LoadSegs reads v1, v2 and linedef as signed shorts too.
    int32_t lastSegIndex = 32767;
    int32_t lastVertexIndex = 32767;
    int32_t lastLinedefIndex = 32767;
    // r_bsp.c R_RenderBSPNode and r_main.c R_PointInSubsector: a node child
    // with NF_SUBSECTOR (0x8000) set is a subsector, so both subsector and
    // node numbers have 15 bits.
    int32_t maxSubsectors = 32768;
    int32_t maxNodes = 32768;
    // p_setup.c P_LoadLineDefs: sidenum[] are signed shorts (-1: no side).
    int32_t lastSidedefIndex = 32767;
    // p_maputl.c P_BlockLinesIterator: a block's offset is read from the
    // lump as a signed short, in words from the lump's start.
    int32_t lastBlockmapOffset = 32767;
    // p_maputl.c and p_map.c: block numbers are (x - bmaporgx) >> MAPBLOCKSHIFT
    // in 16.16 fixed point, which wraps 32768 units from the origin.
    int32_t maxBlockmapReach = 32767;
    // p_spec.c P_SpawnSpecials: linespeciallist[MAXLINEANIMS] of special 48.
    int32_t maxScrollers = 64;
    // p_plats.c P_AddActivePlat: activeplats[MAXPLATS]; I_Error when full.
    int32_t maxPlats = 30;
    // p_spec.c P_FindNextHighestFloor: heightlist[MAX_ADJOINING_SECTORS]
    // on the stack. The store after the last lands past it, the one after
    // that overwrites the height the next floors are compared with, and the
    // one after that crashes the game (chocolate-doom emulates the first two
    // and stops with I_Error at the third).
    int32_t maxAdjoiningSectors = 20;
};

// The limits of DOOM II v1.9.
inline constexpr GameLimits kVanillaLimits{};

// The renderer's fixed lists (r_defs.h, r_plane.c, r_things.c, r_bsp.c of the
// engine's source): a frame that needs more than these crashes the game
// (visplanes: "R_FindPlane: no more visplanes", openings overrun memory) or
// drops what is past them (drawsegs, vissprites).
struct RendererLimits {
    int32_t maxVisplanes = 128;   // MAXVISPLANES
    int32_t maxDrawsegs = 256;    // MAXDRAWSEGS
    int32_t maxVissprites = 128;  // MAXVISSPRITES
    int32_t maxOpenings = 20480;  // MAXOPENINGS: SCREENWIDTH * 64
    int32_t maxSolidsegs = 32;    // MAXSEGS
};
inline constexpr RendererLimits kVanillaRendererLimits{};
