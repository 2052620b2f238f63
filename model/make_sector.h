// Making a sector in a region of void that linedefs close all round, at the
// place the user points.
#pragma once

// Makes a new sector, a copy of defaultSector, in the region of void around
// (x, y), as one change: every side facing the region (its walls, and the
// outer walls of groups of linedefs standing free inside it) faces the new
// sector, which becomes the selection. A linedef left with no sector on its
// right is turned round; the linedefs get the textures drawing gives (a
// shared wall's when two-sided). Refused with a warning, nothing changed,
// when (x, y) is on a linedef, in a sector already, or in void that no
// linedefs close; true when the sector was made.
bool MakeSectorAt(float x, float y);
