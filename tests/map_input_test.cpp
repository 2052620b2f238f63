// The map view's mouse and mode keys.
#include "view/map_input.h"

#include <cmath>

#include "model/geometry.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/sector_drawing.h"
#include "model/selection.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"
#include "view/view_navigation.h"
#include "view/view_transform.h"

namespace {

class MapInputTest : public EditorTest {
protected:
    // Whether a linedef joins the two points, either way round.
    static bool HasLinedef(float x1, float y1, float x2, float y2) {
        for (const Linedef* l = linedefs; l; l = l->next) {
            const Vertex* a = l->startVertex;
            const Vertex* b = l->endVertex;
            if ((a->x == x1 && a->y == y1 && b->x == x2 && b->y == y2) ||
                (a->x == x2 && a->y == y2 && b->x == x1 && b->y == y1)) {
                return true;
            }
        }
        return false;
    }
    static bool HasVertex(float x, float y) {
        for (const Vertex* v = vertices; v; v = v->next) {
            if (v->x == x && v->y == y) return true;
        }
        return false;
    }
    static void Pixel(float x, float y, int32_t& px, int32_t& py) {
        float fx, fy;
        MapToView(x, y, fx, fy);
        px = static_cast<int32_t>(std::lround(fx));
        py = static_cast<int32_t>(std::lround(fy));
    }
};

TEST_F(MapInputTest, ClicksSelectWhatIsUnderThem) {
    RunScript("sector 0 0  0 128  128 128  128 0");
    RunScript("click 64 64");
    EXPECT_EQ(selection.Single().kind, kObjectSector);
    EXPECT_EQ(selection.Single().object, sectors);
    RunScript("click 0 64");
    EXPECT_EQ(selection.Single().kind, kObjectLinedef);
    RunScript("click 300 300");
    EXPECT_EQ(selection.Single().kind, kObjectNone);
    RunScript("click 128 128");
    EXPECT_EQ(selection.Single().kind, kObjectVertex);
    EXPECT_EQ(dragging, 0);  // released again
    RunScript("rclick 500 500");
    EXPECT_EQ(selection.Single().kind, kObjectNone);
    EXPECT_EQ(CheckMapInvariants(), "");
}

TEST_F(MapInputTest, VertexInsertionModeSplitsLinedefsAndStillDragsVertices) {
    RunScript("sector 0 0  0 128  128 128  128 0\nclick 64 64\npress alt 0 0");
    EXPECT_EQ(selection.Single().kind, kObjectSector);  // Alt+E opens the Edit menu for it
    EXPECT_EQ(mapMode, MapMode::kInsertVertex);
    RunScript("click 64 64");  // inside: selects as usual
    const MapObject selected = selection.Single();
    EXPECT_EQ(selected.kind, kObjectSector);
    RunScript("click 64 1");  // on the bottom wall
    EXPECT_EQ(numvertices, 5);
    EXPECT_EQ(selection.Single().object, selected.object);
    RunScript("down 128 128");  // a corner of the selected sector: grabs it
    EXPECT_EQ(selection.Single().kind, kObjectSector);
    EXPECT_EQ(dragging, 1);
    RunScript("up");  // not moved: a click on the corner
    EXPECT_EQ(selection.Single().kind, kObjectVertex);
    RunScript("release alt");
    EXPECT_NE(mapMode, MapMode::kInsertVertex);
    EXPECT_EQ(CheckMapInvariants(), "");
}

// A move repaints the view only where something follows the mouse or the
// hover changed, and the status bar too when a drag moved the map.
TEST_F(MapInputTest, MouseMovesRepaintWhatFollowsTheMouse) {
    const struct {
        const char* what;
        const char* script;  // after a square room was drawn
        float x, y;          // where the mouse goes
        bool leftHeld;
        ViewRepaint repaint;
    } cases[] = {
        {"hovering onto the room", "move 300 300", 100, 20, false, ViewRepaint::kViewAndHover},
        {"hovering within the room", "move 100 30", 100, 20, false, ViewRepaint::kNothing},
        {"hovering onto its wall", "move 100 30", 128, 20, false, ViewRepaint::kViewAndHover},
        {"a box from empty space", "down 300 300", 100, 20, true, ViewRepaint::kView},
        {"a press on empty space, still in its pixels", "down 300 300", 302, 298, true, ViewRepaint::kNothing},
        {"a vertex dragged", "down 128 128", 100, 20, true, ViewRepaint::kViewAndStatus},
        {"a vertex pressed, still in its pixels", "down 128 128", 130, 126, true, ViewRepaint::kNothing},
        {"a drag whose button came up unseen", "down 128 128", 100, 20, false, ViewRepaint::kNothing},
        {"a thing dragged", "thing 0 64 64\ndown 64 64", 100, 20, true, ViewRepaint::kViewAndStatus},
        {"drawing a sector", "press ctrl 0 0", 100, 20, false, ViewRepaint::kView},
        {"drawing, button held", "press ctrl 0 0", 100, 20, true, ViewRepaint::kView},
        {"inserting vertices", "press alt 0 0", 100, 20, false, ViewRepaint::kView},
        {"a vertex dragged in insertion mode", "press alt 0 0\ndown 128 128", 100, 20, true, ViewRepaint::kView},
        {"testing the PVS", "command pvstest", 100, 20, false, ViewRepaint::kNothing},
    };
    for (const auto& c : cases) {
        ResetMapState();
        RunScript("sector 0 0  0 128  128 128  128 0");
        if (*c.script) RunScript(c.script);
        int32_t px, py;
        Pixel(c.x, c.y, px, py);
        EXPECT_EQ(MapMouseMove(px, py, c.leftHeld), c.repaint) << c.what;
    }
}

// The hover is what a click at the mouse selects, in the select mode only.
TEST_F(MapInputTest, HoverIsWhatAClickWouldSelect) {
    RunScript("sector 0 0  0 128  128 128  128 0\nthing 0 64 96");
    const struct {
        float x, y;
        int32_t kind;
    } cases[] = {
        {128, 128, kObjectVertex}, {0, 60, kObjectLinedef}, {3, 60, kObjectLinedef}, {64, 96, kObjectThing},
        {64, 40, kObjectSector},   {200, 60, kObjectNone},  {6, 60, kObjectSector},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        RunScript("move " + std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(hover.kind, c.kind);
        const MapObject hovered = hover;
        RunScript("click " + std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(selection.Single().kind, hovered.kind);
        EXPECT_EQ(selection.Single().object, hovered.object);
    }
    // While drawing the hover is the drawing's snap target: no sector.
    RunScript("press ctrl 0 0\nmove 64 40");
    EXPECT_EQ(hover.kind, kObjectNone);
    RunScript("release ctrl");
}

// Shift and a click add what is under the mouse or take it away; inside a
// sector, away from its walls, that is the sector.
TEST_F(MapInputTest, ShiftClicksAddAndTakeAway) {
    RunScript("sector 0 0  0 128  128 128  128 0\nthing 0 64 96");
    RunScript("click 128 128\npress shift 0 0");
    const struct {
        float x, y;
        int32_t vertices, linedefs, sectors, things;
    } steps[] = {
        {0, 60, 1, 1, 0, 0},  {64, 96, 1, 1, 0, 1},   {64, 40, 1, 1, 1, 1},   {0, 60, 1, 0, 1, 1},
        {64, 40, 1, 0, 0, 1}, {300, 300, 1, 0, 0, 1}, {128, 128, 0, 0, 0, 1}, {64, 96, 0, 0, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        RunScript("click " + std::to_string(s.x) + " " + std::to_string(s.y));
        EXPECT_EQ(selection.Count(kObjectVertex), s.vertices);
        EXPECT_EQ(selection.Count(kObjectLinedef), s.linedefs);
        EXPECT_EQ(selection.Count(kObjectSector), s.sectors);
        EXPECT_EQ(selection.Count(kObjectThing), s.things);
        EXPECT_FALSE(dragging);
    }
    // Shift held, a press on an object never drags it.
    const float x = vertices->x;
    RunScript("drag 0 0  40 40\nrelease shift");
    EXPECT_EQ(vertices->x, x);
    EXPECT_EQ(CheckMapInvariants(), "");
}

// A drag from empty space draws a box and selects what it holds; a plain
// click there still selects the sector, and Shift adds the box.
TEST_F(MapInputTest, BoxesSelectFromEmptySpace) {
    RunScript("sector 0 0  0 128  128 128  128 0\nsector 256 0  256 128  384 128  384 0");
    RunScript("down -20 -20\nmove 150 150");
    EXPECT_TRUE(selectionBox.shown);
    EXPECT_EQ(selectionBox.x0, -20);
    EXPECT_EQ(selectionBox.y1, 150);
    EXPECT_EQ(hover.kind, kObjectNone);
    RunScript("up");
    EXPECT_FALSE(selectionBox.shown);
    EXPECT_EQ(selection.Count(kObjectSector), 1);
    EXPECT_EQ(selection.Count(kObjectLinedef), 4);
    EXPECT_EQ(selection.Count(kObjectVertex), 4);

    // A box from inside the other room (not selected) replaces the selection.
    RunScript("drag 300 20  200 -20");
    EXPECT_EQ(selection.Count(), 1);  // the vertex (256, 0)
    EXPECT_EQ(selection.Single().kind, kObjectVertex);

    // Shift adds the box to what was selected.
    RunScript("press shift 0 0\ndrag -20 -20  150 150\nrelease shift");
    EXPECT_EQ(selection.Count(kObjectVertex), 5);
    EXPECT_EQ(selection.Count(kObjectSector), 1);

    // A press that stays within its pixels is a click: the sector alone.
    RunScript("drag 320 60  321 61");
    EXPECT_EQ(selection.Single().kind, kObjectSector);
    EXPECT_EQ(selection.Single().object, sectors->next);
    RunScript("drag 200 200  202 202");
    EXPECT_TRUE(selection.Empty());
    EXPECT_EQ(CheckMapInvariants(), "");
}

// A drag on a selected object moves the whole selection, snapped to the
// grid by the object grabbed, as one step to undo; a move that would cross
// linedefs is refused and everything goes back.
TEST_F(MapInputTest, DragsMoveTheWholeSelection) {
    RunScript("grid 16\nsector 0 0  0 128  128 128  128 0\nsector 256 0  256 128  384 128  384 0");
    RunScript("thing 0 64 64\ndrag -20 -20  150 150");
    const std::string before = EncodeMapFile();
    ASSERT_EQ(selection.Count(kObjectThing), 1);
    // Grabbed inside the room, away from its walls: the nearest corner
    // (0, 0) is the anchor and lands on the grid.
    RunScript("down 30 20");
    EXPECT_TRUE(dragging);
    RunScript("move 35 26");
    EXPECT_TRUE(dragging);
    RunScript("move 37 28\nup");
    EXPECT_FALSE(dragging);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(FindSectorAt({15, 20, kDrawFree, nullptr}), sectors);
    EXPECT_TRUE(HasLinedef(0, 16, 0, 144));
    EXPECT_EQ(things->x, 64.0f);
    EXPECT_EQ(things->y, 80.0f);
    EXPECT_EQ(selection.Count(), 10);  // still selected
    EXPECT_EQ(CheckMapInvariants(), "");
    RunScript("command undo");
    EXPECT_EQ(EncodeMapFile(), before);  // the whole drag was one step

    // Dragged onto the other room: refused, everything back where it was,
    // and no step made (the undone one can still be redone).
    RunScript("drag -20 -20  150 150\ndrag 30 20  300 60");
    EXPECT_EQ(Messages(), std::vector<std::string>{"LINEDEF 同士が交差するような移動は出来ません"});
    EXPECT_EQ(EncodeMapFile(), before);
    EXPECT_TRUE(CanRedoMapChange());

    // A linedef not selected: selected alone and dragged by its nearer end.
    RunScript("click 200 200\ndrag 0 100  -23 100");
    EXPECT_EQ(selection.Single().kind, kObjectLinedef);
    EXPECT_TRUE(HasLinedef(-16, 0, -16, 128));
    EXPECT_EQ(CheckMapInvariants(), "");

    // A click on one of several selected objects selects it alone.
    RunScript("drag -40 -40  150 150\nclick 128 128");
    EXPECT_EQ(selection.Single().kind, kObjectVertex);
    EXPECT_EQ(static_cast<Vertex*>(selection.Single().object)->x, 128.0f);

    // A selected room grabbed by its wall or its corner moves whole.
    RunScript("click 40 40\ndrag 128 60  160 60");
    EXPECT_EQ(selection.Single().kind, kObjectSector);
    EXPECT_TRUE(HasLinedef(-16 + 32, 0, -16 + 32, 128));
    EXPECT_TRUE(HasLinedef(160, 0, 160, 128));
    RunScript("drag 160 128  160 112");
    EXPECT_TRUE(HasLinedef(16, -16, 160, -16));
    EXPECT_EQ(CheckMapInvariants(), "");
    // Without a drag, the wall alone.
    RunScript("click 160 60");
    EXPECT_EQ(selection.Single().kind, kObjectLinedef);
}

// With a selection the arrows move it a grid step; Shift and an empty
// selection scroll instead.
TEST_F(MapInputTest, ArrowsNudgeTheSelection) {
    RunScript("sector 0 0  0 128  128 128  128 0\nclick 128 128");
    const Vertex* corner = static_cast<Vertex*>(selection.Single().object);
    const struct {
        const char* keys;
        float x, y;  // the corner afterwards
        float centreX, centreY;
    } steps[] = {
        {"key right", 136, 128, 0, 0},
        {"grid 32\nkey up", 136, 160, 0, 0},
        {"key left\nkey down", 104, 128, 0, 0},
        {"key shift+left", 104, 128, -20, 0},
        {"key escape\nkey right", 104, 128, -10, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.keys);
        RunScript(s.keys);
        EXPECT_EQ(corner->x, s.x);
        EXPECT_EQ(corner->y, s.y);
        EXPECT_EQ(viewCentreX, s.centreX);
        EXPECT_EQ(viewCentreY, s.centreY);
    }
    EXPECT_EQ(CheckMapInvariants(), "");
    // Each nudge is a step of its own.
    RunScript("command undo");
    EXPECT_TRUE(HasVertex(104, 160));
}

TEST_F(MapInputTest, TheSelectionCommands) {
    RunScript("sector 0 0  0 128  128 128  128 0\nthing 0 64 64");
    RunScript("key ctrl+a");
    EXPECT_EQ(selection.Count(), 10);
    RunScript("command selectnone");
    EXPECT_TRUE(selection.Empty());
    RunScript("click 0 0\nkey ctrl+i");
    EXPECT_EQ(selection.Count(kObjectVertex), 3);
    EXPECT_EQ(selection.Count(), 3);
    RunScript("command invert\ncommand invert\ncommand selectall");
    EXPECT_EQ(selection.Count(), 10);
}

TEST_F(MapInputTest, ModeKeys) {
    RunScript("press ctrl 0 0");
    EXPECT_EQ(mapMode, MapMode::kDrawSector);
    RunScript("release ctrl");
    EXPECT_NE(mapMode, MapMode::kDrawSector);
    // With a point placed the mode outlives the key; Escape abandons it.
    RunScript("press ctrl 0 0\nclick 0 0\nrelease ctrl");
    EXPECT_EQ(mapMode, MapMode::kDrawSector);
    int32_t x, y;
    Pixel(50, 50, x, y);
    EXPECT_FALSE(MapRightButtonDown(x, y));  // takes the point back, no menu
    EXPECT_NE(mapMode, MapMode::kDrawSector);
    EXPECT_TRUE(MapRightButtonDown(x, y));

    // Ctrl with Alt held draws; the insertion comes back when the drawing
    // ends while Alt is still down, and not once Alt was let go meanwhile.
    RunScript("press alt 0 0\npress ctrl 0 0");
    EXPECT_EQ(mapMode, MapMode::kDrawSector);
    RunScript("release ctrl");
    EXPECT_EQ(mapMode, MapMode::kInsertVertex);
    RunScript("press ctrl 0 0\nclick 0 0\nrelease alt\nkey escape");
    EXPECT_EQ(mapMode, MapMode::kSelect);
    RunScript("release ctrl\npress ctrl 0 0\npress alt 0 0\nrelease ctrl");
    EXPECT_EQ(mapMode, MapMode::kInsertVertex);
    RunScript("release alt");
    EXPECT_EQ(mapMode, MapMode::kSelect);

    // In the PVS test view Ctrl and Alt change nothing, and a click selects nothing.
    RunScript("sector 0 0  0 128  128 128  128 0\nclick 64 64");
    mapMode = MapMode::kPvsTest;
    RunScript("press ctrl 0 0\npress alt 0 0");
    EXPECT_NE(mapMode, MapMode::kDrawSector);
    EXPECT_NE(mapMode, MapMode::kInsertVertex);
    EXPECT_EQ(selection.Single().kind, kObjectSector);
    selection.Clear();
    RunScript("click 64 64");
    EXPECT_EQ(selection.Single().kind, kObjectNone);
    mapMode = MapMode::kSelect;
    EXPECT_TRUE(EnterKeyDown());  // outside drawing: the Edit command
}

// A release the view never heard of (the button let go over another
// window) is ended by the next press: the drag it began lands and is a step
// of its own.
TEST_F(MapInputTest, ALostReleaseEndsItsDragAtTheNextPress) {
    RunScript("sector 0 0  0 128  128 128  128 0");
    int32_t px, py;
    Pixel(128, 128, px, py);
    MapLeftButtonDown(px, py, false);
    Pixel(160, 160, px, py);
    MapMouseMove(px, py, true);
    RunScript("click 300 300");
    EXPECT_FALSE(dragging);
    EXPECT_TRUE(HasVertex(160, 160));
    EXPECT_TRUE(selection.Empty());
    RunScript("command undo");
    EXPECT_TRUE(HasVertex(128, 128));
    EXPECT_EQ(CheckMapInvariants(), "");
}

TEST_F(MapInputTest, MovingWithoutAButtonOnlyHovers) {
    RunScript("sector 0 0  0 128  128 128  128 0\nclick 0 0");
    RunScript("move 0 64");
    EXPECT_EQ(hover.kind, kObjectLinedef);
    EXPECT_EQ(selection.Single().kind, kObjectVertex);
    EXPECT_EQ(vertices->x, 0.0f);
    EXPECT_FALSE(MapLeftButtonUp());  // no drag going on
}

}  // namespace
