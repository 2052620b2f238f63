// Edits of a selection of many objects: quarter turns, mirrors and any turn
// and scale on a small fixture, what they refuse, and a seeded walk of
// selections and edits on a drawn map and a Freedoom level, with undo and
// redo of the whole walk. Other edits of a selection can join the walk.
#include <cmath>
#include <functional>
#include <random>

#include "app/commands.h"
#include "app/config.h"
#include "app/frame_keys.h"
#include "app/resource.h"
#include "dialogs/transform_form.h"
#include "model/editing.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/map_import.h"
#include "model/selection.h"
#include "model/transform.h"
#include "nodes/build.h"
#include "nodes/pwad_check.h"
#include "platform/headless.h"
#include "resources/wad_file.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"
#include "tools/map_dump.h"

namespace {

const char* const kFreedoom = "/usr/share/games/doom/freedoom2.wad";

class SelectionEditsTest : public EditorTest {
protected:
    // Room A, 128 by 192 at the origin, with a 64 square pillar sector in it;
    // room B, 128 by 64, apart to the right; a thing in each, facing 45 and
    // 90 degrees.
    void DrawFixture() {
        RunScript(
            "sector 0 0  0 192  128 192  128 0\nkey escape\n"
            "sector 32 32  32 96  96 96  96 32\nkey escape\n"
            "sector 256 0  256 64  384 64  384 0\nkey escape\n"
            "thing 0 32 160\nthing 0 320 32");
        ASSERT_EQ(numsectors, 3);
        ASSERT_EQ(numthings, 2);
        things->angle = 45;
        things->next->angle = 90;
        NoteMapChanged();
        CommitMapChange();
        ASSERT_EQ(SidesThatFaceAway(), "");
        ASSERT_EQ(Messages(), std::vector<std::string>{});
    }

    // The map after RunCommand, and that undo and redo go back and forth
    // between it and the map before.
    void ExpectOneUndoStep(const std::string& before, const char* what) {
        const std::string after = EncodeMapFile();
        ASSERT_TRUE(UndoMapChange()) << what;
        EXPECT_EQ(EncodeMapFile(), before) << what;
        ASSERT_TRUE(RedoMapChange()) << what;
        EXPECT_EQ(EncodeMapFile(), after) << what;
    }

