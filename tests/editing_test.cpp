// Vertex, thing, sector and linedef operations and their refusals.
#include "model/editing.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "app/commands.h"
#include "app/resource.h"
#include "base/report.h"
#include "model/geometry.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/selection.h"
#include "model/selection_delete.h"
#include "platform/files.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"
#include "tools/map_dump.h"

namespace {

class EditingTest : public EditorTest {
protected:
    static Linedef* Line(Vertex* a, Vertex* b, Sector* right) {
        auto* l = new Linedef{};
        l->startVertex = a;
        l->endVertex = b;
        l->right.sector = right;
        AppendLinedef(l);
        return l;
    }
    static Sector* NewSector() {
        auto* s = new Sector(defaultSector);
        AppendSector(s);
        return s;
    }
    void ExpectSound(SideRule rule = SideRule::kEverySide) { EXPECT_EQ(CheckMapInvariants(rule), ""); }
};

TEST_F(EditingTest, DeletingTheMiddleOfAWallJoinsItsTwoLinedefs) {
    RunScript("sector 0 0  0 128  128 128  128 0\ninsert 1 64");
    ASSERT_EQ(numlinedefs, 5);
    Linedef* first = linedefs;  // (0,0) -> (0,64)
    first->special = 11;
    LinedefNumber(4)->special = 22;  // the copy, (0,64) -> (0,128)
    RunScript("click 0 64\nkey delete");
    EXPECT_EQ(numlinedefs, 4);
    EXPECT_EQ(numvertices, 4);
    EXPECT_EQ(first->endVertex->y, 128.0f);
    EXPECT_EQ(first->special, 11);
    EXPECT_EQ(selection.Single().kind, kObjectNone);
    EXPECT_TRUE(Messages().empty());
    ExpectSound();
}

TEST_F(EditingTest, VertexDeletionRules) {
    // Each fixture builds a few records and returns the vertex to delete.
    struct Case {
        const char* what;
        std::function<Vertex*()> build;
        const char* message;  // why the vertex, VERTEX 0, is refused; "" for none
        bool deletes;
        int vertices, linedefs;  // left afterwards
    };
    const Case cases[] = {
        {"isolated", [] { return MakeVertex(5, 5); }, "", true, 0, 0},
        {"one linedef",
         [] {
             Vertex* v = MakeVertex(0, 0);
             Line(v, MakeVertex(10, 0), NewSector());
             return v;
         },
         "消すと SECTOR が閉じなくなります", false, 2, 1},
        {"three linedefs",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(0, 0);
             Line(v, MakeVertex(10, 0), s);
             Line(MakeVertex(0, 10), v, s);
             Line(v, MakeVertex(-10, 0), s);
             return v;
         },
         "消すと SECTOR が閉じなくなります", false, 4, 3},
        {"joined line would cross",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(64, 64);
             Line(MakeVertex(0, 0), v, s);
             Line(v, MakeVertex(128, 0), s);
             Line(MakeVertex(64, 10), MakeVertex(64, -10), s);
             return v;
         },
         "繋ぐと LINEDEF 同士が交差します", false, 5, 3},
        {"joined line of no length",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(0, 0);
             Vertex* a = MakeVertex(10, 0);
             Line(v, a, s);
             Line(a, v, s);
             return v;
         },
         "繋ぐと LINEDEF の長さが 0 になります", false, 2, 2},
        {"joined line on another",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(64, 64);
             Vertex* a = MakeVertex(0, 0);
             Vertex* b = MakeVertex(128, 0);
             Line(a, v, s);
             Line(v, b, s);
             Line(b, a, s);
             return v;
         },
         "繋ぐと二つの LINEDEF が重なります", false, 3, 3},
        {"the tip of a dart: the joined line would pass its inner corner by",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(100, 100);
             Vertex* a = MakeVertex(0, 0);
             Vertex* b = MakeVertex(200, 0);
             Vertex* inner = MakeVertex(100, 30);
             Line(a, v, s);
             Line(v, b, s);
             Line(b, inner, s);
             Line(inner, a, s);
             return v;
         },
         "繋ぐと LINEDEF が他の VERTEX を越えます", false, 4, 4},
        {"the tip of a dart whose inner corner lies 0.05 outside the joined line: the room would close to a sliver",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(100, 100);
             Vertex* a = MakeVertex(0, 0);
             Vertex* b = MakeVertex(200, 0);
             Vertex* inner = MakeVertex(100, -0.05f);
             Line(a, v, s);
             Line(v, b, s);
             Line(b, inner, s);
             Line(inner, a, s);
             return v;
         },
         "繋ぐと LINEDEF が他の VERTEX を越えます", false, 4, 4},
        {"a room's corner with a pillar near it",
         [] {
             Sector* room = NewSector();
             Sector* pillar = NewSector();
             Vertex* v = MakeVertex(0, 128);
             Vertex* a = MakeVertex(0, 0);
             Vertex* b = MakeVertex(128, 128);
             Vertex* c = MakeVertex(128, 0);
             Line(a, v, room);
             Line(v, b, room);
             Line(b, c, room);
             Line(c, a, room);
             Vertex* p[] = {MakeVertex(16, 96), MakeVertex(16, 112), MakeVertex(32, 112), MakeVertex(32, 96)};
             for (int i = 0; i < 4; ++i) Line(p[i], p[(i + 1) % 4], pillar)->left.sector = room;
             return v;
         },
         "繋ぐと LINEDEF が他の VERTEX を越えます", false, 8, 8},
        {"a room's corner with a pillar beside the joined line",
         [] {
             Sector* room = NewSector();
             Sector* pillar = NewSector();
             Vertex* v = MakeVertex(0, 128);
             Vertex* a = MakeVertex(0, 0);
             Vertex* b = MakeVertex(128, 128);
             Vertex* c = MakeVertex(128, 0);
             Line(a, v, room);
             Line(v, b, room);
             Line(b, c, room);
             Line(c, a, room);
             Vertex* p[] = {MakeVertex(96, 16), MakeVertex(96, 32), MakeVertex(112, 32), MakeVertex(112, 16)};
             for (int i = 0; i < 4; ++i) Line(p[i], p[(i + 1) % 4], pillar)->left.sector = room;
             return v;
         },
         "", true, 7, 7},
        {"both start at the vertex",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(64, 0);
             Line(v, MakeVertex(128, 0), s);
             Line(v, MakeVertex(0, 0), s);
             return v;
         },
         "", true, 2, 1},
        {"both end at the vertex",
         [] {
             Sector* s = NewSector();
             Vertex* v = MakeVertex(64, 0);
             Line(MakeVertex(128, 0), v, s);
             Line(MakeVertex(0, 0), v, s);
             return v;
         },
         "", true, 2, 1},
    };
    for (const Case& c : cases) {
        ClearMap();
        mapModified = 0;
        Vertex* v = c.build();
        const std::string before = EncodeMapFile();
        selection.Set({kObjectVertex, v});
        DeleteSelection();
        const auto messages = Messages();
        if (*c.message)
            EXPECT_EQ(messages,
                      std::vector<std::string>{
                          std::string("削除出来ないものがあるので、何も削除していません。\nVERTEX 0: ") + c.message})
                << c.what;
        else
            EXPECT_TRUE(messages.empty()) << c.what;
        EXPECT_EQ(numvertices, c.vertices) << c.what;
        EXPECT_EQ(numlinedefs, c.linedefs) << c.what;
        // A refused vertex stays selected.
        EXPECT_EQ(selection.Single().kind, c.deletes ? kObjectNone : kObjectVertex) << c.what;
        if (c.deletes)
            EXPECT_EQ(mapModified, 1) << c.what;
        else
            EXPECT_EQ(EncodeMapFile(), before) << c.what;
        ExpectSound(SideRule::kNone);  // lone walls face no sector
    }
}

