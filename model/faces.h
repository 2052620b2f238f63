// The regions the linedefs bound, found by walking round them: from one side
// of a linedef, turning as sharply right as possible at every vertex, keeps
// the region that side faces on the right until the walk is back where it
// began. Sector drawing derives sectors from these walks.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/map.h"

// One side of a linedef, walked with its region on the right: the right
// side from the start vertex to the end, the left side back.
struct MapSide {
    Linedef* linedef;
    bool left;
    bool operator==(const MapSide&) const = default;

    const Vertex* From() const { return left ? linedef->endVertex : linedef->startVertex; }
    const Vertex* To() const { return left ? linedef->startVertex : linedef->endVertex; }
    Sector*& SectorRef() const { return left ? linedef->left.sector : linedef->right.sector; }
};

// The linedefs at every vertex, built once for a run of walks over a map
// that does not change meanwhile.
class VertexLinks {
public:
    VertexLinks();
    const std::vector<Linedef*>& At(const Vertex* vertex) const;

private:
    std::unordered_map<const Vertex*, std::vector<Linedef*>> links_;
    std::vector<Linedef*> none_;
};

// The sides round the region that side faces, in walking order, starting
// with side itself. A side at a dead end turns back along its other side.
std::vector<MapSide> WalkRegion(const MapSide& side, const VertexLinks& links);

// The area the walk encloses: positive when it goes clockwise round a
// bounded region (the region's outer edge), negative when it goes round an
// island of linedefs seen from the region around it, or round everything
// from outside.
double WalkArea(const std::vector<MapSide>& walk);

// Whether (x, y) lies inside the polygon the walk traces (even-odd rule).
bool PointInWalk(double x, double y, const std::vector<MapSide>& walk);

// A point just off the middle of the side, in the region it faces.
void PointBeside(const MapSide& side, double& x, double& y);