    bool ImportFreedoom(const char* marker) {
        WadFile wad;
        std::string error;
        if (!ReadWad(kFreedoom, wad, error)) return false;
        EXPECT_TRUE(ImportMap(wad, marker, error)) << error;
        Messages();
        ResetMapHistory();
        return true;
    }
};

TEST_F(SelectionEditsTest, TurnsAndMirrorsCarryVerticesThingsAndSides) {
    // The whole fixture spans x 0..384, y 0..192: its middle (192, 96) has
    // one coordinate on a half step of the 64 grid, so quarter turns go about
    // (224, 96), where grid points turn onto grid points.
    const struct {
        const char* what;
        int command;  // or 0 for the transform below
        double angle, scale, cx, cy;
        float vx, vy;     // where the corner at (128, 0) goes
        float tx, ty;     // and the thing at (32, 160)
        int32_t angle45;  // the angle of the thing that faced 45
        bool mirrors, onGrid;
    } cases[] = {
        {"rotatecw", IDM_ROTATE_CW, 0, 0, 0, 0, 128, 192, 288, 288, 315, false, true},
        {"rotateccw", IDM_ROTATE_CCW, 0, 0, 0, 0, 320, 0, 160, -96, 135, false, true},
        {"mirrorh", IDM_MIRROR_H, 0, 0, 0, 0, 256, 0, 352, 160, 135, true, true},
        {"mirrorv", IDM_MIRROR_V, 0, 0, 0, 0, 128, 192, 32, 32, 315, true, true},
        {"quarter turn at twice the size", 0, 90, 2, 0, 0, 0, 256, -320, 64, 135, false, true},
        {"half turn about the fixture's middle", 0, -180, 1, 192, 96, 256, 192, 352, 32, 225, false, true},
        {"eighth turn clockwise at half size", 0, -45, 0.5, 0, 0, 45.25390625f, -45.25390625f, 67.8828125f,
         45.25390625f, 0, false, false},
    };
    for (const auto& c : cases) {
        ResetMapState();
        DrawFixture();
        gridSize = 64;
        SelectAll();
        Vertex* corner = VertexAt(128, 0);
        std::vector<const Vertex*> onGrid;  // all but the pillar's corners
        for (const Vertex* v = vertices; v; v = v->next) {
            if (std::fmod(v->x, 64.0f) == 0 && std::fmod(v->y, 64.0f) == 0) onGrid.push_back(v);
        }
        ASSERT_EQ(onGrid.size(), 8u);
        std::vector<std::pair<Vertex*, Vertex*>> ends;
        for (const Linedef* l = linedefs; l; l = l->next) ends.emplace_back(l->startVertex, l->endVertex);
        const std::string before = EncodeMapFile();
        if (c.command) {
            ASSERT_TRUE(RunCommand(c.command)) << c.what;
        } else {
            ASSERT_TRUE(TransformSelection(c.angle, c.scale, c.cx, c.cy)) << c.what;
            NoteMapChanged();
            CommitMapChange();
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
        EXPECT_NEAR(corner->x, c.vx, 1e-4) << c.what;
        EXPECT_NEAR(corner->y, c.vy, 1e-4) << c.what;
        EXPECT_NEAR(things->x, c.tx, 1e-4) << c.what;
        EXPECT_NEAR(things->y, c.ty, 1e-4) << c.what;
        EXPECT_EQ(things->angle, c.angle45) << c.what;
        EXPECT_EQ(SidesThatFaceAway(), "") << c.what;
        // A mirror swaps the ends of every linedef; a turn keeps them.
        int n = 0;
        for (const Linedef* l = linedefs; l; l = l->next, ++n) {
            const auto expected = c.mirrors ? std::make_pair(ends[n].second, ends[n].first) : ends[n];
            EXPECT_EQ(std::make_pair(l->startVertex, l->endVertex), expected) << c.what << " linedef " << n;
        }
        if (c.onGrid) {
            for (const Vertex* v : onGrid) {
                EXPECT_EQ(std::fmod(v->x, 64.0f), 0) << c.what;
                EXPECT_EQ(std::fmod(v->y, 64.0f), 0) << c.what;
            }
        }
        ExpectOneUndoStep(before, c.what);
    }
}

TEST_F(SelectionEditsTest, TheThingsOfAMovedSectorGoAlongWhenAsked) {
    for (int32_t movethings : {0, 1}) {
        ResetMapState();
        DrawFixture();
        selectionMovesThings = movethings;
        // Room B alone: its middle (320, 32) is on whole steps of 64 in x and
        // half steps in y, so the turn goes about (352, 32).
        gridSize = 64;
        selection.Set({kObjectSector, sectors->next->next});
        ASSERT_TRUE(RunCommand(IDM_ROTATE_CCW));
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        const Thing* inB = things->next;
        EXPECT_EQ(inB->x, movethings ? 352 : 320) << movethings;
        EXPECT_EQ(inB->y, movethings ? 0 : 32) << movethings;
        EXPECT_EQ(inB->angle, movethings ? 180 : 90) << movethings;
        EXPECT_NE(VertexAt(384, -64), nullptr);
        EXPECT_EQ(SidesThatFaceAway(), "");
        EXPECT_EQ(things->x, 32);  // room A's thing was not selected
    }
}

TEST_F(SelectionEditsTest, TheSettingIsACommandKeptInTheConfiguration) {
    EXPECT_EQ(selectionMovesThings, 0);
    EXPECT_TRUE(CommandApplies(IDM_MOVE_THINGS));  // with nothing selected too
    RunScript("command movethings");
    EXPECT_EQ(selectionMovesThings, 1);
    EXPECT_NE(FormatConfig(configRows, kNumConfigRows).find("movethings\t\t1"), std::string::npos);
    RunScript("command movethings");
    EXPECT_EQ(selectionMovesThings, 0);
    ParseConfig("movethings\t\t1\n", configRows, kNumConfigRows);
    EXPECT_EQ(selectionMovesThings, 1);
    // The commands that edit the selection wait for one.
    for (int id : {IDM_ROTATE_CW, IDM_ROTATE_CCW, IDM_MIRROR_H, IDM_MIRROR_V, IDM_TRANSFORM})
        EXPECT_FALSE(CommandApplies(id)) << id;
}

TEST_F(SelectionEditsTest, TurnsAndMirrorsComeBackToTheSameBytes) {
    const struct {
        const char* what;
        int grid;
        std::function<void()> select;
    } selections[] = {
        {"everything, grid 64", 64, [] { SelectAll(); }},
        {"room A and its things, grid 64", 64,
         [] {
             selectionMovesThings = 1;
             selection.Set({kObjectSector, sectors});
         }},
        {"room A, grid 8", 8,
         [] {
             selection.Set({kObjectSector, sectors});
         }},
        {"the pillar, no grid", 0,
         [] {
             selection.Set({kObjectSector, sectors->next});
         }},
        {
            "room A and its thing after a turn of 30 degrees at 110%, no grid",
            0,
            [] {
                selectionMovesThings = 1;
                selection.Set({kObjectSector, sectors});
                ASSERT_TRUE(TransformSelection(30, 1.1, 5, 3));
            },
        },
        {
            "everything after a turn of 100 degrees at 75%, grid 8",
            8,
            [] {
                SelectAll();
                ASSERT_TRUE(TransformSelection(100, 0.75, 0, 0));
            },
        },
        {"a thing a quarter step off the grid both ways, grid 16", 16,
         [] {
             things->x = 12;
             things->y = 140;
             selection.Set({kObjectThing, things});
         }},
        {"a thing a quarter step off the grid in x, a half step in y, grid 16", 16,
         [] {
             things->x = 12;
             things->y = 136;
             selection.Set({kObjectThing, things});
         }},
        {"a thing alone", 16,
         [] {
             selection.Set({kObjectThing, things});
         }},
    };
    const struct {
        int command, times;
    } runs[] = {{IDM_ROTATE_CW, 4}, {IDM_ROTATE_CCW, 4}, {IDM_MIRROR_H, 2}, {IDM_MIRROR_V, 2}};
    for (const auto& s : selections) {
        for (const auto& r : runs) {
            ResetMapState();
            DrawFixture();
            gridSize = s.grid;
            s.select();
            const std::string start = EncodeMapFile();
            std::string previous = start;
            for (int i = 0; i < r.times; ++i) {
                ASSERT_TRUE(RunCommand(r.command));
                ASSERT_EQ(Messages(), std::vector<std::string>{}) << s.what << " command " << r.command;
                ASSERT_EQ(CheckMapInvariants(), "");
                EXPECT_EQ(SidesThatFaceAway(), "") << s.what << " command " << r.command;
                EXPECT_NE(EncodeMapFile(), previous) << s.what << " command " << r.command << " changed nothing";
                previous = EncodeMapFile();
            }
            EXPECT_EQ(EncodeMapFile(), start) << s.what << " command " << r.command;
        }
    }
}

// About a centre at 0 that rounding reached from below, a turn and the turn
// back give back the same bytes: no coordinate comes out as -0.
TEST_F(SelectionEditsTest, ATurnAndItsReverseAboutTheOriginGiveBackTheSameBytes) {
    DrawFixture();
    gridSize = 0;
    things->x = things->next->x = 0;
    things->y = -0.25f;
    things->next->y = 0.125f;
    selection.Set({kObjectThing, things});
    selection.Add({kObjectThing, things->next});
    const std::string start = EncodeMapFile();
    ASSERT_TRUE(RotateSelection90(true));
    ASSERT_TRUE(RotateSelection90(false));
    EXPECT_EQ(EncodeMapFile(), start);
    ASSERT_TRUE(MirrorSelection(false));
    ASSERT_TRUE(MirrorSelection(false));
    EXPECT_EQ(EncodeMapFile(), start);
}

TEST_F(SelectionEditsTest, AFreedoomLevelTurnedFourTimesOrMirroredTwiceIsTheSame) {
    if (!ImportFreedoom("MAP01")) GTEST_SKIP() << "freedoom2.wad is not installed";
    const std::string start = EncodeMapFile();
    for (int grid : {0, 64}) {
        gridSize = grid;
        for (const auto& [command, times] : {std::pair{IDM_ROTATE_CW, 4}, std::pair{IDM_ROTATE_CCW, 4},
                                             std::pair{IDM_MIRROR_H, 2}, std::pair{IDM_MIRROR_V, 2}}) {
            SelectAll();
            for (int i = 0; i < times; ++i) ASSERT_TRUE(RunCommand(command));
            EXPECT_EQ(Messages(), std::vector<std::string>{});
            EXPECT_EQ(EncodeMapFile(), start) << "grid " << grid << " command " << command;
        }
    }
}

TEST_F(SelectionEditsTest, EditsThatWouldBreakTheMapAreRefusedAndChangeNothing) {
    const struct {
        const char* what;
        std::function<bool()> edit;
        const char* message;
    } cases[] = {
        {"room A's floor mirrored on its own: its walls would cross",
         [] {
             selection.Set({kObjectLinedef, LinedefBetween(0, 0, 128, 0)});
             return MirrorSelection(true);
         },
         "LINEDEF 同士が交差するような移動は出来ません"},
        {"room A's floor turned half round",
         [] {
             selection.Set({kObjectLinedef, LinedefBetween(0, 0, 128, 0)});
             return TransformSelection(180, 1, 64, 0);
         },
         "LINEDEF 同士が交差するような移動は出来ません"},
        {"the pillar scaled over room A's walls",
         [] {
             selection.Set({kObjectSector, sectors->next});
             return TransformSelection(0, 3, 64, 64);
         },
         "LINEDEF 同士が交差するような移動は出来ません"},
        {"a scale of 0",
         [] {
             SelectAll();
             return TransformSelection(0, 0, 0, 0);
         },
         "拡大率は 0 より大きな数でなければなりません"},
        {"a scale below 0",
         [] {
             SelectAll();
             return TransformSelection(0, -1, 0, 0);
         },
         "拡大率は 0 より大きな数でなければなりません"},
        {"a scale that leaves the pillar's sides without length in the built map",
         [] {
             SelectAll();
             return TransformSelection(0, 0.001, 0, 0);
         },
         "LINEDEF の長さが 0 になるような変形は出来ません"},
        {"room B shrunk to 0.75 by 0.375 with its west wall from y = 0.3 to 0.675: the ends round to 0 and 1 but "
         "the built map cuts both to 0",
         [] {
             selection.Set({kObjectSector, sectors->next->next});
             // The centre that takes the corner (256, 0) to (1000.4, 0.3).
             const double scale = 0.75 / 128;
             return TransformSelection(0, scale, (1000.4 - scale * 256) / (1 - scale), 0.3 / (1 - scale));
         },
         "LINEDEF の長さが 0 になるような変形は出来ません"},
        {"a scale that leaves the map's range",
         [] {
             SelectAll();
             return TransformSelection(0, 100, 0, 0);
         },
         "マップの範囲 (±32767) を超えるような変形は出来ません"},
        {"a thing taken out of the map's range",
         [] {
             selection.Set({kObjectThing, things});
             return TransformSelection(0, 1000, 0, 0);
         },
         "マップの範囲 (±32767) を超えるような変形は出来ません"},
        {"room B's east wall moved past its west wall",
         [] {
             selection.Set({kObjectLinedef, LinedefBetween(384, 0, 384, 64)});
             return MoveSelection(-192, 0);
         },
         "セクターが裏返しになるような移動は出来ません"},
        {"room B shrunk into room A, beside no linedef",
         [] {
             selection.Set({kObjectSector, sectors->next->next});
             return TransformSelection(0, 0.25, -64.0 / 3, 568.0 / 3);
         },
         "セクターが他のセクターに重なるような移動は出来ません"},
        {"room B's corner moved past room A's east wall",
         [] {
             selection.Set({kObjectVertex, VertexAt(256, 0)});
             return MoveSelection(-160, 32);
         },
         "LINEDEF 同士が交差するような移動は出来ません"},
        {"room B's corner moved to half a unit from the next: no length in the built map, whose positions are cut "
         "toward zero",
         [] {
             selection.Set({kObjectVertex, VertexAt(384, 64)});
             return MoveSelection(0.5f, -63.5f);
         },
         "LINEDEF の長さが 0 になるような移動は出来ません"},
        {"room B moved out of the map's range",
         [] {
             selection.Set({kObjectSector, sectors->next->next});
             return MoveSelection(32500, 0);
         },
         "マップの範囲 (±32767) を超えるような移動は出来ません"},
        {"room A's thing moved out of the map's range",
         [] {
             selection.Set({kObjectThing, things});
             return MoveSelection(0, -33000);
         },
         "マップの範囲 (±32767) を超えるような移動は出来ません"},
        {"room A's east wall taken round room B",
         [] {
             selection.Set({kObjectLinedef, LinedefBetween(128, 0, 128, 192)});
             return MoveSelection(320, -32);
         },
         "セクターが他のセクターに重なるような移動は出来ません"},
        {"nothing selected",
         [] {
             selection.Clear();
             return RotateSelection90(true) || MirrorSelection(false) || TransformSelection(90, 1, 0, 0);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        ResetMapState();
        DrawFixture();
        gridSize = 64;
        const std::string before = EncodeMapFile();
        mapModified = false;
        EXPECT_FALSE(c.edit()) << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.what;
        EXPECT_FALSE(mapModified) << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
    }
}

TEST_F(SelectionEditsTest, AWallMirroredWithoutItsRoomKeepsFacingTheRoom) {
    // Room B's east wall and the thing beside it, mirrored about x = 352:
    // the wall comes to x = 320 and the room narrows. Its room stays on the
    // same side, so its ends stay as they were; the walls with one end moved
    // keep theirs.
    DrawFixture();
    gridSize = 64;
    Linedef* east = LinedefBetween(384, 0, 384, 64);
    Linedef* north = LinedefBetween(256, 64, 384, 64);
    const auto eastEnds = std::make_pair(east->startVertex, east->endVertex);
    const auto northEnds = std::make_pair(north->startVertex, north->endVertex);
    selection.Set({kObjectLinedef, east});
    selection.Add({kObjectThing, things->next});
    ASSERT_TRUE(MirrorSelection(true));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(std::make_pair(east->startVertex, east->endVertex), eastEnds);
    EXPECT_EQ(std::make_pair(north->startVertex, north->endVertex), northEnds);
    EXPECT_EQ(east->startVertex->x, 320);
    EXPECT_EQ(things->next->x, 384);
    EXPECT_EQ(things->next->angle, 90);
    EXPECT_EQ(SidesThatFaceAway(), "");
}

TEST_F(SelectionEditsTest, AMoveIsRefusedWhereTheBuiltMapWouldCutALinedefToNoLength) {
    // A corner of the square moved near another: the built map cuts
    // positions toward zero, so within a unit of the origin, on either side
    // of it, the wall between them has no length.
    const struct {
        const char* what;
        float fromX, fromY, x, y;
        bool lone;  // a vertex of no linedef at (0.5, 64.03125), on the north wall once moved
        bool refused;
    } cases[] = {
        {"north-west corner to (0.75, 0.5)", 0, 64, 0.75f, 0.5f, false, true},
        {"north-west corner to (-0.75, 0.5)", 0, 64, -0.75f, 0.5f, false, true},
        {"north-west corner to (1, 2)", 0, 64, 1, 2, false, false},
        {"north-west corner to (-0.5, 1)", 0, 64, -0.5f, 1, false, false},
        {"north-east corner to (64, 68), the north wall cut by the lone vertex half a unit from its west end", 64, 64,
         64, 68, true, true},
        {"north-east corner to (64, 68) without the lone vertex", 64, 64, 64, 68, false, false},
    };
    for (const auto& c : cases) {
        ResetMapState();
        RunScript("grid 0\nsector 0 0  0 64  64 64  64 0\nkey escape");
        if (c.lone) MakeVertex(0.5f, 64.03125f);
        Vertex* corner = VertexAt(c.fromX, c.fromY);
        ASSERT_TRUE(corner) << c.what;
        selection.Set({kObjectVertex, corner});
        const std::string before = DumpMap();
        EXPECT_EQ(MoveSelection(c.x - c.fromX, c.y - c.fromY), !c.refused) << c.what;
        if (c.refused) {
            EXPECT_EQ(Messages(), std::vector<std::string>{"LINEDEF の長さが 0 になるような移動は出来ません"})
                << c.what;
            EXPECT_EQ(DumpMap(), before) << c.what;
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.what;
            EXPECT_EQ(corner->x, c.x) << c.what;
            EXPECT_EQ(corner->y, c.y) << c.what;
        }
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
    }
}

TEST_F(SelectionEditsTest, AMoveThatTurnsASliverInsideOutIsRefused) {
    // A see-through line in a room, from the west wall's corner at (0, 32)
    // to (0.5, 64) and back to the corner at (0, 96): the sliver between it
    // and the wall is half a unit wide, thinner than the points a unit beside
    // a linedef that the facing checks look at. Its middle vertex moved out
    // past the wall crosses nothing, but would leave the line's west side in
    // the void.
    const struct {
        float dx;
        bool refused;
    } cases[] = {{-1, true}, {-0.75f, true}, {1, false}};
    for (const auto& c : cases) {
        ResetMapState();
        Sector* room = new Sector(defaultSector);
        AppendSector(room);
        auto line = [room](Vertex* a, Vertex* b, bool twoSided) {
            auto* l = new Linedef{};
            l->startVertex = a;
            l->endVertex = b;
            l->right.sector = room;
            if (twoSided) l->left.sector = room;
            AppendLinedef(l);
        };
        Vertex* wall[] = {MakeVertex(0, 0),   MakeVertex(0, 32),    MakeVertex(0, 96),
                          MakeVertex(0, 128), MakeVertex(128, 128), MakeVertex(128, 0)};
        for (int i = 0; i < 6; ++i) line(wall[i], wall[(i + 1) % 6], false);
        Vertex* tip = MakeVertex(0.5f, 64);
        line(wall[1], tip, true);
        line(tip, wall[2], true);
        ASSERT_EQ(CheckMapInvariants(), "");
        selection.Set({kObjectVertex, tip});
        const std::string before = DumpMap();
        EXPECT_EQ(MoveSelection(c.dx, 0), !c.refused) << c.dx;
        if (c.refused) {
            EXPECT_EQ(Messages(), std::vector<std::string>{"セクターが裏返しになるような移動は出来ません"}) << c.dx;
            EXPECT_EQ(DumpMap(), before) << c.dx;
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.dx;
            EXPECT_EQ(tip->x, 0.5f + c.dx) << c.dx;
        }
        EXPECT_EQ(CheckMapInvariants(), "") << c.dx;
    }
}

TEST_F(SelectionEditsTest, WallsMirroredOntoThemselvesBesideASliverKeepTheirSides) {
    // A hole in a room, with a notch of the room reaching into it: the
    // notch's floor runs west along y = 128, and the hole's south wall runs
    // east from the floor's west end, falling 1 unit in 16: below the floor
    // lies a sliver of the hole thinner than a unit. Mirrored top to bottom
    // about its own line, the floor stays where it is and must keep facing
    // the notch; it keeps its ends, and the map does not change.
    const struct {
        const char* what;
        int splits;  // times the floor is split in halves first
    } cases[] = {{"the notch's floor", 0}, {"the notch's floor in four pieces", 2}};
    for (const auto& c : cases) {
        ResetMapState();
        RunScript(
            "grid 0\nsector 0 0  0 256  256 256  256 0\nkey escape\n"
            "sector 64 128  144 123  208 123  64 171  80 128\nkey escape\n"
            "click 120 140\nkey delete");
        ASSERT_EQ(numsectors, 1) << c.what;
        ASSERT_EQ(CheckMapInvariants(), "") << c.what;
        selection.Set({kObjectLinedef, LinedefBetween(80, 128, 64, 128)});
        for (int i = 0; i < c.splits; ++i) SplitSelectedLinedefs();
        const std::string before = DumpMap();
        MirrorSelection(false);
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
        EXPECT_EQ(DumpMap(), before) << c.what;
    }
}

TEST_F(SelectionEditsTest, KeysRunTheEditsAndTheTransformDialog) {
    DrawFixture();
    gridSize = 64;
    // Without a selection the keys do nothing.
    const std::string start = EncodeMapFile();
    for (FrameKey key : {FrameKey::kE, FrameKey::kQ, FrameKey::kH, FrameKey::kV, FrameKey::kT})
        FrameKeyDown(key, false, false, 0, 0);
    EXPECT_EQ(EncodeMapFile(), start);

    SelectAll();
    // E then Q, H then V: each key one step to undo. The room B thing shows
    // which edits ran: it faces 90 at first.
    const struct {
        FrameKey key;
        int32_t angle;  // of room B's thing after the key
    } keys[] = {{FrameKey::kE, 0}, {FrameKey::kQ, 90}, {FrameKey::kH, 90}, {FrameKey::kV, 270}};
    std::vector<std::string> states{start};
    for (const auto& k : keys) {
        FrameKeyDown(k.key, false, false, 0, 0);
        EXPECT_EQ(things->next->angle, k.angle);
        EXPECT_NE(EncodeMapFile(), states.back());
        states.push_back(EncodeMapFile());
    }
    // T opens the transform dialog.
    QueueDialogAction([] {
        TransformForm form = LoadTransformForm();
        form.angle = "45";
        return !ApplyTransformForm(form);
    });
    FrameKeyDown(FrameKey::kT, false, false, 0, 0);
    EXPECT_EQ(things->next->angle, 315);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        ASSERT_TRUE(UndoMapChange());
        EXPECT_EQ(EncodeMapFile(), *it);
    }
}

// A turned and mirrored level builds into a PWAD the validator finds sound.
TEST_F(SelectionEditsTest, ATurnedAndMirroredMapBuildsSound) {
    DrawFixture();
    gridSize = 8;
    SelectAll();
    ASSERT_TRUE(TransformSelection(30, 1.25, 17, -3));
    ASSERT_TRUE(MirrorSelection(false));
    selection.Set({kObjectSector, sectors->next->next});
    ASSERT_TRUE(RotateSelection90(true));
    ASSERT_EQ(SidesThatFaceAway(), "");
    pwadPath = "turned.wad";
    ASSERT_TRUE(BuildMap({}));
    WadFile wad;
    std::string error;
    ASSERT_TRUE(ReadWad("turned.wad", wad, error)) << error;
    const std::vector<std::string> problems = CheckBuiltMap(wad, "MAP01", true);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(SelectionEditsTest, AFreedoomLevelTurnedAndMirroredBuildsSound) {
    if (!ImportFreedoom("MAP01")) GTEST_SKIP() << "freedoom2.wad is not installed";
    gridSize = 64;
    SelectAll();
    ASSERT_TRUE(RotateSelection90(true));
    ASSERT_TRUE(MirrorSelection(true));
    pwadPath = "turned.wad";
    ASSERT_TRUE(BuildMap({}));
    WadFile wad;
    std::string error;
    ASSERT_TRUE(ReadWad("turned.wad", wad, error)) << error;
    const std::vector<std::string> problems = CheckBuiltMap(wad, "MAP01", true);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// Seeded walks of selections (boxes, objects at random) and edits of them
// (moves, turns, mirrors, transforms): the map stays sound after every
// step, accepted or refused; undoing the whole walk gives back the start and
// redoing it the end.
class SelectionWalk {
public:
    explicit SelectionWalk(unsigned seed) : random(seed) {}

    int Below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    template <class T>
    T* Pick(T* head, int count) {
        if (count == 0) return nullptr;
        int n = Below(count);
        T* r = head;
        while (n-- > 0) r = r->next;
        return r;
    }

    // The box around the map's vertices, for boxes to fall in.
    void Bounds(float& left, float& bottom, float& right, float& top) {
        left = bottom = 1e9f;
        right = top = -1e9f;
        for (const Vertex* v = vertices; v; v = v->next) {
            left = std::min(left, v->x);
            right = std::max(right, v->x);
            bottom = std::min(bottom, v->y);
            top = std::max(top, v->y);
        }
    }

    std::string Select() {
        if (Below(10) == 0) {
            SelectAll();
            return "all";
        }
        switch (Below(4)) {
            case 0: {
                float left, bottom, right, top;
                Bounds(left, bottom, right, top);
                const float w = right - left, h = top - bottom;
                const float x = left + w * Below(100) / 100, y = bottom + h * Below(100) / 100;
                SelectInBox(x, y, x + w * (1 + Below(40)) / 100, y + h * (1 + Below(40)) / 100, Below(4) == 0);
                return "box";
            }
            case 1:
                if (Sector* s = Pick(sectors, numsectors)) selection.Set({kObjectSector, s});
                if (Thing* t = Pick(things, numthings); t && Below(2)) selection.Add({kObjectThing, t});
                return "sector";
            case 2:
                if (Linedef* l = Pick(linedefs, numlinedefs)) selection.Toggle({kObjectLinedef, l});
                if (Vertex* v = Pick(vertices, numvertices)) selection.Toggle({kObjectVertex, v});
                return "linedef and vertex";
            default:
                if (Thing* t = Pick(things, numthings)) selection.Set({kObjectThing, t});
                return "thing";
        }
    }

    std::string Edit() {
        switch (Below(8)) {
            case 0:
                gridSize = Below(2) ? 0 : 8 << Below(4);
                return "grid " + std::to_string(gridSize);
            case 1: {
                const int dx = (Below(9) - 4) * 16, dy = (Below(9) - 4) * 16;
                RunEdit([&] { MoveSelection(static_cast<float>(dx), static_cast<float>(dy)); });
                return "move " + std::to_string(dx) + " " + std::to_string(dy);
            }
            case 2:
                RunEdit([] { RunCommand(IDM_ROTATE_CW); });
                return "rotatecw";
            case 3:
                RunEdit([] { RunCommand(IDM_ROTATE_CCW); });
                return "rotateccw";
            case 4:
                RunEdit([] { RunCommand(IDM_MIRROR_H); });
                return "mirrorh";
            case 5:
                RunEdit([] { RunCommand(IDM_MIRROR_V); });
                return "mirrorv";
            case 6: {
                const int angle = Below(360), percent = 50 + Below(151);
                double cx = 0, cy = 0;
                SelectionCentre(cx, cy);
                RunEdit([&] { TransformSelection(angle, percent / 100.0, cx, cy); });
                return "transform " + std::to_string(angle) + " " + std::to_string(percent) + "%";
            }
            default:
                selectionMovesThings = !selectionMovesThings;
                return "movethings";
        }
    }

private:
    std::mt19937 random;

    // An edit outside a command, committed as the editor commits a command.
    template <class F>
    void RunEdit(F edit) {
        edit();
        NoteMapChanged();
        CommitMapChange();
    }
};

// With sidesChecked, every side must face its own sector after every step.
void Walk(unsigned seed, int steps, bool sidesChecked, int& changed) {
    SelectionWalk walk(seed);
    ResetMapHistory();
    const std::string start = EncodeMapFile();
    int commits = 0;
    for (int step = 0; step < steps; ++step) {
        const std::string chosen = walk.Select();
        const std::string before = EncodeMapFile();
        const std::string edit = walk.Edit();
        TakeCapturedMessages();
        const std::string problems = CheckMapInvariants();
        ASSERT_EQ(problems, "") << "seed " << seed << " step " << step << ": " << chosen << ", " << edit;
        if (sidesChecked) {
            ASSERT_EQ(SidesThatFaceAway(), "") << "seed " << seed << " step " << step << ": " << chosen << ", " << edit;
        }
        if (EncodeMapFile() != before) ++commits;
    }
    changed = commits;
    const std::string end = EncodeMapFile();
    while (CanUndoMapChange()) ASSERT_TRUE(UndoMapChange());
    EXPECT_EQ(EncodeMapFile(), start) << "seed " << seed;
    while (CanRedoMapChange()) ASSERT_TRUE(RedoMapChange());
    EXPECT_EQ(EncodeMapFile(), end) << "seed " << seed;
    EXPECT_EQ(CheckMapInvariants(), "");
}

TEST_F(SelectionEditsTest, SeededWalksOnADrawnMapStaySoundAndUndoWhole) {
    RunScript(
        "sector 0 0  0 256  256 256  256 0\nkey escape\n"
        "sector 64 64  64 128  128 128  128 64\nkey escape\n"
        "sector 256 64  256 192  448 192  448 64\nkey escape\n"
        "sector -320 -64  -320 128  -128 32\nkey escape\n"
        "sector 512 -256  512 -64  704 -64  704 -256\nkey escape\n"
        "thing 0 32 32\nthing 5 300 100\nthing 9 -250 30\nthing 3 600 -100");
    ASSERT_EQ(CheckMapInvariants(), "");
    for (unsigned seed : {1u, 2u, 3u}) {
        int changed = 0;
        Walk(seed, 150, true, changed);
        EXPECT_GT(changed, 30) << "seed " << seed << ": the walk hardly edits";
    }
}

TEST_F(SelectionEditsTest, SeededWalksOnAFreedoomLevelStaySoundAndUndoWhole) {
    if (!ImportFreedoom("MAP02")) GTEST_SKIP() << "freedoom2.wad is not installed";
    int changed = 0;
    Walk(20261213, 60, false, changed);
    EXPECT_GT(changed, 10);
}

}  // namespace
