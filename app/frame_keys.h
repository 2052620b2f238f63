// The frame window's keys: every key press of the editor arrives here,
// named without the platform's key codes, and the table of the keys that
// run commands, whose texts the menu items show after a tab.
#pragma once

#include <cstdint>
#include <string>

enum class FrameKey {
    kOther,
    kEnter,
    kControl,
    kEscape,
    kLeft,
    kUp,
    kRight,
    kDown,
    kDelete,
    kA,         // fit the map into the view; with Ctrl: select all
    kC,         // centre on the origin; with Ctrl: copy
    kF,         // flip
    kI,         // zoom in; with Ctrl: invert the selection
    kN,         // with Ctrl: new
    kO,         // zoom out; with Ctrl: open
    kR,         // one pixel per map unit
    kS,         // with Ctrl: save; with Ctrl and Shift: save as
    kY,         // with Ctrl: redo
    kZ,         // with Ctrl: undo; with Ctrl and Shift: redo
    kX,         // with Ctrl: cut
    kV,         // mirror the selection top-bottom; with Ctrl: paste
    kD,         // with Ctrl: duplicate
    kE,         // turn the selection clockwise
    kQ,         // turn the selection counter-clockwise
    kH,         // mirror the selection left-right
    kT,         // the transform dialog
    kM,         // make a sector at the mouse
    kW,         // in 3D: walk forward
    kTab,       // the 3D view and back
    kPageUp,    // in 3D: fly up
    kPageDown,  // in 3D: fly down
    kShift,     // in 3D: run while held
    kF1,
    kF7,  // build
    kF8,  // the map check
    kF9,  // play
};

// A key that runs a command. Ctrl must be held or not as the row says;
// Shift too, except that a row without Ctrl takes the key with Shift as well.
struct KeyBinding {
    FrameKey key;
    bool control;
    bool shift;
    int32_t command;   // app/resource.h
    const char* text;  // as the menu shows it: "Ctrl+Shift+S"
};
extern const KeyBinding keyBindings[];
extern const int kNumKeyBindings;

// The keys that run commands in the 3D view, before the table above: the
// texture's offsets, its copy and paste, and play from the camera. Ctrl and
// Shift as the row says.
extern const KeyBinding view3dKeyBindings[];
extern const int kNumView3dKeyBindings;

// The row a key with these modifiers runs, or null.
const KeyBinding* FindKeyBinding(FrameKey key, bool shift, bool control);
const KeyBinding* FindView3dKeyBinding(FrameKey key, bool shift, bool control);
// The text of the command's first row ("Ctrl+Y" for redo), or "" when no key runs it.
std::string KeyTextOfCommand(int32_t command);

// In the 3D view, the key that walks, turns, flies or runs while held, or
// false (the key has another meaning).
struct WalkKeyOf {
    bool walks;
    int32_t walkKey;  // view/view3d.h WalkKey
};
WalkKeyOf WalkKeyFor(FrameKey key);

// A key pressed; shift and control tell whether Shift and Ctrl are held, the
// cursor is in map view pixels. While the frame is busy only Esc counts: it asks the build
// to stop. Refreshes the status bar, except after a key that does nothing.
// The arrows move the selection one grid step when there is one (in the
// select mode), and else scroll; with Shift they always scroll, further.
// A command key with Ctrl ends the sector drawing mode that Ctrl alone
// began (no corner placed yet): the Ctrl was for the command. A room being
// drawn stays. While a drag goes on, the command keys do nothing.
// In the 3D view the walking keys are held down until released (W A S D and
// the arrows walk, Left and Right turn, E Q PageUp PageDown fly, Shift
// runs), Esc goes back to the map, and Ctrl and Alt start no mode.
void FrameKeyDown(FrameKey key, bool shift, bool control, int32_t cursorX, int32_t cursorY);
// A key released: Ctrl ends sector drawing mode when no point was placed;
// in 3D a walking key stops.
// The status bar is refreshed only when the mode changed.
void FrameKeyUp(FrameKey key);
// Alt pressed and released: vertex insertion mode.
void FrameAltDown(int32_t cursorX, int32_t cursorY);
void FrameAltUp();
// The keyboard went to a menu or another window, where the frame never
// hears of keys released: Alt and Ctrl count as released, so that their
// modes do not stick.
void FrameKeyboardLost();