TEST_F(EditingTest, JoiningTwoLinedefsOfOneDirectionKeepsTheFirstOnesSides) {
    Sector* s = NewSector();
    Vertex* v = MakeVertex(64, 0);
    Vertex* right = MakeVertex(128, 0);
    Vertex* left = MakeVertex(0, 0);
    Linedef* kept = Line(right, v, s);  // both end at v
    kept->special = 9;
    Line(left, v, s);
    DeleteVertex(v);
    ASSERT_EQ(numlinedefs, 1);
    EXPECT_EQ(linedefs, kept);
    // Still running from its own far end, so its right side faces where it did.
    EXPECT_EQ(kept->startVertex, right);
    EXPECT_EQ(kept->endVertex, left);
    EXPECT_EQ(kept->special, 9);
    ExpectSound(SideRule::kNone);  // a lone wall faces no sector
}

TEST_F(EditingTest, DeletingASectorLeavesItsNeighbourFacingInwards) {
    for (bool deleteFirst : {false, true}) {
        ClearMap();
        RunScript("sector 0 0  0 128  128 128  128 0\nsector 128 0  128 128  256 128  256 0");
        Linedef* shared = LinedefNumber(2);
        shared->right.xOffset = 7;
        shared->right.yOffset = 9;
        SetName(shared->left.upper, "LEFTUP");
        Sector* kept = deleteFirst ? sectors->next : sectors;
        RunScript(deleteFirst ? "click 64 64\nkey delete" : "click 192 64\nkey delete");
        ASSERT_EQ(numsectors, 1);
        EXPECT_EQ(sectors, kept);
        EXPECT_EQ(numlinedefs, 4);
        EXPECT_EQ(numvertices, 4);
        EXPECT_EQ(shared->right.sector, kept);
        EXPECT_EQ(shared->left.sector, nullptr);
        EXPECT_EQ(shared->right.xOffset, 0);
        EXPECT_EQ(shared->right.yOffset, 0);
        EXPECT_TRUE(NameEquals(shared->right.middle, "GRAY1"));
        EXPECT_TRUE(NameEquals(shared->right.upper, "-"));
        EXPECT_TRUE(NameEquals(shared->right.lower, "-"));
        EXPECT_TRUE(NameEquals(shared->left.upper, "LEFTUP"));
        EXPECT_EQ(SectorRightOf(shared), kept) << deleteFirst;  // facing the sector that is left
        ExpectSound();
    }
}

