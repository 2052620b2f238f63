// The frame window's keys: modes, view navigation and the key commands.
#include "app/frame_keys.h"

#include "app/commands.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "app/status_text.h"
#include "model/sector_drawing.h"
#include "view/map_input.h"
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
};
const int kNumKeyBindings = static_cast<int>(sizeof keyBindings / sizeof keyBindings[0]);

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
    return "";
}

void FrameKeyDown(FrameKey key, bool shift, bool control, int32_t cursorX, int32_t cursorY) {
    if (frameBusy) {
        if (key == FrameKey::kEscape) cancelRequested = true;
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
    if (frameBusy || key != FrameKey::kControl) return;
    const MapMode before = mapMode;
    ControlKeyUp();
    if (mapMode != before) UpdateStatusBar();
}

void FrameAltDown(int32_t cursorX, int32_t cursorY) {
    if (frameBusy) return;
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
    FrameAltUp();
    FrameKeyUp(FrameKey::kControl);
}
