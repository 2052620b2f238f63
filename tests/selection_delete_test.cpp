// Deleting a selection of any kinds: what is left, what is refused, and the
// one step to undo it.
#include "model/selection_delete.h"

#include <functional>

#include "app/commands.h"
#include "app/resource.h"
#include "model/editing.h"
#include "model/geometry.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/selection.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

const std::string kRefused = "削除出来ないものがあるので、何も削除していません。\n";
const std::string kOpens = "消すと SECTOR が閉じなくなります";

// Rooms of 128 by 128 in a row from x = 0, each sharing a wall with the one before.
void Rooms(int count) {
    for (int i = 0; i < count; ++i) {
        const int x = 128 * i;
        RunScript("sector " + std::to_string(x) + " 0  " + std::to_string(x) + " 128  " + std::to_string(x + 128) +
                  " 128  " + std::to_string(x + 128) + " 0");
    }
    int light = 100;
    for (Sector* s = sectors; s; s = s->next) s->light = light += 10;  // 110, 120, ...
}

Linedef* Line(Vertex* a, Vertex* b, Sector* right, Sector* left = nullptr) {
    auto* l = new Linedef{};
    l->startVertex = a;
    l->endVertex = b;
    l->right.sector = right;
    l->left.sector = left;
    AppendLinedef(l);
    return l;
}

Sector* NewSector(int32_t light) {
    auto* s = new Sector(defaultSector);
    s->light = light;
    AppendSector(s);
    return s;
}

void Select(int32_t kind, void* record) {
    ASSERT_NE(record, nullptr);
    selection.Add({kind, record});
}

// Every linedef's right side faces the sector the game finds there, and
// nothing is named that no linedef holds.
std::string Soundness() {
    std::string problems = CheckMapInvariants();
    int n = 0;
    for (const Linedef* l = linedefs; l; l = l->next, ++n) {
        if (SectorRightOf(l) != l->right.sector) problems += "linedef " + std::to_string(n) + " faces another sector\n";
    }
    if (CountSectorsWithoutLinedefs()) problems += "a sector without linedefs\n";
    if (CountVerticesWithoutLinedefs()) problems += "a vertex without linedefs\n";
    return problems;
}

class SelectionDeleteTest : public EditorTest {};

