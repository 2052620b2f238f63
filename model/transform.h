// Moving the selection as one piece: a drag that follows the mouse, a move
// by a given offset, quarter turns, mirrors and any turn and scale. What the
// selection moves is its vertex closure (model/selection.h) and its things;
// an edit that would give a linedef no length or make linedefs cross is
// refused and leaves everything where it was.
#pragma once

#include <cstdint>
#include <vector>

#include "model/map.h"

// Nonzero: the things standing in a moved sector go with it (keldra.cfg
// "movethings"); the things selected themselves always move.
extern int32_t selectionMovesThings;

// Begins a drag of the selection; (anchorX, anchorY) is the point of the
// grabbed object that the grid will catch when the drag ends.
void BeginSelectionDrag(float anchorX, float anchorY);
// Moves everything so that the anchor is at (x, y), unsnapped.
void DragSelectionTo(float x, float y);
// Ends the drag: the anchor snaps to the grid and everything keeps its
// offset to it. A moved vertex that lands on an unmoved vertex merges with
// it, a vertex on another linedef's middle splits it (model/contact.h).
// False, after a warning, when the move is refused and everything is back
// where the drag began; the map is marked modified when something moved.
bool EndSelectionDrag();
// Whether a drag of the selection goes on.
bool SelectionDragging();

// What the drag would join if the button were released now, the anchor
// snapped to the grid as the release snaps it: the unmoved vertices a moved
// vertex would merge with or that would split a moved linedef, and the
// linedefs a moved vertex would split. Empty without a drag.
struct DragContactTargets {
    std::vector<const Vertex*> vertices;
    std::vector<const Linedef*> linedefs;
};
const DragContactTargets& DragContacts();

// Moves the selection by (dx, dy) map units as one edit, with the same
// joins and refusals as a drag; false when refused (or nothing is selected).
bool MoveSelection(float dx, float dy);

// Turns the selection a quarter turn, clockwise or not as seen on the screen
// (map y points up). The centre is the middle of what moves, taken to a point
// about which grid points turn onto grid points (a whole grid step, or a
// half step in both directions; 1 map unit without a grid); four turns the
// same way give back exactly what was there. Things turn with it.
bool RotateSelection90(bool clockwise);
// Mirrors the selection left-right (about a vertical line) or top-bottom,
// about the middle of what moves taken to the nearest half grid step. Thing
// angles are reflected; linedefs moved whole swap their ends, so that each
// side still faces its own sector.
bool MirrorSelection(bool leftRight);
// Turns the selection by angleDegrees counter-clockwise as seen on the
// screen and scales it by scale, about (centreX, centreY). Positions come
// out in whole steps of 1/512 map unit, where quarter turns and mirrors are
// exact. A scale that is
// not above 0, a result outside the map's range (+-32767) or a linedef left
// without length (in the built map, whose positions are whole numbers) is
// refused with a warning and changes nothing.
bool TransformSelection(double angleDegrees, double scale, double centreX, double centreY);
// The middle of the bounding box of what an edit of the selection moves;
// false when it moves nothing.
bool SelectionCentre(double& x, double& y);
