// Copying the selection's objects as bytes of Keldra's own clipboard format,
// and pasting such bytes into the map as new objects.
//
// What a copy holds: the selection's vertex closure (model/selection.h); the
// selected linedefs and those of the selected sectors, with both sidedefs;
// every sector a copied side faces, so that pasted linedefs always have their
// sectors; the selected things and, when things go with their sectors
// (selectionMovesThings, the same setting as for a move), those standing in
// a selected sector.
#pragma once

#include <string>
#include <vector>

#include "model/map.h"

// The copy as records that are not part of the map: linedefs refer to
// vertices and sectors by their index in these vectors.
struct ClipboardLinedef {
    int32_t start, end;  // indexes into vertices
    int32_t flags, special, tag;
    Sidedef right, left;  // sector pointers null; sectors by index below
    int32_t rightSector;  // index into sectors, always valid
    int32_t leftSector;   // index into sectors, or -1 for one-sided
};
struct ClipboardObjects {
    struct Point {
        float x, y;
    };
    std::vector<Point> vertices;
    std::vector<Sector> sectors;  // next pointers unused
    std::vector<ClipboardLinedef> linedefs;
    std::vector<Thing> things;  // next pointers unused
};

// The selection's objects as clipboard bytes; empty when nothing is selected.
std::string EncodeSelection();
// The objects as clipboard bytes.
std::string EncodeClipboardObjects(const ClipboardObjects& objects);

// Reads clipboard bytes. False, with a Japanese reason in error, for bytes
// of another program or version, damaged or truncated bytes, and copies
// that would not make sound records (references out of range, a linedef
// with no length, coordinates that are not numbers, a sector no side
// faces, an unknown thing type row, nothing at all). Never throws.
bool DecodeClipboard(const std::string& bytes, ClipboardObjects& objects, std::string& error);

// The offset that moves a copy whose bounding box has its centre at
// (centreX, centreY) near (x, y): a whole number of grid steps (whole map
// units with no grid), so that the centre lands within half a grid step of
// (x, y) along each axis and vertices on the grid stay on it.
void PasteOffset(float centreX, float centreY, float x, float y, float& dx, float& dy);

// The centre of the bounding box of the copy's vertices and things.
void ClipboardCentre(const ClipboardObjects& objects, float& x, float& y);

// Pastes clipboard bytes near (x, y) (PasteOffset): every object is made
// anew and the pasted objects become the selection; the map is marked
// modified. What the pasted vertices land on, and existing vertices on
// pasted linedefs, are joined to them as a drag joins them
// (model/contact.h). A copied sector is made only when the copy holds it
// whole (its walls close round it); every pasted side that faces outward,
// or named a sector copied in part, and every existing side near the paste
// that faced the void, then names what lies where it is: the existing
// sector there, a pasted one, or none for the void. Refused with a warning
// naming why, nothing changed, when the bytes are not a copy, when a pasted
// linedef would cross an existing one, when the paste would lie round an
// existing vertex, lay two sectors on one side of a wall, leave a linedef
// with no sector on either side or a side naming another sector than the
// one the geometry puts there (model/sector_references.h), or would leave
// the map's range. False when refused.
bool PasteClipboardBytes(const std::string& bytes, float x, float y);

// A copy of the selection pasted near (x, y), the clipboard left alone.
bool DuplicateSelectionAt(float x, float y);