TEST_F(SelectionDeleteTest, DeletionsLeaveSoundMapsAndAreOneStepToUndo) {
    struct Case {
        const char* what;
        std::function<void()> build;  // draws the map and selects
        int vertices, linedefs, sectors, things;
        int32_t keptLight;  // the light of the first sector left; 0 to look at none
    };
    const Case cases[] = {
        {"a wall between two rooms merges them into the room on its right side",
         [] {
             Rooms(2);
             Select(kObjectLinedef, LinedefBetween(128, 0, 128, 128));
         },
         6, 6, 1, 0, 110},
        {"turned round, the wall keeps the other room",
         [] {
             Rooms(2);
             FlipLinedef(LinedefBetween(128, 0, 128, 128));
             Select(kObjectLinedef, LinedefBetween(128, 0, 128, 128));
         },
         6, 6, 1, 0, 120},
        {"the wall with its corners leaves one room of four walls",
         [] {
             Rooms(2);
             SelectInBox(120, -8, 136, 136, false);
         },
         4, 4, 1, 0, 110},
        {"a box round one room deletes it and leaves its neighbour closed",
         [] {
             Rooms(2);
             SelectInBox(120, -8, 264, 136, false);
             ASSERT_EQ(selection.Count(kObjectLinedef), 4);
         },
         4, 4, 1, 0, 110},
        {"a box round the middle room of three leaves two rooms apart",
         [] {
             Rooms(3);
             SelectInBox(120, -8, 264, 136, false);
         },
         8, 8, 2, 0, 110},
        {"a thing alone",
         [] {
             RunScript("sector 0 0  0 128  128 128  128 0\nthing 9 64 64\nthing 9 32 32");
             Select(kObjectThing, things);
         },
         4, 4, 1, 1, 0},
        {"a room and the thing in it",
         [] {
             RunScript("sector 0 0  0 128  128 128  128 0\nthing 9 64 64");
             Select(kObjectThing, things);
             Select(kObjectSector, sectors);
         },
         0, 0, 0, 0, 0},
        {"a vertex in a chain joins its walls",
         [] {
             RunScript("sector 0 0  0 128  128 128  128 0\ninsert 1 64");
             Select(kObjectVertex, VertexAt(0, 64));
         },
         4, 4, 1, 0, 0},
        {"a see-through line inside a room goes, and its ends",
         [] {
             RunScript("sector 0 0  0 128  128 128  128 0");
             Line(MakeVertex(32, 32), MakeVertex(96, 96), sectors, sectors);
             Select(kObjectLinedef, LinedefBetween(32, 32, 96, 96));
         },
         4, 4, 1, 0, 0},
        {"the free end of a see-through line takes the line",
         [] {
             RunScript("sector 0 0  0 128  128 128  128 0");
             Line(MakeVertex(32, 32), MakeVertex(96, 96), sectors, sectors);
             Select(kObjectVertex, VertexAt(32, 32));
         },
         4, 4, 1, 0, 0},
        {"the vertex where three rooms meet merges them into one",
         [] {
             // A top half over two quarters; the three meet at c.
             Sector* a = NewSector(110);
             Sector* b = NewSector(120);
             Sector* c3 = NewSector(130);
             Vertex* bl = MakeVertex(0, 0);
             Vertex* m1 = MakeVertex(0, 128);
             Vertex* tl = MakeVertex(0, 256);
             Vertex* tr = MakeVertex(256, 256);
             Vertex* m2 = MakeVertex(256, 128);
             Vertex* br = MakeVertex(256, 0);
             Vertex* m3 = MakeVertex(128, 0);
             Vertex* c = MakeVertex(128, 128);
             Line(m1, tl, a);
             Line(tl, tr, a);
             Line(tr, m2, a);
             Line(m2, c, a, c3);
             Line(c, m1, a, b);
             Line(bl, m1, b);
             Line(c, m3, b, c3);
             Line(m3, bl, b);
             Line(m2, br, c3);
             Line(br, m3, c3);
             ASSERT_EQ(Soundness(), "");
             Select(kObjectVertex, c);
         },
         7, 7, 1, 0, 110},
        {"a mixed selection of every kind",
         [] {
             Rooms(3);
             RunScript("insert 1 64\nthing 9 64 64");
             Select(kObjectThing, things);
             Select(kObjectSector, sectors->next->next);
             Select(kObjectLinedef, LinedefBetween(128, 0, 128, 128));
             Select(kObjectVertex, VertexAt(0, 64));
         },
         6, 6, 1, 0, 110},
    };
    for (const Case& c : cases) {
        ResetMapState();
        c.build();
        ResetMapHistory();
        const std::string before = EncodeMapFile();
        ASSERT_TRUE(RunCommand(IDM_DELETE_SELECTION)) << c.what;
        EXPECT_TRUE(Messages().empty()) << c.what;
        EXPECT_EQ(numvertices, c.vertices) << c.what;
        EXPECT_EQ(numlinedefs, c.linedefs) << c.what;
        EXPECT_EQ(numsectors, c.sectors) << c.what;
        EXPECT_EQ(numthings, c.things) << c.what;
        if (c.keptLight) {
            EXPECT_EQ(sectors->light, c.keptLight) << c.what;
        }
        // The merged sector holds every side there is.
        for (const Linedef* l = linedefs; l && c.sectors == 1; l = l->next) {
            EXPECT_EQ(l->right.sector, sectors) << c.what;
            EXPECT_TRUE(!l->left.sector || l->left.sector == sectors) << c.what;
        }
        EXPECT_EQ(Soundness(), "") << c.what;
        EXPECT_TRUE(selection.Empty()) << c.what;

        const std::string after = EncodeMapFile();
        EXPECT_EQ(MapHistorySize().undoSteps, 1u) << c.what;
        ASSERT_TRUE(RunCommand(IDM_UNDO)) << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        ASSERT_TRUE(RunCommand(IDM_REDO)) << c.what;
        EXPECT_EQ(EncodeMapFile(), after) << c.what;
    }
}