// Imported levels name a sector round a pillar inside another sector, with no
// linedefs of its own closing it (MAP07 of Freedoom has such). Deleting it
// leaves the pillar's walls facing what the geometry puts round them: the
// room, on whichever side the deleted sector was.
TEST_F(EditingTest, DeletingASectorNamedOnlyRoundAPillarLeavesThePillarInTheRoom) {
    for (bool outsideOnRight : {true, false}) {
        ClearMap();
        Sector* room = NewSector();
        Sector* pillar = NewSector();
        Sector* ring = NewSector();
        Vertex* r[] = {MakeVertex(0, 0), MakeVertex(0, 256), MakeVertex(256, 256), MakeVertex(256, 0)};
        for (int i = 0; i < 4; ++i) Line(r[i], r[(i + 1) % 4], room);
        // Clockwise round the pillar: the right side is inside.
        Vertex* p[] = {MakeVertex(96, 96), MakeVertex(96, 160), MakeVertex(160, 160), MakeVertex(160, 96)};
        std::vector<Linedef*> walls;
        for (int i = 0; i < 4; ++i) {
            Linedef* l = outsideOnRight ? Line(p[(i + 1) % 4], p[i], ring) : Line(p[i], p[(i + 1) % 4], pillar);
            l->left.sector = outsideOnRight ? pillar : ring;
            walls.push_back(l);
        }
        const SectorReferenceBaseline baseline;  // the ring breaks the rule: the room lies there
        DeleteSectors({ring});
        ASSERT_EQ(numsectors, 2) << outsideOnRight;
        EXPECT_EQ(numlinedefs, 8) << outsideOnRight;
        for (const Linedef* l : walls) {
            const bool pillarOnRight = SectorRightOf(l) == pillar;
            EXPECT_EQ(l->right.sector, pillarOnRight ? pillar : room) << outsideOnRight;
            EXPECT_EQ(l->left.sector, pillarOnRight ? room : pillar) << outsideOnRight;
        }
        EXPECT_EQ(CheckMapInvariants(baseline), "") << outsideOnRight;
        ExpectSound();
    }
}

