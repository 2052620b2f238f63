// Moves and pastes that end on vertices and linedefs: merges, splits, walls
// made shared, walls that go, the refusals that put everything back, the
// whole edit as one step to undo, and the drag's preview of what it joins.
#include "model/contact.h"

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/resource.h"
#include "model/clipboard.h"
#include "model/editing.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/selection.h"
#include "model/transform.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"
#include "view/map_input.h"
#include "view/scene.h"

namespace {

// Empty fixture: the map state, the script runner and the message log come from EditorTest.
class ContactTest : public EditorTest {};

// A wall by its ends, and whether it must have a sector on both sides.
struct Wall {
    // Ends in map units, used to look the linedef up by its two end points.
    float x1, y1, x2, y2;
    // Checked as whether left.sector is set. When true, the properties of a drawn shared wall are
    // checked too.
    bool twoSided;
};

// The no-texture name "-", as drawing writes it over a field.
bool NoTexture(const char* field) { return field[0] == '-' && field[1] == '\0'; }

// Room A and room B apart, 128 square each.
const char* const kTwoRooms =
    "grid 16\n"
    "sector 0 0  0 128  128 128  128 0\nkey escape\n"
    "sector 256 0  256 128  384 128  384 0\nkey escape\n";

// In the first case, A's corner at 128,128 lands on B's corner at 256,128 and the two vertices
// merge: 8 vertices become 7 while the 8 linedefs stay. A's top wall then runs from 0,128 to
// 256,128. In the room drag, A moves by 128 to span 128 to 256, its right wall lies on B's left
// wall, and the two walls become one: 8 vertices become 6 and 8 linedefs become 7.
TEST_F(ContactTest, MovesEndingOnVerticesAndLinedefsJoinThemAsOneStep) {
    const struct {
        const char* what;
        const char* fixture;
        const char* edit;
        int vertices, linedefs, sectors;
        std::vector<Wall> walls;                    // that must be there afterwards
        std::vector<std::pair<float, float>> gone;  // vertices no longer there
    } cases[] = {
        {"a corner dragged onto another room's corner",
         kTwoRooms,
         "drag 128 128  256 128",
         7,
         8,
         2,
         {{0, 128, 256, 128, false}, {128, 0, 256, 128, false}, {256, 0, 256, 128, false}},
         {{128, 128}}},
        {"a corner dragged onto the middle of another room's wall",
         kTwoRooms,
         "drag 128 128  256 64",
         8,
         9,
         2,
         {{256, 0, 256, 64, false}, {256, 64, 256, 128, false}, {0, 128, 256, 64, false}},
         {}},
        {"a corner dragged onto its neighbour: the wall between goes",
         kTwoRooms,
         "drag 128 128  128 0",
         7,
         7,
         2,
         {{0, 128, 128, 0, false}, {0, 0, 128, 0, false}},
         {{128, 128}}},
        {"a room dragged against another: their walls become one shared wall",
         kTwoRooms,
         "click 64 64\ndrag 64 64  192 64",
         6,
         7,
         2,
         {{256, 0, 256, 128, true}, {128, 0, 256, 0, false}},
         {{0, 0}, {0, 128}}},
        {"a room nudged against another",
         "grid 64\nsector 0 0  0 128  128 128  128 0\nkey escape\nsector 192 0  192 128  320 128  320 0\nkey escape\n",
         "click 64 64\nkey right",
         6,
         7,
         2,
         {{192, 0, 192, 128, true}},
         {}},
        {"a room dragged half along another: the walls are split and share the part they have in common",
         kTwoRooms,
         "click 64 64\ndrag 64 64  192 128",
         8,
         9,
         2,
         {{256, 64, 256, 128, true}, {256, 0, 256, 64, false}, {256, 128, 256, 192, false}},
         {}},
        {"a room dragged so that its wall passes over another room's corner: the wall is split there",
         "grid 16\nsector 0 0  0 128  128 128  128 0\nkey escape\nsector 256 64  320 128  320 0\nkey escape\n",
         "click 64 64\ndrag 64 64  192 64",
         7,
         8,
         2,
         {{256, 0, 256, 64, false}, {256, 64, 256, 128, false}},
         {}},
        {"a notch closed: its two walls meet with the room on both sides and go",
         "grid 8\nsector 0 0  0 128  128 128  128 0  72 0  64 48  56 0\nkey escape\n",
         "drag 72 0  56 0",
         5,
         5,
         1,
         {{128, 0, 56, 0, false}, {56, 0, 0, 0, false}},
         {{64, 48}, {72, 0}}},
        {"a straight wall's corner dragged back past the next corner: the wall lies three times over between them "
         "and one wall is left there",
         "grid 32\nsector 0 0  0 192  128 192  128 0\nkey escape\ninsert 0 64\ninsert 0 128\n",
         "drag 0 128  0 32",
         6,
         6,
         1,
         {{0, 0, 0, 32, false}, {0, 32, 0, 64, false}, {0, 64, 0, 192, false}},
         {{0, 128}}},
    };
    // Each case starts from an empty map, builds its fixture and clears the history, so the edit
    // is the only step that can be undone.
    for (const auto& c : cases) {
        ResetMapState();
        RunScript(c.fixture);
        ResetMapHistory();
        // The fixture itself must be sound, so any fault found later belongs to the edit.
        ASSERT_EQ(SidesThatFaceAway(), "") << c.what;
        const std::string before = EncodeMapFile();
        RunScript(c.edit);
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(numvertices, c.vertices) << c.what;
        EXPECT_EQ(numlinedefs, c.linedefs) << c.what;
        EXPECT_EQ(numsectors, c.sectors) << c.what;
        for (const Wall& w : c.walls) {
            const Linedef* l = LinedefBetween(w.x1, w.y1, w.x2, w.y2);
            ASSERT_NE(l, nullptr) << c.what << ": " << w.x1 << " " << w.y1 << " " << w.x2 << " " << w.y2;
            // A wall expected to be one-sided must have no left sector at all.
            EXPECT_EQ(l->left.sector != nullptr, w.twoSided) << c.what;
            if (w.twoSided) {
                // A shared wall as drawing makes one: passable, two-sided,
                // no middle texture, two different sectors.
                EXPECT_EQ(l->flags & 5, 4) << c.what;
                EXPECT_TRUE(NoTexture(l->right.middle)) << c.what;
                EXPECT_TRUE(NoTexture(l->left.middle)) << c.what;
                // A wall whose two sides name the same sector fails here even if both sides are
                // set.
                EXPECT_NE(l->right.sector, l->left.sector) << c.what;
            }
            // The sector stored on each side must be the one the geometry finds on that side, so
            // walls that were split or merged keep correct sides.
            EXPECT_EQ(SectorRightOf(l), l->right.sector) << c.what;
            EXPECT_EQ(SectorLeftOf(l), l->left.sector) << c.what;
        }
        // Merged vertices must be gone, not just left lying at the same place as their partner.
        for (const auto& [x, y] : c.gone) EXPECT_EQ(VertexAt(x, y), nullptr) << c.what;
        EXPECT_EQ(SidesThatFaceAway(), "") << c.what;
        EXPECT_EQ(DescribeCrossingLinedefs(), "") << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
        // No merge or split may leave a vertex that no linedef uses.
        EXPECT_EQ(CountVerticesWithoutLinedefs(), 0) << c.what;
        // The move and the joins are one step: undo gives back the exact map.
        const std::string after = EncodeMapFile();
        // One undo must give back the exact encoded map and leave nothing more to undo, proving
        // that the move and all its joins were recorded as a single step.
        ASSERT_TRUE(UndoMapChange()) << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        EXPECT_FALSE(CanUndoMapChange()) << c.what;
        ASSERT_TRUE(RedoMapChange()) << c.what;
        EXPECT_EQ(EncodeMapFile(), after) << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
    }
}

// A refused edit must leave one message, the same encoded map, mapModified still false and the
// same undo state. In the same-size case, A moves by 320 - 64 = 256 and lands exactly on B. In the
// triangle case, the top corner lands on the right corner and the sector would have no area.
TEST_F(ContactTest, AJoinThatWouldBreakTheMapIsRefusedAndChangesNothing) {
    const struct {
        const char* what;
        const char* fixture;
        const char* edit;
        const char* message;
    } cases[] = {
        {"a corner merged onto another room's corner across a third room",
         "grid 16\nsector 0 0  0 128  128 128  128 0\nkey escape\nsector 256 0  256 128  384 128  384 0\nkey escape\n"
         "sector 160 32  160 96  224 96  224 32\nkey escape\n",
         "drag 128 128  256 0", "LINEDEF 同士が交差するような移動は出来ません"},
        {"a room dragged onto another of its size: both on the same side of every wall", kTwoRooms,
         "click 64 64\ndrag 64 64  320 64", "セクターが他のセクターに重なるような移動は出来ません"},
        {"a room dragged into another, against its wall from inside",
         "grid 16\nsector 0 0  0 256  256 256  256 0\nkey escape\nsector 384 0  384 64  448 64  448 0\nkey escape\n",
         "click 400 20\ndrag 400 20  16 116", "セクターが他のセクターに重なるような移動は出来ません"},
        {"a triangle dragged into a room, its corner on the room's corner",
         "grid 16\nsector 0 0  0 256  256 256  256 0\nkey escape\nsector 400 0  432 64  464 32\nkey escape\n",
         "click 432 40\ndrag 400 0  0 0", "セクターが他のセクターに重なるような移動は出来ません"},
        {"a triangle's corner dragged onto its neighbour: the room would have no area",
         "grid 16\nsector 0 0  64 128  128 0\nkey escape\n", "drag 64 128  128 0",
         "セクターが無くなるような移動は出来ません"},
    };
    for (const auto& c : cases) {
        ResetMapState();
        RunScript(c.fixture);
        // Recording the fixture as a step means couldUndo reflects it, and the refused edit must
        // not add a step of its own.
        CommitMapChange();
        const bool couldUndo = CanUndoMapChange();
        const std::string before = EncodeMapFile();
        // Cleared so that any change the refused edit makes to the flag is seen.
        mapModified = false;
        RunScript(c.edit);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        EXPECT_FALSE(mapModified) << c.what;
        EXPECT_EQ(CanUndoMapChange(), couldUndo) << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
    }
}

// The mouse where a paste goes, in map units.
void MouseAt(float x, float y) { RunScript("move " + std::to_string(x) + " " + std::to_string(y)); }

// The copied room is placed with its centre at x,y. In the third case, the 128-square room centred
// at 192,64 spans x 128 to 256 and its left wall lands on the original's right wall: 6 vertices
// and 7 linedefs. In the last case, centred at 192,160 it spans y 96 to 224, its corner 128,96
// splits the original's wall and the shared part 96 to 128 merges: 8 + 2 splits - 1 = 9 linedefs.
TEST_F(ContactTest, PastesJoinWhatTheyLandOn) {
    const struct {
        const char* what;
        const char* fixture;  // the room copied is the last sector drawn
        float x, y;           // where the copy's centre goes
        const char* command;  // paste or duplicate
        int vertices, linedefs, sectors;
        std::vector<Wall> walls;
    } cases[] = {
        {"a room pasted inside a big room: its walls get the big room outside them",
         "grid 16\nsector 0 0  0 512  512 512  512 0\nkey escape\nsector 640 0  640 64  704 64  704 0\nkey escape\n",
         256,
         256,
         "paste",
         12,
         12,
         3,
         {{224, 224, 224, 288, true}, {224, 288, 288, 288, true}, {288, 224, 224, 224, true}}},
        {"a room pasted inside a big room against its wall: the part of the wall they share faces the new room",
         "grid 16\nsector 0 0  0 512  512 512  512 0\nkey escape\nsector 640 0  640 64  704 64  704 0\nkey escape\n",
         32,
         256,
         "paste",
         12,
         13,
         3,
         {{0, 224, 0, 288, false}, {0, 0, 0, 224, false}, {64, 224, 64, 288, true}}},
        {"a room pasted onto another's corners: their walls become one",
         "grid 16\nsector 0 0  0 128  128 128  128 0\nkey escape\n",
         192,
         64,
         "paste",
         6,
         7,
         2,
         {{128, 0, 128, 128, true}, {0, 0, 128, 0, false}}},
        {"a room duplicated onto another's corners",
         "grid 16\nsector 0 0  0 128  128 128  128 0\nkey escape\n",
         64,
         192,
         "duplicate",
         6,
         7,
         2,
         {{0, 128, 128, 128, true}}},
        {"a room pasted with a corner on another room's wall",
         "grid 16\nsector 0 0  0 128  128 128  128 0\nkey escape\n",
         192,
         160,
         "paste",
         8,
         9,
         2,
         {{128, 96, 128, 128, true}, {128, 0, 128, 96, false}}},
    };
    for (const auto& c : cases) {
        ResetMapState();
        RunScript(c.fixture);
        // The last sector in the list is taken as the one drawn last, which is the room each
        // fixture means to copy.
        Sector* copied = sectors;
        while (copied->next) copied = copied->next;
        selection.Set({kObjectSector, copied});
        RunScript("command copy");
        // Committing after the copy makes the paste the one step that undo must reverse back to
        // before.
        CommitMapChange();
        const std::string before = EncodeMapFile();
        MouseAt(c.x, c.y);
        RunScript(std::string("command ") + c.command);
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(numvertices, c.vertices) << c.what;
        EXPECT_EQ(numlinedefs, c.linedefs) << c.what;
        EXPECT_EQ(numsectors, c.sectors) << c.what;
        for (const Wall& w : c.walls) {
            const Linedef* l = LinedefBetween(w.x1, w.y1, w.x2, w.y2);
            ASSERT_NE(l, nullptr) << c.what << ": " << w.x1 << " " << w.y1 << " " << w.x2 << " " << w.y2;
            EXPECT_EQ(l->left.sector != nullptr, w.twoSided) << c.what;
            if (w.twoSided) {
                EXPECT_EQ(l->flags & 5, 4) << c.what;
                EXPECT_TRUE(NoTexture(l->right.middle)) << c.what;
                EXPECT_TRUE(NoTexture(l->left.middle)) << c.what;
            }
            EXPECT_EQ(SectorRightOf(l), l->right.sector) << c.what;
            EXPECT_EQ(SectorLeftOf(l), l->left.sector) << c.what;
        }
        EXPECT_EQ(SidesThatFaceAway(), "") << c.what;
        EXPECT_EQ(DescribeCrossingLinedefs(), "") << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
        const std::string after = EncodeMapFile();
        ASSERT_TRUE(UndoMapChange()) << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        ASSERT_TRUE(RedoMapChange()) << c.what;
        EXPECT_EQ(EncodeMapFile(), after) << c.what;
    }
}

// While a drag goes on, what its release would join is shown before it
// happens: the contact is decided where the release would snap to, and the
// hover names it.
TEST_F(ContactTest, ADragShowsWhatItsReleaseWouldJoin) {
    // The held position is snapped before contacts are found. In the first case, 251,131 on grid
    // 16 snaps to 256,128, which is B's corner.
    const struct {
        const char* what;
        const char* fixture;
        float pressX, pressY;                           // where the button goes down
        float x, y;                                     // where the mouse is held
        std::vector<std::pair<float, float>> vertices;  // shown: the vertices at these places
        std::vector<Wall> linedefs;                     // and these linedefs
    } cases[] = {
        {"a corner held near another room's corner", kTwoRooms, 128, 128, 251, 131, {{256, 128}}, {}},
        {"a corner held near another room's wall", kTwoRooms, 128, 128, 259, 70, {}, {{256, 0, 256, 128}}},
        {"a corner held where the grid keeps it off everything", kTwoRooms, 128, 128, 200, 200, {}, {}},
        {"a room held with its wall over another room's corner",
         "grid 16\nsector 0 0  0 128  128 128  128 0\nkey escape\nsector 256 64  320 128  320 0\nkey escape\n"
         "click 64 64\n",
         64,
         64,
         190,
         66,
         {{256, 64}},
         {}},
    };
    for (const auto& c : cases) {
        ResetMapState();
        RunScript(c.fixture);
        const std::string before = EncodeMapFile();
        // A press then a move starts a drag without releasing it, so only the preview can show
        // contacts.
        RunScript("down " + std::to_string(c.pressX) + " " + std::to_string(c.pressY) + "\nmove " +
                  std::to_string(c.x) + " " + std::to_string(c.y));
        ASSERT_TRUE(SelectionDragging()) << c.what;
        std::vector<const Vertex*> vertices;
        for (const auto& [x, y] : c.vertices) vertices.push_back(VertexAt(x, y));
        std::vector<const Linedef*> lines;
        for (const Wall& w : c.linedefs) lines.push_back(LinedefBetween(w.x1, w.y1, w.x2, w.y2));
        // Both lists are compared in order, so the contacts must be reported in the order the
        // expected vectors give.
        EXPECT_EQ(DragContacts().vertices, vertices) << c.what;
        EXPECT_EQ(DragContacts().linedefs, lines) << c.what;
        // The hover names the first of them.
        const void* named = !vertices.empty() ? static_cast<const void*>(vertices.front())
                            : !lines.empty()  ? static_cast<const void*>(lines.front())
                                              : nullptr;
        if (named) {
            EXPECT_EQ(hover.object, named) << c.what;
        }
        // The view draws them in the contact colour, and nothing else.
        Scene scene;
        BuildScene(scene);
        std::size_t contactPoints = 0, contactLines = 0;
        // Only batches in the contact colour count. Each of their points must be an expected
        // vertex or an end of an expected linedef.
        for (const SceneBatch& b : scene.batches) {
            if (!(b.colour == kContactColour)) continue;
            (b.kind == PrimitiveKind::kPoints ? contactPoints : contactLines) += b.count;
            for (uint32_t i = b.first; i < b.first + b.count; ++i) {
                // Scene points are stored as interleaved x,y pairs, indexed by point number.
                const float x = scene.points[2 * i], y = scene.points[2 * i + 1];
                bool known = false;
                for (const auto& [vx, vy] : c.vertices) known = known || (x == vx && y == vy);
                for (const Wall& w : c.linedefs) known = known || (x == w.x1 && y == w.y1) || (x == w.x2 && y == w.y2);
                EXPECT_TRUE(known) << c.what << ": " << x << " " << y;
            }
        }
        EXPECT_EQ(contactPoints, c.vertices.size()) << c.what;
        // Each linedef is drawn as two points, one per end.
        EXPECT_EQ(contactLines, 2 * c.linedefs.size()) << c.what;
        // Nothing is joined before the release, and a release back where the
        // drag began changes nothing.
        RunScript("move " + std::to_string(c.pressX) + " " + std::to_string(c.pressY));
        EXPECT_TRUE(DragContacts().vertices.empty() && DragContacts().linedefs.empty()) << c.what;
        RunScript("up");
        EXPECT_FALSE(SelectionDragging()) << c.what;
        EXPECT_TRUE(DragContacts().vertices.empty() && DragContacts().linedefs.empty()) << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.what;
    }
}

}  // namespace