TEST_F(SelectionDeleteTest, TheWallWithItsCornersBecomesOneStraightWall) {
    Rooms(2);
    SelectInBox(120, -8, 136, 136, false);
    DeleteSelection();
    // Each long wall is one linedef from x = 0 to x = 256.
    EXPECT_NE(LinedefBetween(0, 0, 256, 0), nullptr);
    EXPECT_NE(LinedefBetween(0, 128, 256, 128), nullptr);
    EXPECT_EQ(VertexAt(128, 0), nullptr);
    EXPECT_EQ(Soundness(), "");
}

TEST_F(SelectionDeleteTest, RefusedDeletionsChangeNothingAndNameEveryObjectInOneMessage) {
    struct Case {
        const char* what;
        std::function<void()> build;
        std::string message;
    };
    const Case cases[] = {
        {"one wall of a lone room would open it",
         [] {
             Rooms(1);
             Select(kObjectLinedef, linedefs);
         },
         kRefused + "LINEDEF 0: " + kOpens},
        {"a thing deleted first comes back with the refused wall",
         [] {
             RunScript("sector 0 0  0 128  128 128  128 0\nthing 9 64 64");
             Select(kObjectThing, things);
             Select(kObjectLinedef, linedefs->next);
         },
         kRefused + "LINEDEF 1: " + kOpens},
        {"a sector deleted and a merge made first come back with the refused wall",
         [] {
             Rooms(2);
             RunScript("sector 512 0  512 128  640 128  640 0");
             Select(kObjectSector, sectors->next->next);
             Select(kObjectLinedef, LinedefBetween(128, 0, 128, 128));
             Select(kObjectLinedef, LinedefBetween(0, 128, 128, 128));
         },
         kRefused + "LINEDEF 1: " + kOpens},
        {"where a neighbour's wall meets the outer wall",
         [] {
             Rooms(2);
             Select(kObjectVertex, VertexAt(128, 0));
         },
         kRefused + "VERTEX 3: " + kOpens},
        {"the end of a lone wall",
         [] {
             Sector* s = NewSector(100);
             Line(MakeVertex(0, 0), MakeVertex(10, 0), s);
             Line(MakeVertex(0, 10), MakeVertex(10, 10), s);
             Select(kObjectVertex, vertices);
         },
         kRefused + "VERTEX 0: " + kOpens},
        {"a triangle's corner would fold its walls onto each other",
         [] {
             RunScript("sector 0 0  64 128  128 0");
             Select(kObjectVertex, VertexAt(64, 128));
         },
         kRefused + "VERTEX 1: 繋ぐと二つの LINEDEF が重なります"},
        {"a join that would cross a wall",
         [] {
             // The left wall bulges out to (-64, 64); a line inside the
             // bulge crosses where the joined wall would run.
             RunScript("sector 0 0  0 128  128 128  128 0\ninsert 1 64");
             VertexAt(0, 64)->x = -64;
             Line(MakeVertex(-24, 64), MakeVertex(16, 64), sectors, sectors);
             ASSERT_EQ(Soundness(), "");
             Select(kObjectVertex, VertexAt(-64, 64));
         },
         kRefused + "VERTEX 4: 繋ぐと LINEDEF 同士が交差します"},
        {"a sector's only line",
         [] {
             Sector* s = NewSector(100);
             Line(MakeVertex(0, 0), MakeVertex(10, 0), s, s);
             Select(kObjectLinedef, linedefs);
         },
         kRefused + "LINEDEF 0: 消すと LINEDEF のない SECTOR が残ります"},
        {"one reason names objects of both kinds",
         [] {
             Rooms(2);
             Select(kObjectVertex, VertexAt(128, 0));
             Select(kObjectLinedef, linedefs);
             Select(kObjectLinedef, LinedefBetween(128, 128, 256, 128));
         },
         kRefused + "LINEDEF 0, 4, VERTEX 3: " + kOpens},
        {"a line a reason, in the order met",
         [] {
             RunScript("sector 0 0  0 128  128 128  128 0\nsector 300 0  364 128  428 0");
             Select(kObjectVertex, VertexAt(364, 128));
             Select(kObjectLinedef, linedefs);
         },
         kRefused + "LINEDEF 0: " + kOpens + "\nVERTEX 5: 繋ぐと二つの LINEDEF が重なります"},
        {"four reasons name fewer objects, to fit in the box",
         [] {
             // A triangle's corner, a corner joined across a line, a
             // sector's only line and ten one-sided walls.
             RunScript("sector 300 0  364 128  428 0\nsector 500 0  500 128  628 128  628 0\ninsert 501 64");
             VertexAt(500, 64)->x = 436;
             Line(MakeVertex(476, 64), MakeVertex(516, 64), sectors->next, sectors->next);
             Sector* alone = NewSector(100);
             Line(MakeVertex(700, 0), MakeVertex(710, 0), alone, alone);
             RunScript("sector 0 0  0 100  50 150  100 160  150 150  200 100  200 0  150 -50  100 -60  50 -50");
             for (Linedef* l = LinedefNumber(9); l; l = l->next) Select(kObjectLinedef, l);
             Select(kObjectVertex, VertexAt(364, 128));
             Select(kObjectVertex, VertexAt(436, 64));
         },
         kRefused + "LINEDEF 9: 消すと LINEDEF のない SECTOR が残ります\nLINEDEF 10, 11, 12, 13 他 6 個: " + kOpens +
             "\nVERTEX 1: 繋ぐと二つの LINEDEF が重なります\nVERTEX 7: 繋ぐと LINEDEF 同士が交差します"},
        {"past six objects the rest are counted",
         [] {
             RunScript("sector 0 0  0 100  50 150  100 160  150 150  200 100  200 0  150 -50  100 -60  50 -50");
             for (Linedef* l = linedefs; l; l = l->next) Select(kObjectLinedef, l);
         },
         kRefused + "LINEDEF 0, 1, 2, 3, 4, 5 他 4 個: " + kOpens},
    };
    for (const Case& c : cases) {
        ResetMapState();
        c.build();
        ResetMapHistory();
        mapModified = false;
        const std::string before = EncodeMapFile();
        const SectorReferenceBaseline fixture;  // some are lone walls, which face no sector
        const int selected[] = {selection.Count(kObjectVertex), selection.Count(kObjectLinedef),
                                selection.Count(kObjectSector), selection.Count(kObjectThing)};
        RunCommand(IDM_DELETE_SELECTION);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        EXPECT_FALSE(mapModified) << c.what;
        EXPECT_EQ(MapHistorySize().undoSteps, 0u) << c.what;
        EXPECT_EQ(CheckMapInvariants(fixture), "") << c.what;
        // The same objects stay selected, for the user to change the selection.
        const int after[] = {selection.Count(kObjectVertex), selection.Count(kObjectLinedef),
                             selection.Count(kObjectSector), selection.Count(kObjectThing)};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k], selected[k]) << c.what << " kind " << k + 1;
    }
}

TEST_F(SelectionDeleteTest, ARefusedSelectionComesBackByRecordNumber) {
    Rooms(2);
    RunScript("thing 9 64 64\nsector 512 0  512 128  640 128  640 0");
    Select(kObjectThing, things);
    Select(kObjectSector, sectors->next->next);
    Select(kObjectLinedef, linedefs);
    DeleteSelection();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(selection.Contains({kObjectThing, things}));
    EXPECT_TRUE(selection.Contains({kObjectSector, sectors->next->next}));
    EXPECT_TRUE(selection.Contains({kObjectLinedef, linedefs}));
    EXPECT_EQ(selection.Count(), 3);
}

}  // namespace