// Imported levels have linedefs with one sector on both sides (a see-through
// wall inside a room); deleting the sector takes them too, instead of
// leaving them on the freed sector for the next save to trip over.
TEST_F(EditingTest, DeletingASectorTakesItsLinedefsWithItOnBothSides) {
    RunScript("sector 0 0  0 128  128 128  128 0\nsector 200 0  200 128  328 128  328 0");
    Sector* s = sectors;
    Linedef* inside = Line(MakeVertex(32, 32), MakeVertex(96, 96), s);
    inside->left.sector = s;
    inside->flags = 4;
    DeleteSector(s);
    EXPECT_EQ(numsectors, 1);
    EXPECT_EQ(numlinedefs, 4);
    EXPECT_EQ(numvertices, 4);
    ExpectSound();
    EXPECT_FALSE(EncodeMapFile().empty());
}

TEST_F(EditingTest, DeletingTheOnlySectorLeavesOnlyTheThings) {
    RunScript("sector 0 0  0 128  128 128  128 0\nthing 9 64 64\nclick 20 20\nkey delete");
    EXPECT_EQ(numsectors + numlinedefs + numvertices, 0);
    EXPECT_EQ(numthings, 1);
    ExpectSound();
}

TEST_F(EditingTest, DeletingASectorLogsVerticesLeftWithOneLinedef) {
    SetDebugLogEnabled(true);
    Sector* s = NewSector();
    Sector* other = NewSector();
    Line(MakeVertex(0, 0), MakeVertex(10, 0), s);
    Line(MakeVertex(50, 0), MakeVertex(60, 0), other);  // a dangling wall elsewhere
    DeleteSector(s);
    EXPECT_EQ(numvertices, 2);
    EXPECT_EQ(ReadFileBytes("debug.txt"),
              Utf8ToCp932("DeleteSector: 一つの linedef としか繋がっていない vertex が見つかりました\n"
                          "DeleteSector: 一つの linedef としか繋がっていない vertex が見つかりました\n"));
    ExpectSound(SideRule::kNone);  // lone walls face no sector
}

TEST_F(EditingTest, InsertedVertexLiesAtTheFootOfThePerpendicular) {
    RunScript("grid 16\nsector 0 0  100 100  100 0\ninsert 50 51");
    ASSERT_EQ(numvertices, 4);
    Vertex* v = vertices->next->next->next;
    EXPECT_FLOAT_EQ(v->x, 50.5f);
    EXPECT_FLOAT_EQ(v->y, 50.5f);
    EXPECT_EQ(numlinedefs, 4);
    ExpectSound();

    // At or beyond an end there is nothing to split.
    Linedef* l = linedefs;
    InsertVertex(-20, -20, l);
    InsertVertex(0, 0, l);
    EXPECT_EQ(Messages(), std::vector<std::string>(2, "LINEDEF の端または外に VERTEX を挿入することは出来ません"));
    EXPECT_EQ(numlinedefs, 4);
    ExpectSound();
}

TEST_F(EditingTest, VertexDragsAreSnappedAndRefusedMovesPutBack) {
    RunScript("sector 0 0  0 128  128 128  128 0\nsector 256 0  256 128  384 128  384 0");
    mapModified = 0;
    Vertex* corner = MakeVertex(128, 128);
    RunScript("drag 128 128  300 64");
    EXPECT_EQ(Messages(), std::vector<std::string>{"LINEDEF 同士が交差するような移動は出来ません"});
    EXPECT_EQ(corner->x, 128.0f);
    EXPECT_EQ(corner->y, 128.0f);
    EXPECT_EQ(mapModified, 0);

    RunScript("grid 16\ndrag 128 128  150 170");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(corner->x, 144.0f);
    EXPECT_EQ(corner->y, 176.0f);
    EXPECT_EQ(mapModified, 1);  // a move is a change
    ExpectSound();

    const struct {
        float x, y, snappedX, snappedY;
    } snaps[] = {{7.9f, -8.1f, 0, -16}, {8, 8, 16, 16}, {-8.01f, -7.99f, -16, 0}, {23.5f, 24, 16, 32}};
    Vertex* loose = MakeVertex(1000, 1000);
    for (const auto& s : snaps) {
        loose->x = s.x;
        loose->y = s.y;
        EXPECT_TRUE(CheckVertexMove(loose));
        EXPECT_EQ(loose->x, s.snappedX) << s.x;
        EXPECT_EQ(loose->y, s.snappedY) << s.y;
    }
}

