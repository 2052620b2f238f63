// The frame window's keys: modes, view navigation and the key commands.
#include "app/frame_keys.h"

#include "app/commands.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "app/status_text.h"
#include "model/sector_drawing.h"
#include "view/map_input.h"
#include "view/view3d.h"
#include "view/view3d_mode.h"
#include "view/view_navigation.h"
#include "view/view_transform.h"

const KeyBinding keyBindings[] = {
    {FrameKey::kN, true, false, IDM_NEW, "Ctrl+N"},
    {FrameKey::kO, true, false, IDM_OPEN, "Ctrl+O"},
    {FrameKey::kS, true, false, IDM_SAVE, "Ctrl+S"},
    {FrameKey::kS, true, true, IDM_SAVE_AS, "Ctrl+Shift+S"},
    {FrameKey::kZ, true, false, IDM_UNDO, "Ctrl+Z"},
    {FrameKey::kY, true, false, IDM_REDO, "Ctrl+Y"},
    {FrameKey::kY, true, true, IDM_REDO, "Ctrl+Shift+Y"},
    {FrameKey::kZ, true, true, IDM_REDO, "Ctrl+Shift+Z"},
    {FrameKey::kC, true, false, IDM_COPY, "Ctrl+C"},
    {FrameKey::kX, true, false, IDM_CUT, "Ctrl+X"},
    {FrameKey::kV, true, false, IDM_PASTE, "Ctrl+V"},
    {FrameKey::kD, true, false, IDM_DUPLICATE, "Ctrl+D"},
    {FrameKey::kDelete, false, false, IDM_DELETE_SELECTION, "Del"},
    {FrameKey::kA, true, false, IDM_SELECT_ALL, "Ctrl+A"},
    {FrameKey::kI, true, false, IDM_INVERT_SELECTION, "Ctrl+I"},
    {FrameKey::kF, false, false, IDM_FLIP, "F"},
    {FrameKey::kE, false, false, IDM_ROTATE_CW, "E"},
    {FrameKey::kQ, false, false, IDM_ROTATE_CCW, "Q"},
    {FrameKey::kH, false, false, IDM_MIRROR_H, "H"},
    {FrameKey::kV, false, false, IDM_MIRROR_V, "V"},
    {FrameKey::kT, false, false, IDM_TRANSFORM, "T"},
    {FrameKey::kM, false, false, IDM_MAKE_SECTOR, "M"},
    {FrameKey::kF8, false, false, IDM_CHECK_MAP, "F8"},
    {FrameKey::kF7, false, false, IDM_BUILD, "F7"},
    {FrameKey::kF9, false, false, IDM_PLAY, "F9"},
    {FrameKey::kF9, true, false, IDM_PLAY_HERE, "Ctrl+F9"},
    {FrameKey::kF1, false, false, IDM_HELP, "F1"},
    {FrameKey::kTab, false, false, IDM_VIEW3D, "Tab"},
};
const int kNumKeyBindings = static_cast<int>(sizeof keyBindings / sizeof keyBindings[0]);

const KeyBinding view3dKeyBindings[] = {
    {FrameKey::kLeft, true, false, IDM_TEXTURE_LEFT, "Ctrl+Left"},
    {FrameKey::kRight, true, false, IDM_TEXTURE_RIGHT, "Ctrl+Right"},
    {FrameKey::kUp, true, false, IDM_TEXTURE_UP, "Ctrl+Up"},
    {FrameKey::kDown, true, false, IDM_TEXTURE_DOWN, "Ctrl+Down"},
    {FrameKey::kLeft, true, true, IDM_TEXTURE_LEFT8, "Ctrl+Shift+Left"},
    {FrameKey::kRight, true, true, IDM_TEXTURE_RIGHT8, "Ctrl+Shift+Right"},
    {FrameKey::kUp, true, true, IDM_TEXTURE_UP8, "Ctrl+Shift+Up"},
    {FrameKey::kDown, true, true, IDM_TEXTURE_DOWN8, "Ctrl+Shift+Down"},
    {FrameKey::kC, true, false, IDM_COPY_TEXTURE, "Ctrl+C"},
    {FrameKey::kV, true, false, IDM_PASTE_TEXTURE, "Ctrl+V"},
    {FrameKey::kF9, true, false, IDM_PLAY_CAMERA, "Ctrl+F9"},
};
const int kNumView3dKeyBindings = static_cast<int>(sizeof view3dKeyBindings / sizeof view3dKeyBindings[0]);

const KeyBinding* FindView3dKeyBinding(FrameKey key, bool shift, bool control) {
    for (const KeyBinding& b : view3dKeyBindings) {
        if (b.key == key && b.control == control && b.shift == shift) return &b;
    }
    return nullptr;
}

WalkKeyOf WalkKeyFor(FrameKey key) {
    static const struct {
        FrameKey key;
        WalkKey walk;
    } kWalkKeys[] = {
        {FrameKey::kW, WalkKey::kForward},     {FrameKey::kUp, WalkKey::kForward},
        {FrameKey::kS, WalkKey::kBack},        {FrameKey::kDown, WalkKey::kBack},
        {FrameKey::kA, WalkKey::kStrafeLeft},  {FrameKey::kD, WalkKey::kStrafeRight},
        {FrameKey::kLeft, WalkKey::kTurnLeft}, {FrameKey::kRight, WalkKey::kTurnRight},
        {FrameKey::kE, WalkKey::kUp},          {FrameKey::kPageUp, WalkKey::kUp},
        {FrameKey::kQ, WalkKey::kDown},        {FrameKey::kPageDown, WalkKey::kDown},
        {FrameKey::kShift, WalkKey::kRun},
    };
    for (const auto& k : kWalkKeys) {
        if (k.key == key) return {true, static_cast<int32_t>(k.walk)};
    }
    return {false, 0};
}

