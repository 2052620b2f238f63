// Editing operations on vertices, things, sectors and linedefs, and the grid
// they snap to. Positions are map coordinates; the map view converts its
// pixels before calling.
#pragma once

#include <cstdint>
#include <vector>

#include "model/map.h"

extern int32_t gridSize;  // 0 for no grid, else 8, 16, 32 or 64 map units

// Rounds (x, y) to the nearest grid point when a grid is chosen.
void SnapToGrid(float& x, float& y);

// Splits the linedef at the foot of the perpendicular from (x, y). Refused
// with a warning when that point is not strictly between the linedef's ends.
void InsertVertex(float x, float y, Linedef* linedef);

// Remembers the offset between the mouse at (mouseX, mouseY) and an object at (x, y).
void BeginDrag(float x, float y, float mouseX, float mouseY);
// Moves a vertex or thing so that it keeps that offset to the mouse.
void DragTo(const MapObject& object, float mouseX, float mouseY);
// Ends a vertex drag: snaps it to the grid and checks its linedefs; false
// (after a warning) when the move must be undone.
bool CheckVertexMove(Vertex* vertex);

// Deletes a vertex on its own: one with no linedef (after a warning saying
// so), or one with two, which are joined (see JoinLinedefsAt); others are
// refused with a warning.
void DeleteVertex(Vertex* vertex);
// Deletes the sector: its linedefs with nothing left on either side go, and
// so do the vertices they leave unused; a linedef it shared with another
// sector keeps that one on its right side, with a plain right side.
void DeleteSector(Sector* sector);
// Deletes the sectors (in list order is fastest) as DeleteSector would one
// after another, in one walk of the lists.
void DeleteSectors(const std::vector<Sector*>& sectors);
void DeleteThing(Thing* thing);

// Of the two linedefs at a vertex, the one a join keeps becomes kept: the
// one ending at the vertex in a chain, else the first given.
void OrderForJoin(const Vertex* vertex, Linedef*& kept, Linedef*& removed);
// Why a join is refused.
enum class JoinRefusal { kNone, kNoLength, kCrossing, kOverlap, kSectorWithoutLinedefs, kPassesVertex };
// Joins the two linedefs at vertex, ordered by OrderForJoin, into one: kept
// now reaches the far end of removed, which is removed; the vertex stays.
// Refused, with nothing changed, when the joined linedef would have no
// length, cross another or lie on another (the corner of a triangle), a
// sector would be left with no linedef, or the joined linedef would pass
// another linedef's vertex by on its other side (the inner corner of a
// dart: its sector would turn inside out).
JoinRefusal JoinLinedefsAt(Vertex* vertex, Linedef* kept, Linedef* removed);

// Adds a thing of the given thing type table row at (x, y); the unknown
// type's row is refused.
void PlaceThing(float x, float y, int32_t row);

// Turns a two-sided linedef round, each side still facing its sector.
void FlipLinedef(Linedef* linedef);

// The Flip command: flips the selected linedef when it is two-sided.
void FlipSelection();

// The split-line command: every selected linedef is split at its middle
// (to the nearest 1/512 map unit; a linedef whose halves would have no
// length in the built map stays whole) into two that keep its sides, flags, special and tag; both halves become
// the selection, so that splitting again halves them again.
void SplitSelectedLinedefs();

// Sets the sector's floor and ceiling heights. Where a changed height makes
// a two-sided linedef's neighbour floor (ceiling) pass from one side of the
// sector's to the other, the wall that comes into view gets the default
// lower (upper) texture and the one that goes out of view "-"; at equal
// heights both get "-". Middles and one-sided linedefs are left alone, as
// is every texture when a height does not change.
void ApplySectorHeights(Sector* sector, int32_t floorHeight, int32_t ceilingHeight);
