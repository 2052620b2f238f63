// Walking round regions: which sides a walk meets, and which way round it goes.
#include "model/faces.h"

#include <algorithm>

#include "model/geometry.h"
#include "model/map.h"
#include "tests/test_support.h"

namespace {

// Fixture only; all setup comes from EditorTest.
class FacesTest : public EditorTest {};

// Linear search using MapSide's equality, so a match needs both the same linedef and the same left
// flag.
bool WalkHas(const std::vector<MapSide>& walk, const MapSide& side) {
    return std::find(walk.begin(), walk.end(), side) != walk.end();
}

TEST_F(FacesTest, WalksGoRoundTheRegionOnTheirRight) {
    // Two rooms side by side, A (0..128) and B (128..256), and a room C
    // standing alone inside A, and a dead-end linedef from A's corner into A.
    RunScript(
        "sector 0 0  0 128  128 128  128 0\n"
        "sector 128 0  128 128  256 128  256 0\n"
        "sector 32 32  32 64  64 64  64 32");
    // Both of its sides lie in the first sector, which the cases treat as A. A walk round A
    // therefore meets it twice, going out along one side and back along the other.
    auto* deadEnd = new Linedef{};
    deadEnd->startVertex = VertexAt(0, 0);
    deadEnd->endVertex = MakeVertex(16, 8);
    deadEnd->right.sector = deadEnd->left.sector = sectors;
    AppendLinedef(deadEnd);
    const VertexLinks links;

    Linedef* shared = LinedefBetween(128, 0, 128, 128);
    Linedef* outerA = LinedefBetween(0, 0, 0, 128);
    Linedef* outerB = LinedefBetween(256, 0, 256, 128);
    Linedef* innerC = LinedefBetween(32, 32, 32, 64);
    ASSERT_TRUE(shared && outerA && outerB && innerC);
    // The flag is true when the right side is not in the first sector, so this names the side
    // facing A. bSideOfShared flips the flag to get the side facing B.
    const MapSide aSideOfShared = {shared, SectorRightOf(shared) != sectors};
    const MapSide bSideOfShared = {shared, !aSideOfShared.left};
    const MapSide aSideOfOuter = {outerA, SectorRightOf(outerA) != sectors};

    struct Case {
        const char* what;
        MapSide start;
        int sides;
        double area;
        std::vector<MapSide> alsoMet;
        std::vector<MapSide> notMet;
    };
    // A positive area is a walk round the inside of a region, and a negative one goes round an
    // outside. For example, A and B from outside meets six sides: the top and bottom of each room
    // plus the two outer walls. Its area is -(256 × 128).
    const Case cases[] = {
        {"A from its shared wall: A's four walls and both sides of the dead end",
         aSideOfShared,
         6,
         128.0 * 128,
         {aSideOfOuter, {deadEnd, false}, {deadEnd, true}},
         {bSideOfShared}},
        {"B from the shared wall",
         bSideOfShared,
         4,
         128.0 * 128,
         {{outerB, SectorRightOf(outerB) != sectors->next}},
         {aSideOfShared}},
        {"C from inside", {innerC, SectorRightOf(innerC) == nullptr}, 4, 32.0 * 32, {}, {aSideOfShared}},
        {"C from A, round the island", {innerC, SectorRightOf(innerC) != nullptr}, 4, -32.0 * 32, {}, {}},
        {"A and B from outside",
         {outerA, !aSideOfOuter.left},
         6,
         -256.0 * 128,
         {{outerB, SectorRightOf(outerB) != nullptr}},
         {aSideOfShared, bSideOfShared}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MapSide> walk = WalkRegion(c.start, links);
        EXPECT_EQ(static_cast<int>(walk.size()), c.sides);
        EXPECT_DOUBLE_EQ(WalkArea(walk), c.area);
        // The walk must start with the side it was given.
        EXPECT_EQ(walk.front(), c.start);
        for (const MapSide& s : c.alsoMet) EXPECT_TRUE(WalkHas(walk, s));
        for (const MapSide& s : c.notMet) EXPECT_FALSE(WalkHas(walk, s));
        // Every side met faces the region the walk began in.
        double x, y;
        // Each side's side-point must fall on the same side of the walk as the start's side-point.
        PointBeside(c.start, x, y);
        for (const MapSide& s : walk) {
            double sx, sy;
            PointBeside(s, sx, sy);
            EXPECT_EQ(PointInWalk(sx, sy, walk), PointInWalk(x, y, walk));
        }
    }
}

}  // namespace
