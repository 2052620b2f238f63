// The properties every map must have after any operation, accepted or refused.
#pragma once

#include <array>
#include <string>
#include <unordered_map>

struct Linedef;
struct Sector;

// Which sides must name the sector the geometry puts there
// (model/sector_references.h).
enum class SideRule {
    kEverySide,  // a map sound from the start: a drawn map
    kNone        // a map read from arbitrary bytes
};

// Describes every broken invariant, one per line; empty for a sound map.
// Counts equal list lengths; every linedef has two distinct member vertices
// at different positions and a member right sector; left sectors are members
// or null; things name a row of the thing table; the selection, the hover
// and the drawing points refer to members; with kEverySide, every side whose
// sector can be decided names it.
std::string CheckMapInvariants(SideRule rule = SideRule::kEverySide);

// The sides of the map as they are when it is made, for a level that breaks
// the sector-reference rule on purpose (a sector that refers to itself to
// show a floor that is not there): after an operation, every side it made or
// changed (a new linedef, a sector that changed, an end that moved) must
// follow the rule, and no side that followed it may break it. A side that
// broke it and still names the same sector is left to break it, moved or
// not: an edit cannot be asked to mend the level's tricks. A side is the side
// of its linedef facing the same way: turned round, a linedef keeps its
// sides.
class SectorReferenceBaseline {
public:
    SectorReferenceBaseline();

    // The sides that break the rule now and may not, one per line.
    std::string Check() const;

private:
    struct Side {
        const Sector* sector;
        bool broken;
    };
    struct Before {
        float x1, y1, x2, y2;
        std::array<Side, 2> sides;  // right, left
    };
    std::string bytes_;  // the map file's
    std::unordered_map<const Linedef*, Before> before_;
};

// The invariants, the sector-reference rule as the baseline asks it.
std::string CheckMapInvariants(const SectorReferenceBaseline& baseline);

// Sectors that no linedef names on either side, and vertices that no
// linedef uses. The map file and imported levels may hold them, so they are
// no invariant; an edit that deletes must never make one it was not asked to.
int CountSectorsWithoutLinedefs();
int CountVerticesWithoutLinedefs();

// The pairs of linedefs that cross: they share no vertex and each passes
// strictly from one side of the other to the other side. The map file and
// imported levels may hold them; an edit must never make one.
std::string DescribeCrossingLinedefs();