TEST_F(EditingTest, ThingsArePlacedWhereTheMenuWasOpenedAndDraggedFreely) {
    RunScript("grid 64\nrclick 100 101\nmove 300 300\nmenu 9");
    ASSERT_EQ(numthings, 1);
    EXPECT_EQ(things->x, 100.0f);
    EXPECT_EQ(things->y, 101.0f);
    EXPECT_EQ(things->angle, 90);
    EXPECT_EQ(things->flags, 7);
    EXPECT_EQ(things->type, 3001);
    EXPECT_EQ(things->typeIndex, 9);
    EXPECT_EQ(mapModified, 1);

    mapModified = 0;
    RunScript("grid 0\ndrag 100 101  130 95");  // no snapping without a grid
    EXPECT_EQ(things->x, 130.0f);
    EXPECT_EQ(things->y, 95.0f);
    EXPECT_EQ(mapModified, 1);
    RunScript("grid 64\ndrag 130 95  170 90");  // a dragged thing lands on the grid like a vertex
    EXPECT_EQ(things->x, 192.0f);
    EXPECT_EQ(things->y, 64.0f);

    PlaceThing(0, 0, 124);
    EXPECT_EQ(Messages(), std::vector<std::string>{"PlaceThing: 種類 124 がありません"});
    RunScript("click 192 64\nkey delete");
    EXPECT_EQ(numthings, 0);
    ExpectSound();
}

TEST_F(EditingTest, FlippingTurnsTwoSidedLinedefsOnly) {
    RunScript("sector 0 0  0 128  128 128  128 0\nsector 128 0  128 128  256 128  256 0");
    Linedef* oneSided = linedefs;
    Linedef* shared = LinedefNumber(2);
    SetName(shared->right.middle, "RIGHTMID");
    shared->right.xOffset = 3;
    mapModified = 0;
    const std::string before = EncodeMapFile();

    selection.Set({kObjectLinedef, oneSided});
    FlipSelection();
    EXPECT_EQ(EncodeMapFile(), before);
    EXPECT_EQ(mapModified, 0);

    selection.Set({kObjectLinedef, shared});
    FlipSelection();
    EXPECT_EQ(shared->startVertex->y, 0.0f);
    EXPECT_EQ(shared->right.sector, sectors->next);
    EXPECT_TRUE(NameEquals(shared->left.middle, "RIGHTMID"));
    EXPECT_EQ(shared->left.xOffset, 3);
    EXPECT_EQ(mapModified, 1);
    FlipSelection();
    EXPECT_EQ(EncodeMapFile(), before);
    ExpectSound();
}