const KeyBinding* FindKeyBinding(FrameKey key, bool shift, bool control) {
    for (const KeyBinding& b : keyBindings) {
        if (b.key == key && b.control == control && (b.shift == shift || !b.control)) return &b;
    }
    return nullptr;
}

std::string KeyTextOfCommand(int32_t command) {
    for (const KeyBinding& b : keyBindings) {
        if (b.command == command) return b.text;
    }
    for (const KeyBinding& b : view3dKeyBindings) {
        if (b.command == command) return b.text;
    }
    return "";
}

namespace {

// A key in the 3D view: its own commands, the walking keys, Esc back to
// the map, and of the others only those that run commands and Enter.
void View3dKeyDown(FrameKey key, bool shift, bool control) {
    if (const KeyBinding* binding = FindView3dKeyBinding(key, shift, control)) {
        if (!RunCommand(binding->command)) UpdateStatusBar();
        return;
    }
    const WalkKeyOf walk = WalkKeyFor(key);
    if (walk.walks && !control) {
        view3d.walker.held[static_cast<std::size_t>(walk.walkKey)] = true;
        // Shift is held with the walking key already down: it runs at once.
        if (shift) view3d.walker.held[static_cast<std::size_t>(WalkKey::kRun)] = true;
        return;
    }
    if (key == FrameKey::kEscape) {
        RunCommand(IDM_VIEW3D);
        return;
    }
    if (const KeyBinding* binding = FindKeyBinding(key, shift, control)) {
        if (!RunCommand(binding->command)) UpdateStatusBar();
        return;
    }
    if (key == FrameKey::kEnter && CommandApplies(IDM_EDIT_SELECTION)) RunCommand(IDM_EDIT_SELECTION);
}

}  // namespace

void FrameKeyDown(FrameKey key, bool shift, bool control, int32_t cursorX, int32_t cursorY) {
    if (frameBusy) {
        if (key == FrameKey::kEscape) cancelRequested = true;
        return;
    }
    if (view3d.active) {
        View3dKeyDown(key, shift, control);
        return;
    }
    if (const KeyBinding* binding = FindKeyBinding(key, shift, control)) {
        // Not in the middle of a drag, whose vertex may stand where it will
        // be refused: a save or a build would keep it there.
        if (dragging) return;
        if (binding->control && mapMode == MapMode::kDrawSector && numDrawPoints == 0) ControlKeyUp();
        // A command that ran refreshed the status bar itself, with its note.
        if (!RunCommand(binding->command)) UpdateStatusBar();
        return;
    }
    const int32_t step = shift ? 20 : 10;
    // With a selection the arrows move it a grid step; Shift keeps them scrolling.
    if (!shift && !control && !dragging && mapMode == MapMode::kSelect) {
        const int32_t dx = key == FrameKey::kLeft ? -1 : key == FrameKey::kRight ? 1 : 0;
        const int32_t dy = key == FrameKey::kDown ? -1 : key == FrameKey::kUp ? 1 : 0;
        if ((dx || dy) && NudgeSelection(dx, dy)) {
            UpdateStatusBar();
            return;
        }
    }
    switch (key) {
        case FrameKey::kEnter:
            if (EnterKeyDown()) RunCommand(IDM_EDIT_SELECTION);
            break;
        case FrameKey::kControl:
            ControlKeyDown(cursorX, cursorY);
            break;
        case FrameKey::kEscape:
            EscapeKeyDown();
            break;
        case FrameKey::kLeft:
            ScrollView(-step, 0);
            break;
        case FrameKey::kUp:
            ScrollView(0, step);
            break;
        case FrameKey::kRight:
            ScrollView(step, 0);
            break;
        case FrameKey::kDown:
            ScrollView(0, -step);
            break;
        case FrameKey::kA:
            FitView();
            break;
        case FrameKey::kC:
            viewCentreX = viewCentreY = 0;
            ScrollView(0, 0);
            break;
        case FrameKey::kI:
            ZoomView(shift ? 1.0201f : 1.01f);
            break;
        case FrameKey::kO:
            ZoomView(shift ? 0.9801f : 0.99f);
            break;
        case FrameKey::kR:
            viewScale = 1;
            ZoomView(1);
            break;
        default:
            return;  // nothing changed: a note stays
    }
    UpdateStatusBar();
}

// Releases refresh the status bar only when the mode changed, so that the
// release of the key that answered a question does not wipe " 保存しました".
void FrameKeyUp(FrameKey key) {
    if (view3d.active) {
        const WalkKeyOf walk = WalkKeyFor(key);
        if (walk.walks) view3d.walker.held[static_cast<std::size_t>(walk.walkKey)] = false;
        return;
    }
    if (frameBusy || key != FrameKey::kControl) return;
    const MapMode before = mapMode;
    ControlKeyUp();
    if (mapMode != before) UpdateStatusBar();
}

void FrameAltDown(int32_t cursorX, int32_t cursorY) {
    if (frameBusy || view3d.active) return;
    AltKeyDown(cursorX, cursorY);
    UpdateStatusBar();
}

void FrameAltUp() {
    if (frameBusy) return;
    const MapMode before = mapMode;
    AltKeyUp();
    if (mapMode != before) UpdateStatusBar();
}

void FrameKeyboardLost() {
    view3d.walker.held = {};
    view3d.turning = false;
    FrameAltUp();
    FrameKeyUp(FrameKey::kControl);
}
