// Making a sector where linedefs close a region of void: which sides it takes,
// the linedefs it turns round, what it refuses, and the one step to undo.
#include "model/make_sector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/commands.h"
#include "app/resource.h"
#include "model/faces.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/map_import.h"
#include "model/selection.h"
#include "resources/wad_file.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

class MakeSectorTest : public EditorTest {};

// Rooms A, B and C of 128 by 128 in a row; with `closed`, room N along the
// top of all three and room S along their bottom. B is then deleted: with N
// and S its four walls stay, as the walls of the rooms round it, and close
// its place; without them only its walls to A and C stay, and the void
// runs out between them.
void MiddleRoomDeleted(bool closed) {
    RunScript(
        "sector 0 0  0 128  128 128  128 0\n"
        "sector 128 0  128 128  256 128  256 0\n"
        "sector 256 0  256 128  384 128  384 0");
    if (closed) {
        RunScript(
            "sector 0 128  0 256  384 256  384 128  256 128  128 128\n"
            "sector 0 0  128 0  256 0  384 0  384 -128  0 -128");
    }
    selection.Set({kObjectSector, SectorForNum(1)});
    RunCommand(IDM_DELETE_SELECTION);
}
void Courtyard() { MiddleRoomDeleted(true); }
void GapInARow() { MiddleRoomDeleted(false); }

// A room of 256 by 256 with a pillar of 64 by 64 cut out of its middle; the
// room's floor is 32 high, above the default sector's.
void Pillar() {
    RunScript(
        "sector 0 0  0 256  256 256  256 0\n"
        "sector 96 96  160 96  160 160  96 160");
    sectors->floorHeight = 32;
    NoteMapChanged();
    CommitMapChange();
}

// A room of 256 by 256 with a triangle cut out of it at its corner (0, 0):
// the hole meets the room's walls at that corner.
void HoleAtACorner() { RunScript("sector 0 0  0 256  256 256  256 0\nsector 0 0  128 64  64 128"); }

// A room of 512 by 512 with a hole from 64 to 448 cut out of it, and a room
// from 192 to 320 standing alone in the hole, with a pillar from 240 to 272.
void HoleWithIsland() {
    RunScript(
        "sector 0 0  0 512  512 512  512 0\n"
        "sector 64 64  448 64  448 448  64 448\n"
        "sector 192 192  192 320  320 320  320 192\n"
        "sector 240 240  272 240  272 272  240 272");
}

