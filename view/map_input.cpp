// The map view's input state machine: modes, selection, drags and clicks.
#include "view/map_input.h"

#include "model/editing.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/map_history.h"
#include "model/sector_drawing.h"
#include "model/selection.h"
#include "model/transform.h"
#include "view/picking.h"
#include "view/view_transform.h"

MapMode mapMode = MapMode::kSelect;
bool dragging = false;
float lastMouseX = 0, lastMouseY = 0;
LastDrag lastDrag;
SelectionBox selectionBox = {false, 0, 0, 0, 0};

namespace {
// Drawing overlays insertion: Ctrl pressed with Alt held draws, and the
// insertion comes back when the drawing ends while Alt is still held.
MapMode modeUnderDrawing = MapMode::kSelect;
int32_t popupX = 0, popupY = 0;  // where the thing type menu was opened

// The left button's press, until its release.
enum class Press { kNone, kMove, kBox };
Press press = Press::kNone;
int32_t pressX = 0, pressY = 0;  // view pixels
int32_t mouseX = 0, mouseY = 0;  // view pixels, where the mouse was last seen
bool boxAdds = false;            // a box or click from empty space with Shift
bool moveStarted = false;        // the selection follows the mouse (model/transform.h)
MapObject grabbed = {kObjectNone, nullptr};
MapObject pressHover = {kObjectNone, nullptr};  // the hover when the drag's press came
float grabOffsetX = 0, grabOffsetY = 0;         // the mouse's offset from the anchor
float anchorX = 0, anchorY = 0;

void EndDrawing() {
    if (mapMode == MapMode::kDrawSector) mapMode = modeUnderDrawing;
}

// Declared first in each entry point: on the way out, what the input changed
// becomes a step to undo.
struct InputStep {
    InputStep() = default;
    InputStep(const InputStep&) = delete;
    InputStep& operator=(const InputStep&) = delete;
    ~InputStep() {
        if (!dragging) CommitMapChange();
    }
};

// Also remembers the place as the mouse's last one.
DrawPoint MapPoint(int32_t x, int32_t y) {
    DrawPoint p = {0, 0, kDrawFree, nullptr};
    ViewToMap(static_cast<float>(x), static_cast<float>(y), p.x, p.y);
    lastMouseX = p.x;
    lastMouseY = p.y;
    mouseX = x;
    mouseY = y;
    return p;
}

bool BeyondThreshold(int32_t x, int32_t y) {
    return x - pressX > kDragThreshold || pressX - x > kDragThreshold || y - pressY > kDragThreshold ||
           pressY - y > kDragThreshold;
}

float Distance2(float ax, float ay, float bx, float by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

// The point of the grabbed object the grid catches when the drag ends: a
// vertex or thing itself, a linedef's nearer end, a sector's nearest corner.
void AnchorOf(const MapObject& object, float mx, float my, float& x, float& y) {
    x = mx;
    y = my;
    switch (object.kind) {
        case kObjectVertex: {
            const auto* v = static_cast<const Vertex*>(object.object);
            x = v->x;
            y = v->y;
            break;
        }
        case kObjectThing: {
            const auto* t = static_cast<const Thing*>(object.object);
            x = t->x;
            y = t->y;
            break;
        }
        case kObjectLinedef: {
            const auto* l = static_cast<const Linedef*>(object.object);
            const Vertex* v = Distance2(l->startVertex->x, l->startVertex->y, mx, my) <=
                                      Distance2(l->endVertex->x, l->endVertex->y, mx, my)
                                  ? l->startVertex
                                  : l->endVertex;
            x = v->x;
            y = v->y;
            break;
        }
        case kObjectSector: {
            float best = -1;
            for (const Linedef* l = linedefs; l; l = l->next) {
                if (l->right.sector != object.object && l->left.sector != object.object) continue;
                for (const Vertex* v : {l->startVertex, l->endVertex}) {
                    const float d = Distance2(v->x, v->y, mx, my);
                    if (best < 0 || d < best) {
                        best = d;
                        x = v->x;
                        y = v->y;
                    }
                }
            }
            break;
        }
        default:
            break;
    }
}

// The press on an object that a drag moves with the rest of the selection.
void PressToMove(const MapObject& object, const DrawPoint& p) {
    press = Press::kMove;
    grabbed = object;
    pressHover = hover;
    AnchorOf(object, p.x, p.y, anchorX, anchorY);
    grabOffsetX = p.x - anchorX;
    grabOffsetY = p.y - anchorY;
    dragging = true;
}

void PressOnEmptySpace(bool shift) {
    press = Press::kBox;
    boxAdds = shift;
    selectionBox = {false, lastMouseX, lastMouseY, lastMouseX, lastMouseY};
}

// Whether a press on the object grabs the selection: it is selected, or
// drawn as part of it (a wall or corner of a selected sector).
bool PartOfSelection(const MapObject& object) {
    if (selection.Contains(object)) return true;
    if (selection.Count(kObjectSector) == 0) return false;
    auto ofSelectedSector = [](const Linedef* l) {
        return selection.Contains(MapObject{kObjectSector, l->right.sector}) ||
               selection.Contains(MapObject{kObjectSector, l->left.sector});
    };
    if (object.kind == kObjectLinedef) return ofSelectedSector(static_cast<const Linedef*>(object.object));
    if (object.kind != kObjectVertex) return false;
    for (const Linedef* l = linedefs; l; l = l->next) {
        if ((l->startVertex == object.object || l->endVertex == object.object) && ofSelectedSector(l)) return true;
    }
    return false;
}

// During a drag the hover names what the release would join (the view
// draws every such object in the contact colour), else what it was at the press.
void HoverDragContact() {
    const DragContactTargets& contacts = DragContacts();
    if (!contacts.vertices.empty())
        hover = {kObjectVertex, const_cast<Vertex*>(contacts.vertices.front())};
    else if (!contacts.linedefs.empty())
        hover = {kObjectLinedef, const_cast<Linedef*>(contacts.linedefs.front())};
    else
        hover = pressHover;
}

bool IsPickable(const MapObject& object) {
    return object.object && (object.kind == kObjectVertex || object.kind == kObjectLinedef ||
                             object.kind == kObjectThing || object.kind == kObjectSector);
}
}  // namespace

ViewRepaint MapMouseMove(int32_t x, int32_t y, bool leftButtonHeld) {
    const InputStep step;
    const DrawPoint p = MapPoint(x, y);
    if (mapMode == MapMode::kDrawSector) {
        PickAt(x, y);
        MoveRubberBand(p.x, p.y);
        return ViewRepaint::kView;
    }
    if (mapMode == MapMode::kInsertVertex) {
        PickAt(x, y);
        // A vertex dragged in insertion mode moves with the view's highlight.
        if (press == Press::kMove && leftButtonHeld && (moveStarted || BeyondThreshold(x, y))) {
            if (!moveStarted) BeginSelectionDrag(anchorX, anchorY);
            moveStarted = true;
            DragSelectionTo(p.x - grabOffsetX, p.y - grabOffsetY);
        }
        return ViewRepaint::kView;
    }
    if (press == Press::kMove && leftButtonHeld) {
        if (!moveStarted) {
            if (!BeyondThreshold(x, y)) return ViewRepaint::kNothing;
            BeginSelectionDrag(anchorX, anchorY);
            moveStarted = true;
        }
        DragSelectionTo(p.x - grabOffsetX, p.y - grabOffsetY);
        HoverDragContact();
        return ViewRepaint::kViewAndStatus;
    }
    if (press == Press::kBox) {
        if (!leftButtonHeld) {
            // The release went to another window: the box is dropped.
            press = Press::kNone;
            selectionBox.shown = false;
            return ViewRepaint::kView;
        }
        if (!selectionBox.shown && !BeyondThreshold(x, y)) return ViewRepaint::kNothing;
        selectionBox.shown = true;
        selectionBox.x1 = p.x;
        selectionBox.y1 = p.y;
        hover = {kObjectNone, nullptr};
        return ViewRepaint::kView;
    }
    if (mapMode != MapMode::kSelect || press != Press::kNone) return ViewRepaint::kNothing;
    const MapObject before = hover;
    PickClickTarget(x, y);
    return hover.kind == before.kind && hover.object == before.object ? ViewRepaint::kNothing
                                                                      : ViewRepaint::kViewAndHover;
}

namespace {
// The left button's release: the box selects, the drag ends.
bool EndPress() {
    const Press was = press;
    press = Press::kNone;
    if (was == Press::kBox) {
        if (selectionBox.shown) {
            lastDrag = {true, selectionBox.x0, selectionBox.y0, selectionBox.x1, selectionBox.y1};
            SelectInBox(selectionBox.x0, selectionBox.y0, selectionBox.x1, selectionBox.y1, boxAdds);
            selectionBox.shown = false;
            if (mapMode == MapMode::kSelect) PickClickTarget(mouseX, mouseY);
        } else if (boxAdds) {
            DrawPoint p = {selectionBox.x0, selectionBox.y0, kDrawFree, nullptr};
            if (Sector* s = FindSectorAt(p)) selection.Toggle({kObjectSector, s});
        }
        return true;
    }
    if (!dragging) return false;
    dragging = false;
    if (moveStarted) {
        moveStarted = false;
        float x0, y0;
        ViewToMap(static_cast<float>(pressX), static_cast<float>(pressY), x0, y0);
        lastDrag = {true, x0, y0, lastMouseX, lastMouseY};
        EndSelectionDrag();
    } else if (was == Press::kMove && !(selection.Count() == 1 && selection.Contains(grabbed))) {
        // A click on one of several selected objects, or on a wall or
        // corner of a selected sector, selects it alone.
        selection.Set(grabbed);
    }
    grabbed = {kObjectNone, nullptr};
    return true;
}
}  // namespace

void MapLeftButtonDown(int32_t x, int32_t y, bool shift) {
    const InputStep step;
    // A release the view never heard of ends the last press first, as a step of its own.
    if (press != Press::kNone) {
        EndPress();
        CommitMapChange();
    }
    if (mapMode == MapMode::kSelect)
        PickClickTarget(x, y);
    else
        PickAt(x, y);
    const DrawPoint p = MapPoint(x, y);
    pressX = x;
    pressY = y;
    if (mapMode == MapMode::kDrawSector) {
        // The selection stays through Ctrl alone (Ctrl+C copies it) and goes
        // when a room's first corner is placed.
        if (numDrawPoints == 0) selection.Clear();
        if (AddDrawPoint(p.x, p.y)) EndDrawing();
        return;
    }
    if (mapMode == MapMode::kInsertVertex && hover.kind == kObjectLinedef && hover.object) {
        InsertVertex(p.x, p.y, static_cast<Linedef*>(hover.object));
        return;
    }
    if (mapMode == MapMode::kPvsTest) return;
    MapObject target = hover;
    if (target.kind == kObjectNone) {
        Sector* s = FindSectorAt(p);
        target = s ? MapObject{kObjectSector, s} : MapObject{kObjectNone, nullptr};
    }
    const bool inRange = target.kind != kObjectSector && IsPickable(target);
    if (shift) {
        if (inRange)
            selection.Toggle(target);
        else
            PressOnEmptySpace(true);  // the release toggles the sector when no box was drawn
        return;
    }
    if (inRange) {
        if (!PartOfSelection(target)) selection.Set(target);
        PressToMove(target, p);
        return;
    }
    // Empty space: inside a selected sector the press grabs the selection.
    if (target.kind == kObjectSector && selection.Contains(target)) {
        PressToMove(target, p);
        return;
    }
    selection.Set(target);
    PressOnEmptySpace(false);
}

bool MapLeftButtonUp() {
    const InputStep step;
    return EndPress();
}

void ResetMapInput() {
    press = Press::kNone;
    dragging = false;
    moveStarted = false;
    grabbed = {kObjectNone, nullptr};
    pressHover = {kObjectNone, nullptr};
    selectionBox = {false, 0, 0, 0, 0};
    lastDrag = {};
}

bool NudgeSelection(int32_t dx, int32_t dy) {
    const InputStep step;
    if (selection.Empty() || dragging) return false;
    const float unit = gridSize > 0 ? static_cast<float>(gridSize) : 8.0f;
    MoveSelection(static_cast<float>(dx) * unit, static_cast<float>(dy) * unit);
    return true;
}

void TakeBackDrawPoint() {
    const InputStep step;
    if (RemoveLastDrawPoint()) EndDrawing();
}

bool MapRightButtonDown(int32_t x, int32_t y) {
    const InputStep step;
    if (mapMode == MapMode::kDrawSector) {
        TakeBackDrawPoint();
        return false;
    }
    selection.Clear();
    popupX = x;
    popupY = y;
    return true;
}

void MapThingMenuChosen(int32_t row) {
    const InputStep step;
    const DrawPoint p = MapPoint(popupX, popupY);
    PlaceThing(p.x, p.y, row);
}

void ControlKeyDown(int32_t cursorX, int32_t cursorY) {
    const InputStep step;
    if (mapMode != MapMode::kDrawSector && numDrawPoints == 0 && mapMode != MapMode::kPvsTest) {
        modeUnderDrawing = mapMode;
        mapMode = MapMode::kDrawSector;
        PickAt(cursorX, cursorY);
    }
}

void ControlKeyUp() {
    const InputStep step;
    if (mapMode == MapMode::kDrawSector && numDrawPoints == 0) EndDrawing();
}

void AltKeyDown(int32_t cursorX, int32_t cursorY) {
    const InputStep step;
    // The selection stays: Alt also opens the menus (Alt+E), whose commands
    // act on it.
    if (mapMode == MapMode::kSelect) {
        mapMode = MapMode::kInsertVertex;
        PickAt(cursorX, cursorY);
    } else if (mapMode == MapMode::kDrawSector && modeUnderDrawing != MapMode::kInsertVertex) {
        modeUnderDrawing = MapMode::kInsertVertex;
        PickAt(cursorX, cursorY);
    }
}

void AltKeyUp() {
    const InputStep step;
    if (mapMode == MapMode::kInsertVertex) mapMode = MapMode::kSelect;
    if (modeUnderDrawing == MapMode::kInsertVertex) modeUnderDrawing = MapMode::kSelect;
}

void EscapeKeyDown() {
    const InputStep step;
    if (mapMode == MapMode::kDrawSector) {
        numDrawPoints = 0;
        EndDrawing();
    } else {
        selection.Clear();
    }
}

bool EnterKeyDown() {
    const InputStep step;
    if (mapMode == MapMode::kDrawSector) {
        if (CloseDrawing()) EndDrawing();
        return false;
    }
    return true;
}
