// What the mouse and the mode keys do in the map view, decided without a
// window: the Windows procedures pass their pixel positions here and redraw.
#pragma once

#include <cstdint>

// What clicks in the map view do; the mode keys and the PVS test command
// switch it.
enum class MapMode : int32_t {
    kSelect,        // clicks select, drags move the selection or draw a box
    kDrawSector,    // Ctrl held, or a polygon begun: clicks place its corners
    kInsertVertex,  // Alt held: a click on a linedef inserts a vertex there
    kPvsTest,       // clicks only pick the subsector whose visible set is shown
};
extern MapMode mapMode;

// True from the left button's press on an object until its release: the
// selection follows the mouse once the mouse has gone further than
// kDragThreshold pixels. A drag belongs to the left button, not to a mode:
// it also starts on a vertex clicked in insertion mode.
extern bool dragging;
constexpr int32_t kDragThreshold = 2;  // pixels the mouse may wander in a click

// The box a drag from empty space draws, in map units; shown while the left
// button is held beyond kDragThreshold, selecting at the release.
struct SelectionBox {
    bool shown;
    float x0, y0, x1, y1;  // where the drag began, where the mouse is
};
extern SelectionBox selectionBox;

// Where the mouse was last seen over the view, in map units (a paste goes there).
extern float lastMouseX, lastMouseY;

// The last drag (a selection moved, a box drawn), in map units: the 3D
// view opens looking that way.
struct LastDrag {
    bool made = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
extern LastDrag lastDrag;

// What an input asks the window showing the view to paint again.
enum class ViewRepaint : int32_t {
    kNothing,        // nothing shown changed
    kView,           // the view: a rubber band, the highlight or the box followed the mouse
    kViewAndHover,   // the view and the status bar's hover text: the hover changed
    kViewAndStatus,  // the view and the status bar: the selection was dragged
};

// The mouse moved to (x, y). In the select mode without a drag the object a
// click would pick becomes the hover (model/map.h); a move that leaves it as
// it was repaints nothing.
ViewRepaint MapMouseMove(int32_t x, int32_t y, bool leftButtonHeld);
// With shift, a click on an object adds it to the selection or takes it
// away (inside a sector with nothing in range: the sector), and a drag from
// empty space adds its box. Without shift, a press on an object selected
// (or on a wall or corner of a selected sector) drags the whole selection,
// and without a drag selects it alone; on another object selects it alone
// and drags it; on empty space selects the sector there (or nothing) and a
// drag draws a box that replaces the selection.
void MapLeftButtonDown(int32_t x, int32_t y, bool shift);
// False when no drag was going on (the message is the system's to handle).
bool MapLeftButtonUp();
// True when the thing type menu is to open at (x, y); the choice is placed there.
bool MapRightButtonDown(int32_t x, int32_t y);
void MapThingMenuChosen(int32_t row);

// The mode keys; the cursor is given in view pixels.
void ControlKeyDown(int32_t cursorX, int32_t cursorY);
void ControlKeyUp();
void AltKeyDown(int32_t cursorX, int32_t cursorY);
void AltKeyUp();
void EscapeKeyDown();
// True when Enter means the Edit command for the selection.
bool EnterKeyDown();
// The arrow keys with a selection: move it by (dx, dy) grid steps (8 map
// units a step without a grid). False when nothing is selected: the keys
// then scroll.
bool NudgeSelection(int32_t dx, int32_t dy);
// Forgets a press of the left button and its drag or box (a fresh map state).
void ResetMapInput();
// Takes back the last point of the polygon being drawn (the drawing ends
// with its first point).
void TakeBackDrawPoint();

// Each of these is one user action: what it changed in the map becomes one
// step to undo when it returns, except while a drag goes on (the whole drag
// is one step, kept when the button is released).