// A ring of four linedefs with no sector on either side, two of them with
// their right side outwards. No map file holds one (a linedef has a sector
// on its right), but the sector must not be left off the right where the
// model has one there.
void BareRing() {
    const float corners[4][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
    for (int i = 0; i < 4; ++i) {
        auto* l = new Linedef{};
        const float* a = corners[i];
        const float* b = corners[(i + 1) % 4];
        // Clockwise puts the right side inside.
        const bool inward = i % 2 == 0;
        l->startVertex = MakeVertex(inward ? a[0] : b[0], inward ? a[1] : b[1]);
        l->endVertex = MakeVertex(inward ? b[0] : a[0], inward ? b[1] : a[1]);
        AppendLinedef(l);
    }
}

struct Wall {
    float x1, y1, x2, y2;
    int otherSide;  // the number of the sector on the wall's other side, -1 for none
};

// "-", as SetNoTexture writes it over what the field held.
bool IsNoTexture(const char* field) { return std::strncmp(field, "-", 8) == 0; }

Sector* LastSector() {
    Sector* s = sectors;
    while (s && s->next) s = s->next;
    return s;
}

TEST_F(MakeSectorTest, TheRegionRoundThePointBecomesASectorOnEverySide) {
    // The hole's walls, with the room round it (0) behind them, and the walls
    // of the room standing in it (1).
    const std::vector<Wall> kHoleAndIslandWalls = {
        {64, 64, 448, 64, 0},    {448, 64, 448, 448, 0},  {448, 448, 64, 448, 0},  {64, 448, 64, 64, 0},
        {192, 192, 192, 320, 1}, {192, 320, 320, 320, 1}, {320, 320, 320, 192, 1}, {320, 192, 192, 192, 1}};
    struct Case {
        const char* what;
        void (*fixture)();
        float x, y;
        const char* how;          // the script line that makes it, after the mouse moved to x y
        std::vector<Wall> walls;  // every wall of the new sector
    };
    const Case cases[] = {
        {"the place of a deleted room, closed by the walls of the four rooms round it (A 0, C 1, N 2, S 3)",
         Courtyard,
         192,
         64,
         "key m",
         {{128, 0, 128, 128, 0}, {256, 0, 256, 128, 1}, {128, 128, 256, 128, 2}, {128, 0, 256, 0, 3}}},
        {"a pillar in a room: its walls get the new sector behind them",
         Pillar,
         128,
         128,
         "command makesector",
         {{96, 96, 160, 96, 0}, {160, 96, 160, 160, 0}, {160, 160, 96, 160, 0}, {96, 160, 96, 96, 0}}},
        {"a hole that meets the room's walls at a corner",
         HoleAtACorner,
         60,
         60,
         "command makesector",
         {{0, 0, 128, 64, 0}, {128, 64, 64, 128, 0}, {64, 128, 0, 0, 0}}},
        {"a hole with a room standing in it: the room's outer walls face the new sector too", HoleWithIsland, 100, 100,
         "command makesector", kHoleAndIslandWalls},
        {"the same, pointed at beside the room, so that the first wall to its right is the room's", HoleWithIsland, 100,
         256, "key m", kHoleAndIslandWalls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapState();
        c.fixture();
        Messages();
        const std::string before = EncodeMapFile();
        const int32_t sectorCount = numsectors, linedefCount = numlinedefs, vertexCount = numvertices;

        RunScript("move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" + c.how);
        EXPECT_EQ(Messages(), std::vector<std::string>());
        ASSERT_EQ(numsectors, sectorCount + 1);
        EXPECT_EQ(numlinedefs, linedefCount);
        EXPECT_EQ(numvertices, vertexCount);
        Sector* made = LastSector();
        EXPECT_EQ(selection.Single().object, made);
        EXPECT_EQ(made->floorHeight, defaultSector.floorHeight);
        EXPECT_EQ(made->ceilingHeight, defaultSector.ceilingHeight);
        EXPECT_EQ(made->light, defaultSector.light);
        EXPECT_EQ(std::memcmp(made->floorFlat, defaultSector.floorFlat, 8), 0);

        int madeSides = 0;
        for (const Linedef* l = linedefs; l; l = l->next)
            madeSides += (l->right.sector == made) + (l->left.sector == made);
        EXPECT_EQ(madeSides, static_cast<int>(c.walls.size()));
        for (const Wall& w : c.walls) {
            const Linedef* l = LinedefBetween(w.x1, w.y1, w.x2, w.y2);
            ASSERT_TRUE(l) << w.x1 << " " << w.y1 << " " << w.x2 << " " << w.y2;
            const Sector* other = w.otherSide < 0 ? nullptr : SectorForNum(w.otherSide);
            // The model wants a sector on every linedef's right.
            EXPECT_TRUE(l->right.sector);
            EXPECT_TRUE((l->right.sector == made && l->left.sector == other) ||
                        (l->left.sector == made && l->right.sector == other))
                << "wall " << LinedefNumForPtr(l);
        }
        EXPECT_EQ(SidesThatFaceAway(), "");
        EXPECT_EQ(CheckMapInvariants(), "");

        ASSERT_TRUE(RunCommand(IDM_UNDO));
        EXPECT_EQ(EncodeMapFile(), before);
    }
}

TEST_F(MakeSectorTest, WallsTakeTheTexturesDrawingGives) {
    // The pillar's walls become shared: no middle texture on either side,
    // and a lower texture on the new sector's side, below the room's floor.
    Pillar();
    ASSERT_TRUE(MakeSectorAt(128, 128));
    const Linedef* pillarWall = LinedefBetween(96, 96, 160, 96);
    ASSERT_TRUE(pillarWall && pillarWall->left.sector);
    EXPECT_TRUE(IsNoTexture(pillarWall->right.middle));
    EXPECT_TRUE(IsNoTexture(pillarWall->left.middle));
    EXPECT_TRUE(IsNoTexture(pillarWall->right.lower));
    EXPECT_EQ(std::memcmp(pillarWall->left.lower, defaultLower, 8), 0);

    // A bare ring's walls become one-sided walls of the new sector, those
    // with their right side outwards turned round, with the middle texture.
    ResetMapState();
    BareRing();
    ASSERT_TRUE(MakeSectorAt(64, 64));
    for (const Linedef* l = linedefs; l; l = l->next) {
        EXPECT_EQ(l->right.sector, sectors);
        EXPECT_FALSE(l->left.sector);
        EXPECT_EQ(std::memcmp(l->right.middle, defaultMiddle, 8), 0);
    }
    EXPECT_EQ(SidesThatFaceAway(), "");
    EXPECT_EQ(CheckMapInvariants(), "");
}

TEST_F(MakeSectorTest, APlaceWithNoClosedVoidIsRefusedAndNothingChanges) {
    struct Case {
        const char* what;
        void (*fixture)();
        float x, y;
        const char* message;
    };
    const Case cases[] = {
        {"inside a room", Pillar, 32, 32, "ここには既にセクターがあります"},
        {"inside the room standing in a hole", HoleWithIsland, 208, 208, "ここには既にセクターがあります"},
        {"in the void outside everything", Pillar, 1000, 1000, "ここは LINEDEF で閉じられていないので"},
        {"in the gap a deleted room left between two rooms", GapInARow, 192, 64,
         "ここは LINEDEF で閉じられていないので"},
        {"on a pillar's wall", Pillar, 128, 96, "LINEDEF の上には"},
        {"on a corner of the courtyard", Courtyard, 128, 128, "LINEDEF の上には"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapState();
        c.fixture();
        selection.Set({kObjectLinedef, linedefs});
        Messages();
        const std::string before = EncodeMapFile();
        EXPECT_FALSE(MakeSectorAt(c.x, c.y));
        const std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
        EXPECT_EQ(EncodeMapFile(), before);
        EXPECT_EQ(selection.Single().object, linedefs);
        // Through the key: no step to undo either.
        const std::size_t steps = MapHistorySize().undoSteps;
        RunScript("move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nkey m");
        EXPECT_EQ(Messages(), shown);
        EXPECT_EQ(EncodeMapFile(), before);
        EXPECT_EQ(MapHistorySize().undoSteps, steps);
    }
}

// On Freedoom's levels: every sector that is one region with other sectors
// all round it is deleted, and made again at a point inside it. The new
// sector takes exactly the sides the deleted one had, and every other side
// keeps its sector.
TEST_F(MakeSectorTest, ASectorDeletedFromARealLevelIsMadeAgainOnItsOwnSides) {
    WadFile iwad;
    std::string error;
    if (!ReadWad("/usr/share/games/doom/freedoom2.wad", iwad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    for (const char* marker : {"MAP01", "MAP07"}) {
        SCOPED_TRACE(marker);
        ASSERT_TRUE(ImportMap(iwad, marker, error)) << error;
        ResetMapHistory();
        Messages();
        const std::string level = EncodeMapFile();
        const std::string facingAway = SidesThatFaceAway();
        int remade = 0;
        // The first dozen such sectors of each level.
        for (int32_t number = 0; number < numsectors && remade < 12; ++number) {
            Sector* gone = SectorForNum(number);
            // Its sides, each with the way round its linedef was, and the
            // sectors on every other side.
            std::unordered_map<Linedef*, std::pair<const Vertex*, bool>> goneSides;
            std::unordered_map<Linedef*, std::pair<Sector*, Sector*>> sides;
            bool surrounded = true;
            const Linedef* first = nullptr;
            for (Linedef* l = linedefs; l; l = l->next) {
                sides[l] = {l->right.sector, l->left.sector};
                if (l->right.sector != gone && l->left.sector != gone) continue;
                surrounded = surrounded && l->left.sector && l->right.sector != l->left.sector;
                goneSides[l] = {l->startVertex, l->left.sector == gone};
                if (!first) first = l;
            }
            if (!surrounded || !first) continue;
            const VertexLinks links;
            const MapSide start = {const_cast<Linedef*>(first), first->left.sector == gone};
            const std::vector<MapSide> walk = WalkRegion(start, links);
            const bool allGone =
                std::all_of(walk.begin(), walk.end(), [&](const MapSide& side) { return side.SectorRef() == gone; });
            if (!allGone || WalkArea(walk) <= 0 || walk.size() != goneSides.size()) continue;
            // A point a map unit beside its first side, clear of every linedef.
            const Vertex* from = start.From();
            const Vertex* to = start.To();
            const float dx = to->x - from->x, dy = to->y - from->y, length = std::hypot(dx, dy);
            const float x = (from->x + to->x) / 2 + dy / length, y = (from->y + to->y) / 2 - dx / length;
            if (FindSectorAt({x, y, kDrawFree, nullptr}) != gone || FindLinedefAt({x, y, kDrawFree, nullptr})) {
                continue;
            }

            SCOPED_TRACE("sector " + std::to_string(number));
            selection.Set({kObjectSector, gone});
            ASSERT_TRUE(RunCommand(IDM_DELETE_SELECTION));
            ASSERT_TRUE(MakeSectorAt(x, y)) << Messages().front();
            NoteMapChanged();
            CommitMapChange();
            Sector* made = LastSector();
            for (Linedef* l = linedefs; l; l = l->next) {
                const auto was = goneSides.find(l);
                if (was == goneSides.end()) {
                    EXPECT_TRUE(l->right.sector == sides[l].first && l->left.sector == sides[l].second)
                        << "linedef " << LinedefNumForPtr(l);
                    continue;
                }
                // Deleting may have turned the linedef round.
                const bool turned = l->startVertex != was->second.first;
                const bool madeOnLeft = was->second.second != turned;
                EXPECT_EQ(madeOnLeft ? l->left.sector : l->right.sector, made) << "linedef " << LinedefNumForPtr(l);
            }
            EXPECT_EQ(SidesThatFaceAway(), facingAway);
            EXPECT_EQ(CheckMapInvariants(), "");
            ASSERT_TRUE(RunCommand(IDM_UNDO));
            ASSERT_TRUE(RunCommand(IDM_UNDO));
            ASSERT_EQ(EncodeMapFile(), level);
            ++remade;
        }
        EXPECT_EQ(remade, 12) << "the level has too few sectors to delete and make again";
    }
}

}  // namespace
