// Joining what a move or a paste brings into contact with the rest of the
// map: a moved vertex on an unmoved one becomes that one, a vertex on the
// middle of a linedef splits it there, linedefs left on the same two
// vertices become one two-sided linedef (or go, when the same sector would
// lie on both sides), and linedefs left without length go. The join is
// tried on the map itself under a MapTrial, which puts everything back
// exactly when the result is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/map.h"
#include "model/selection.h"

// An edit tried on the map: the vertex and linedef lists, every linedef's
// fields, the selection and the hover are kept as they were, so that
// Rollback (or the destructor, unless Commit came first) gives them back.
// Records made during the trial are handed to it; records taken out leave
// their lists at Flush and are freed only at Commit.
class MapTrial {
public:
    MapTrial();
    ~MapTrial();
    MapTrial(const MapTrial&) = delete;
    MapTrial& operator=(const MapTrial&) = delete;

    void Append(Vertex* vertex);
    void Append(Linedef* linedef);
    void Remove(Vertex* vertex);
    void Remove(Linedef* linedef);
    bool Removed(const void* record) const { return removed_.count(record) != 0; }
    // Takes the removed records out of their lists.
    void Flush();
    void Commit();
    void Rollback();

private:
    std::vector<Vertex*> vertexOrder_;
    std::vector<Linedef*> linedefOrder_;
    std::vector<Linedef> linedefValues_;
    Selection selection_;
    MapObject hover_;
    std::vector<Vertex*> madeVertices_;
    std::vector<Linedef*> madeLinedefs_;
    std::unordered_set<const void*> removed_;
    std::vector<Vertex*> removedVertices_;
    std::vector<Linedef*> removedLinedefs_;
    bool done_ = false;
};

// How an edit carries a linedef: neither end moved, one, or both.
enum class Carry : uint8_t { kStayed, kPart, kWhole };

// Why a join, or a move without one, is refused.
enum class ContactProblem {
    kNone,
    kNoLength,    // a moved linedef without length
    kCrossing,    // linedefs cross, or a vertex lies on a linedef's middle
    kOverlap,     // two sectors would lie on the same side of a wall
    kInsideOut,   // a linedef's side would no longer face its sector
    kSectorLost,  // a sector would be left without linedefs
};

// What moved vertices at their places now would join: the unmoved vertex
// each lands on (within kOnLineTolerance on both axes), and each vertex on
// the middle of a linedef that moved, or of any linedef for a moved vertex.
struct Contacts {
    std::vector<std::pair<Vertex*, Vertex*>> merges;   // a moved vertex, the unmoved one it becomes
    std::vector<std::pair<Vertex*, Linedef*>> splits;  // a vertex, the linedef it splits
    bool Empty() const { return merges.empty() && splits.empty(); }
};
Contacts FindContacts(const std::vector<Vertex*>& moved);

// Joins the moved vertices, at their places now, to what they touch (see
// the top of this file), and checks the result: no moved linedef without
// length or crossing another, every linedef that faced its sectors before
// (on a sector the join touches) still facing them, and every wall made
// two-sided facing both. For a paste (pasted: the moved vertices are the
// new records), where a pasted wall lies on an existing one with both
// naming a sector on the same side, the pasted sector, which lies inside the
// other, takes that side; the paste then gives its open sides the sectors
// that lie there (model/clipboard.h). A move refuses such a wall as an
// overlap. The trial takes everything back when refused.
ContactProblem JoinContacts(const std::vector<Vertex*>& moved, MapTrial& trial, bool pasted);

// Whether linedefs meet where they may not: a linedef moved in part against
// every other, one moved whole against those that stayed (a move, a turn or
// a scale keeps the shapes it carries whole), by crossing or by an end lying
// on the other's middle; and a linedef moved without length.
ContactProblem LinedefsMeet(const std::function<Carry(const Linedef*)>& carry);

// Each sector's boundary: the linedefs that name it on one side only, which
// the even-odd rule counts (as PointInSector does).
using SectorBoundaryMap = std::unordered_map<const Sector*, std::vector<const Linedef*>>;
SectorBoundaryMap SectorBoundaries();
bool InsideSector(const SectorBoundaryMap& boundaries, double x, double y, const Sector* sector);
// Whether each side of the linedef faces its own sector: the point just to
// its right lies in the right sector, the point to its left in the left one
// (or, for a one-sided linedef, outside the right sector).
bool SidesFace(const SectorBoundaryMap& boundaries, const Linedef* linedef);
