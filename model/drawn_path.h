// Laying a drawn path into the map where it meets what is there: the path is
// cut where it crosses linedefs or passes over vertices, the linedefs it
// crosses are split, and the sectors are derived again from the regions the
// linedefs now bound.
#pragma once

#include <cstdint>

#include "model/geometry.h"

// Lays the path through points (closed: back to the first point too) as new
// linedefs. Every region of the map the new linedefs divide is shared out:
// the part that keeps the region is the one that holds the rest of its
// walls (or the largest part when every part is new); each other part gets
// a new sector: a copy of the region's sector for an open path (a sector cut
// in two), of the default sector for a closed one (a room drawn over what is
// there) or where the region was void. The void around everything stays
// void. Islands of linedefs inside a new part face its sector afterwards.
// Refused with a warning, the map as it was, when a new linedef would have
// the same region on both sides (the path divides nothing, such as a line
// from one room to another across the void), when a new linedef would have
// no sector on either side or no length in the built map's whole-number
// positions, or when the path runs part way along a linedef. True when
// laid; the map is marked modified.
bool LayDrawnPath(const DrawPoint* points, int32_t n, bool closed);

// Whether the path (closed: back to its first point) crosses a linedef or
// passes over a vertex between its points, or, closed, goes round a vertex.
bool PathMeetsMap(const DrawPoint* points, int32_t n, bool closed);

// Whether segment a-b runs along one existing linedef from end to end of the
// segment: both ends lie on it (or are its vertices).
bool RunsAlongLinedef(const DrawPoint& a, const DrawPoint& b);
