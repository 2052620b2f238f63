// Whether each side names the sector the geometry puts there, found by
// casting a ray from the side to the nearest linedef, and the sector a
// wrong side should name.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/map.h"

// One side of a linedef: its right side, or its left side.
struct MapSide {
    Linedef* linedef;
    bool left;

    Sidedef& Side() const { return left ? linedef->left : linedef->right; }
    bool operator==(const MapSide&) const = default;
};

// What a cast from a side found.
enum class SideFacing : int32_t {
    kUndecided = 0,  // every cast tried was ambiguous, or the side has no length
    kSector = 1,     // the nearest linedef crossed faces back with a sector (or with no sector)
    kVoid = 2        // the ray reached no linedef: the side faces the outside
};

struct SideCast {
    SideFacing facing;
    Sector* sector;  // the sector the geometry puts there; null for the void or no sector
    Linedef* hit;    // the linedef reached, null for the void
    bool hitLeft;    // which of its sides faces back
};

// How a side stands with the rule.
enum class SectorReference : int32_t {
    kHolds = 0,      // it names the sector the cast reaches (no sector for the void)
    kBroken = 1,     // it names another
    kUndecided = 2,  // no cast from it is unambiguous: nothing can be said
};

// A side that names another sector than the one the geometry puts there.
struct WrongSectorReference {
    MapSide side;
    Sector* named;     // what it names now
    Sector* expected;  // what it should name; null: no sector (for a right
                       // side that means the linedef faces the wrong way or
                       // the sector does not close)
};

// The linedefs of the map as they are when it is made, in a grid of cells
// that each list the linedefs touching them, walked cell by cell along a
// ray. Make one per check: any change of the linedefs or vertices makes it
// stale.
//
// A cast starts at a point of the side (its middle first) and runs
// perpendicular into the side's half-plane to the nearest linedef it
// crosses, the side's own linedef left out. It is ambiguous when that hit
// lies within kOnLineTolerance of the hit linedef's end, when a linedef lies
// along the ray, when two hits are that close in distance, or when something
// crosses at the start; then the points at 1/4, 3/4, 1/8 ... of the side are
// tried, and the first unambiguous cast decides.
class SectorReferenceIndex {
public:
    SectorReferenceIndex();

    SideCast Cast(const MapSide& side) const;
    SectorReference Check(const MapSide& side) const;

    // The sector the side should name: the one that the sides of the open
    // region it faces name, weighted by their length (the region found side
    // to side, by following its boundary from corner to corner and by rays
    // cast at a few angles from a few points of each side, which reach the
    // pillars and rooms inside it). No sector when a ray from the region
    // reaches the void. False when nothing can be decided (an even vote).
    bool ExpectedSector(const MapSide& side, Sector*& expected) const;
    // The side after this one along the boundary of the region it faces
    // (the same region): the next linedef turning round the end vertex, or,
    // at a linedef that ends alone, its other side.
    MapSide NextAlongBoundary(const MapSide& side) const;

    // FindWrongSectorReferences below, on this index.
    std::vector<WrongSectorReference> Wrong() const;
    std::vector<WrongSectorReference> Wrong(const std::vector<MapSide>& sides) const;

private:
    struct Line {
        double x1, y1, x2, y2;
        Linedef* linedef;
    };
    struct Hit {
        double t;
        int line;
        bool ambiguous;
    };
    // The nearest hit of the ray from (x, y) along (dx, dy), a unit vector,
    // leaving out line `skip`: false when the ray reaches nothing.
    bool Nearest(double x, double y, double dx, double dy, int skip, Hit& nearest) const;
    // Casts from the point at `along` (0 to 1) of the side in the direction
    // turned `angle` radians from the side's own direction into its
    // half-plane; true when unambiguous.
    bool CastAt(int line, bool left, double along, double angle, SideCast& out) const;
    int LineOf(const Linedef* linedef) const;
    // The open region the side (line * 2 + left) faces, flooded and voted
    // on the first time it is asked for.
    int RegionOf(int key) const;
    // The side after it along the boundary of the region it faces.
    int NextAlongBoundary(int key) const;

    std::vector<WrongSectorReference> WrongAmong(const std::vector<int>& keys) const;

    std::vector<Line> lines_;
    double left_ = 0, bottom_ = 0, cell_ = 1;
    int columns_ = 1, rows_ = 1;
    std::vector<int> cellStart_;  // cell c lists cellLines_[cellStart_[c] .. cellStart_[c + 1])
    std::vector<int> cellLines_;
    mutable std::vector<uint32_t> seen_;  // the cast each line was last tested by
    mutable uint32_t cast_ = 0;
    std::unordered_map<const Linedef*, int> lineOf_;

    struct Region {
        bool decided;
        Sector* sector;
        std::vector<int> sides;
    };
    mutable std::unordered_map<const Vertex*, std::vector<int>> linesAt_;  // filled by the first flood
    mutable std::vector<int> regionOf_;                                    // per side, -1 until flooded
    mutable std::vector<Region> regions_;
};

// Every side that breaks the rule, and every side of the open regions those
// face that names another sector than the region's; each with the sector it
// should name. Sides whose sector cannot be decided are left out.
std::vector<WrongSectorReference> FindWrongSectorReferences();
// The same, among the given sides only.
std::vector<WrongSectorReference> FindWrongSectorReferences(const std::vector<MapSide>& sides);