TEST_F(EditingTest, SplittingLinedefsHalvesThemAndKeepsTheirSides) {
    RunScript("sector 0 0  0 128  128 128  128 0\nsector 128 0  128 128  256 128  256 0");
    Linedef* oneSided = linedefs;
    Linedef* shared = LinedefNumber(2);
    SetName(shared->right.middle, "RIGHTMID");
    shared->flags = 4;
    shared->tag = 7;
    const Sector* right = shared->right.sector;
    const Sector* left = shared->left.sector;
    const float ex = shared->endVertex->x, ey = shared->endVertex->y;
    NoteMapChanged();
    CommitMapChange();  // the properties set here are a step of their own
    mapModified = 0;
    const std::string before = EncodeMapFile();

    // Nothing happens without a linedef selected, and the command does not apply.
    selection.Set({kObjectSector, sectors});
    EXPECT_FALSE(RunCommand(IDM_SPLIT_LINE));
    EXPECT_EQ(EncodeMapFile(), before);

    selection.Set({kObjectLinedef, oneSided});
    selection.Add({kObjectLinedef, shared});
    ASSERT_TRUE(RunCommand(IDM_SPLIT_LINE));
    EXPECT_EQ(numlinedefs, 9);
    EXPECT_EQ(numvertices, 8);
    EXPECT_EQ(selection.Count(kObjectLinedef), 4);
    // The shared wall's first half ends at its middle, the copy runs on to its end.
    EXPECT_EQ(shared->endVertex->x, (shared->startVertex->x + ex) / 2);
    EXPECT_EQ(shared->endVertex->y, (shared->startVertex->y + ey) / 2);
    int halves = 0;
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->startVertex != shared->endVertex) continue;
        ++halves;
        EXPECT_EQ(l->endVertex->x, ex);
        EXPECT_EQ(l->endVertex->y, ey);
        EXPECT_EQ(l->right.sector, right);
        EXPECT_EQ(l->left.sector, left);
        EXPECT_TRUE(NameEquals(l->right.middle, "RIGHTMID"));
        EXPECT_EQ(l->flags, 4);
        EXPECT_EQ(l->tag, 7);
        EXPECT_EQ(SectorRightOf(l), right);
    }
    EXPECT_EQ(halves, 1);
    EXPECT_EQ(mapModified, 1);
    ExpectSound();

    // Again: the four halves become eight; one undo step takes each split back.
    ASSERT_TRUE(RunCommand(IDM_SPLIT_LINE));
    EXPECT_EQ(numlinedefs, 13);
    EXPECT_EQ(selection.Count(kObjectLinedef), 8);
    ExpectSound();
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    EXPECT_EQ(EncodeMapFile(), before);

    // A wall one unit long has a middle of its own, but its halves would have
    // no length in the PWAD, whose positions are cut toward zero: it stays whole.
    ResetMapState();
    RunScript("sector 0 0  0 64  64 64  64 0");
    Linedef* bottom = LinedefBetween(64, 0, 0, 0);
    ASSERT_NE(bottom, nullptr);
    InsertVertex(1, 0, bottom);
    Linedef* shortWall = LinedefBetween(1, 0, 0, 0);
    ASSERT_NE(shortWall, nullptr);
    selection.Set({kObjectLinedef, shortWall});
    RunCommand(IDM_SPLIT_LINE);
    EXPECT_EQ(numlinedefs, 5);
    ExpectSound();
}

TEST_F(EditingTest, SplittingKeepsWholeALinedefWhoseHalfTheBuiltMapWouldCutToNoLength) {
    // The built map cuts positions toward zero: a half whose two ends cut to
    // the same whole numbers would have no length there.
    const struct {
        const char* what;
        float bottom, top;  // of the triangle's west wall, at x = 0
        bool splits;
    } cases[] = {
        {"1.5 long: the lower half ends at 0.75, cut to 0", 0, 1.5f, false},
        {"from 0.5 to 1.75: the upper half runs from 1.125 to 1.75, both cut to 1", 0.5f, 1.75f, false},
        {"2 long: halves from 0 to 1 and from 1 to 2", 0, 2, true},
        {"from 0.5 to 2.5: halves cut to 0 to 1 and 1 to 2", 0.5f, 2.5f, true},
    };
    for (const auto& c : cases) {
        ResetMapState();
        std::ostringstream script;
        script << "grid 0\nview 0 0 32\nsector 0 " << c.bottom << "  0 " << c.top << "  128 0\nkey escape";
        RunScript(script.str());
        Linedef* wall = LinedefBetween(0, c.bottom, 0, c.top);
        ASSERT_TRUE(wall) << c.what;
        selection.Set({kObjectLinedef, wall});
        const std::string before = DumpMap();
        const std::size_t steps = MapHistorySize().undoSteps;
        RunCommand(IDM_SPLIT_LINE);
        EXPECT_EQ(numlinedefs, c.splits ? 4 : 3) << c.what;
        EXPECT_EQ(MapHistorySize().undoSteps, steps + (c.splits ? 1 : 0)) << c.what;
        if (!c.splits) {
            EXPECT_EQ(DumpMap(), before) << c.what;
        }
        for (const Linedef* l = linedefs; l; l = l->next) {
            EXPECT_FALSE(std::trunc(l->startVertex->x) == std::trunc(l->endVertex->x) &&
                         std::trunc(l->startVertex->y) == std::trunc(l->endVertex->y))
                << c.what;
        }
        ExpectSound();
    }
}

}  // namespace
