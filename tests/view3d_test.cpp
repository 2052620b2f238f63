// The 3D mode without a window: walking as the game's player, turning,
// flying, the built side numbers, what a click on a frame picks, the wall
// edits and the counts' text.
#include "view/view3d.h"

#include <cmath>
#include <cstring>

#include "base/names.h"
#include "model/map.h"
#include "model/selection.h"
#include "tests/test_support.h"

namespace {

constexpr int32_t kUnit = 1 << 16;

int32_t FlatFloor(int32_t, int32_t) { return 0; }

Walker WalkerHolding(std::initializer_list<WalkKey> keys, uint32_t angle = 0) {
    Walker w;
    w.camera.angle = angle;
    for (WalkKey k : keys) w.held[static_cast<std::size_t>(k)] = true;
    return w;
}

double Units(int32_t fixed) { return fixed / 65536.0; }

TEST(Walking, ReachesTheGamesSpeedsAndStopsWhenLetGo) {
    // A player on the ground settles at thrust / (1 - friction) a tic: about
    // 8.3 units walking and 16.7 running (the game's known top speeds).
    const struct {
        bool run;
        double low, high;
    } kCases[] = {{false, 8.2, 8.34}, {true, 16.5, 16.67}};
    for (const auto& c : kCases) {
        Walker w = c.run ? WalkerHolding({WalkKey::kForward, WalkKey::kRun}) : WalkerHolding({WalkKey::kForward});
        for (int i = 0; i < 200; ++i) WalkTic(w, FlatFloor);
        const int32_t before = w.camera.x;
        WalkTic(w, FlatFloor);
        const double step = Units(w.camera.x - before);
        EXPECT_GT(step, c.low) << c.run;
        EXPECT_LT(step, c.high) << c.run;
        // The game's sine of angle 0 is not quite 0: a little drift, as in the game.
        EXPECT_NEAR(w.camera.y, 0, 2 * kUnit);
        // Let go, the player slides a little and stops still.
        w.held = {};
        for (int i = 0; i < 100; ++i) WalkTic(w, FlatFloor);
        EXPECT_EQ(w.momentumX, 0);
        const int32_t stopped = w.camera.x;
        WalkTic(w, FlatFloor);
        EXPECT_EQ(w.camera.x, stopped);
    }
}

TEST(Walking, TheFirstTicMovesByTheThrustAndFrictionFollows) {
    // forwardmove 25 * 2048 along angle 0, whose cosine in the game's
    // table is 65535 / 65536: 51199; then friction 0xe800.
    Walker w = WalkerHolding({WalkKey::kForward});
    WalkTic(w, FlatFloor);
    EXPECT_EQ(w.camera.x, 51199);
    EXPECT_EQ(w.momentumX, (int64_t{51199} * 0xe800) >> 16);
}

TEST(Walking, StrafesToTheSidesAndOppositeKeysCancel) {
    const struct {
        std::initializer_list<WalkKey> keys;
        int xSign, ySign;
    } kCases[] = {
        {{WalkKey::kStrafeRight}, 0, -1},  // facing east, the right is south
        {{WalkKey::kStrafeLeft}, 0, 1},
        {{WalkKey::kBack}, -1, 0},
        {{WalkKey::kForward, WalkKey::kBack}, 0, 0},
        {{WalkKey::kStrafeLeft, WalkKey::kStrafeRight}, 0, 0},
    };
    for (const auto& c : kCases) {
        Walker w = WalkerHolding(c.keys);
        for (int i = 0; i < 10; ++i) WalkTic(w, FlatFloor);
        const auto sign = [](int32_t v) { return v > kUnit ? 1 : v < -kUnit ? -1 : 0; };
        EXPECT_EQ(sign(w.camera.x), c.xSign);
        EXPECT_EQ(sign(w.camera.y), c.ySign);
    }
}

TEST(Walking, TurnsSlowlyForFiveTicsThenAtTheKeysSpeed) {
    // g_game.c counts the tic first, then turns slowly while the count is under 6.
    const struct {
        std::initializer_list<WalkKey> keys;
        int64_t turned;  // after ten tics, in the game's angleturn units
    } kCases[] = {
        {{WalkKey::kTurnLeft}, 5 * 320 + 5 * 640},
        {{WalkKey::kTurnLeft, WalkKey::kRun}, 5 * 320 + 5 * 1280},
        {{WalkKey::kTurnRight}, -(5 * 320 + 5 * 640)},
        {{WalkKey::kTurnLeft, WalkKey::kTurnRight}, 0},
    };
    for (const auto& c : kCases) {
        Walker w = WalkerHolding(c.keys);
        for (int i = 0; i < 10; ++i) WalkTic(w, FlatFloor);
        EXPECT_EQ(w.camera.angle, static_cast<uint32_t>(c.turned * 65536));
    }
    // Letting go starts the slow tics again.
    Walker w = WalkerHolding({WalkKey::kTurnLeft});
    for (int i = 0; i < 10; ++i) WalkTic(w, FlatFloor);
    w.held = {};
    WalkTic(w, FlatFloor);
    w.held[static_cast<std::size_t>(WalkKey::kTurnLeft)] = true;
    const uint32_t before = w.camera.angle;
    WalkTic(w, FlatFloor);
    EXPECT_EQ(w.camera.angle - before, 320u << 16);
}

TEST(Walking, TheEyeFollowsTheFloorAndFliesAboveIt) {
    // A step up to 64 east of x = 100.
    const FloorAt steps = [](int32_t x, int32_t) { return x > 100 * kUnit ? 64 * kUnit : 0; };
    Walker w = WalkerHolding({WalkKey::kForward, WalkKey::kRun});
    w.camera.x = 50 * kUnit;
    WalkTic(w, steps);
    EXPECT_EQ(w.camera.z, 41 * kUnit);
    for (int i = 0; i < 10; ++i) WalkTic(w, steps);
    ASSERT_GT(w.camera.x, 100 * kUnit);
    EXPECT_EQ(w.camera.z, (64 + 41) * kUnit);
    // Up for three tics walking, one running; down comes back over the floor.
    w = WalkerHolding({WalkKey::kUp});
    for (int i = 0; i < 3; ++i) WalkTic(w, steps);
    EXPECT_EQ(w.camera.z, (41 + 24) * kUnit);
    w.held[static_cast<std::size_t>(WalkKey::kRun)] = true;
    WalkTic(w, steps);
    EXPECT_EQ(w.camera.z, (41 + 40) * kUnit);
    w = WalkerHolding({WalkKey::kDown, WalkKey::kRun});
    for (int i = 0; i < 10000; ++i) WalkTic(w, steps);
    EXPECT_GE(w.camera.z, -64 * kUnit);  // never sinks without end
}

TEST(Walking, TheMouseTurnsATurnIn1024Pixels) {
    Walker w;
    MouseTurn(w, 256);  // right: clockwise
    EXPECT_EQ(w.camera.angle, 0xC0000000u);
    MouseTurn(w, -512);
    EXPECT_EQ(w.camera.angle, 0x40000000u);
    MouseTurn(w, 1024);
    EXPECT_EQ(w.camera.angle, 0x40000000u);
}

TEST(Walking, TicsAreCountedAtTheBoundariesCrossed) {
    const struct {
        double from, to;
        int32_t tics;
    } kCases[] = {{0, 1.0 / 35 + 1e-9, 1}, {0.001, 0.02, 0}, {0.02, 0.03, 1}, {1, 0.5, 0}, {0, 1, 35}, {2, 2, 0}};
    for (const auto& c : kCases) EXPECT_EQ(TicsBetween(c.from, c.to), c.tics) << c.from << " " << c.to;
}

TEST(Walking, DirectionsBecomeBinaryAngles) {
    const struct {
        double dx, dy;
        uint32_t angle;
    } kCases[] = {{1, 0, 0}, {0, 5, 0x40000000u}, {-2, 0, 0x80000000u}, {0, -1, 0xC0000000u},
                  {0, 0, 0}, {1, 1, 0x20000000u}};
    for (const auto& c : kCases) EXPECT_EQ(AngleOfDirection(c.dx, c.dy), c.angle) << c.dx << " " << c.dy;
}

class View3dMapTest : public EditorTest {};

// Two rooms side by side sharing a wall, a step between them.
void TwoRooms() {
    RunScript("sector 0 0  0 256  256 256  256 0\nsector 256 0  256 256  512 256  512 0");
    Sector* east = SectorForNum(1);
    ASSERT_NE(east, nullptr);
    east->floorHeight = 32;
    east->ceilingHeight = 96;
}

TEST_F(View3dMapTest, WallOwnersNumberTheSidesInLinedefOrder) {
    TwoRooms();
    // Seven linedefs, the shared wall two-sided: eight sides.
    ASSERT_EQ(numlinedefs, 7);
    int32_t expected = 0;
    for (int32_t line = 0; line < numlinedefs; ++line) {
        for (int32_t side = 0; side < (LinedefForNum(line)->left.sector ? 2 : 1); ++side, ++expected) {
            int32_t l = -1, s = -1;
            ASSERT_TRUE(SideOfOwner(expected, l, s));
            EXPECT_EQ(l, line);
            EXPECT_EQ(s, side);
        }
    }
    EXPECT_EQ(expected, 8);
    int32_t l = 0, s = 0;
    EXPECT_FALSE(SideOfOwner(8, l, s));
    EXPECT_FALSE(SideOfOwner(-1, l, s));
}

TEST_F(View3dMapTest, OnlyGeometryChangesTheGeometryKey) {
    const struct {
        const char* name;
        void (*edit)();
        bool changes;
    } kCases[] = {
        {"floor height", [] { SectorForNum(0)->floorHeight = 8; }, false},
        {"flat and light", [] { SetName(SectorForNum(1)->floorFlat, "FLAT1"), SectorForNum(1)->light = 99; }, false},
        {"offsets and textures",
         [] { LinedefForNum(1)->right.xOffset += 3, SetName(LinedefForNum(2)->right.middle, "X"); }, false},
        {"a vertex moved", [] { LinedefForNum(0)->startVertex->x += 8; }, true},
        {"a vertex moved less than a unit", [] { LinedefForNum(0)->startVertex->x += 0.25f; }, false},
        {"a side given the other sector", [] { LinedefForNum(2)->right.sector = SectorForNum(1); }, true},
        {"a thing added",
         [] {
             AppendThing(new Thing{64, 64, 90, 1, 7, 0, nullptr});
         },
         false},
    };
    for (const auto& c : kCases) {
        ResetMapState();
        TwoRooms();
        LinedefForNum(0)->right.xOffset = 5;
        const uint64_t before = LevelGeometryKey();
        c.edit();
        EXPECT_EQ(LevelGeometryKey() != before, c.changes) << c.name;
    }
}

// A frame whose every pixel is owned by one object.
RenderedFrame FrameOwnedBy(PixelObject kind, int32_t number, int32_t scale = 1) {
    RenderedFrame frame;
    frame.width = 320 * scale;
    frame.height = 200 * scale;
    frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 0);
    frame.owners.assign(frame.pixels.size(), PixelOwner{kind, number});
    return frame;
}

ViewCamera CameraAtUnits(int32_t x, int32_t y, int32_t z, uint32_t angle) {
    return {x * kUnit, y * kUnit, z * kUnit, angle};
}

TEST_F(View3dMapTest, TheRowTellsTheUpperMiddleAndLowerParts) {
    TwoRooms();
    Linedef* shared = nullptr;
    for (Linedef* l = linedefs; l; l = l->next) {
        if (l->left.sector) shared = l;
    }
    ASSERT_NE(shared, nullptr);
    const int32_t side = shared->right.sector == SectorForNum(0) ? 0 : 1;
    // The owner numbers of the shared wall's two sides.
    int32_t first = 0;
    for (const Linedef* l = linedefs; l != shared; l = l->next) first += l->left.sector ? 2 : 1;
    const int32_t record = first + side;
    // From the west room 128 units from the wall, eye at 41: the east floor
    // (32) and ceiling (96) are 9 units below and 55 above the eye. At 128
    // units a unit is 1.25 pixels: the lower part below row 111, the upper above row 31.
    const ViewCamera camera = CameraAtUnits(128, 128, 41, 0);
    const struct {
        int32_t row;
        WallPart part;
    } kCases[] = {{199, WallPart::kLower}, {113, WallPart::kLower}, {109, WallPart::kMiddle},
                  {40, WallPart::kMiddle}, {29, WallPart::kUpper},  {0, WallPart::kUpper}};
    for (int32_t scale : {1, 2}) {
        const RenderedFrame frame = FrameOwnedBy(PixelObject::kWall, record, scale);
        for (const auto& c : kCases) {
            // Near the frame's edges the ray meets the wall further away,
            // at the same depth: the rows show the same heights.
            for (int32_t column : {160, 5, 315}) {
                const View3dPick pick = PickInFrame(frame, camera, column * scale, c.row * scale);
                EXPECT_EQ(pick.linedef, LinedefNumForPtr(shared)) << c.row;
                EXPECT_EQ(pick.side, side);
                EXPECT_EQ(pick.part, c.part) << c.row << " " << column << " " << scale;
            }
        }
    }
    // From the other room, looking back west, the sides swap.
    const View3dPick back = PickInFrame(FrameOwnedBy(PixelObject::kWall, first + (1 - side)),
                                        CameraAtUnits(384, 128, 73, 0x80000000u), 160, 100);
    EXPECT_EQ(back.side, 1 - side);
    EXPECT_EQ(back.part, WallPart::kMiddle);
}

TEST_F(View3dMapTest, FloorsCeilingsThingsAndEmptyPixelsPick) {
    TwoRooms();
    AppendThing(new Thing{64, 64, 90, 3004, 7, 0, nullptr});
    const ViewCamera camera = CameraAtUnits(128, 128, 41, 0);
    const struct {
        PixelObject kind;
        int32_t number;
        int32_t x, y;
        PixelObject picked;
    } kCases[] = {
        {PixelObject::kFloor, 1, 10, 150, PixelObject::kFloor},
        {PixelObject::kCeiling, 0, 10, 10, PixelObject::kCeiling},
        {PixelObject::kThing, 0, 160, 100, PixelObject::kThing},
        {PixelObject::kFloor, 7, 10, 150, PixelObject::kNone},  // no such sector
        {PixelObject::kWall, 999, 10, 150, PixelObject::kNone},
        {PixelObject::kNone, -1, 10, 150, PixelObject::kNone},
        {PixelObject::kFloor, 1, 320, 150, PixelObject::kNone},  // outside the frame
        {PixelObject::kFloor, 1, 5, -1, PixelObject::kNone},
    };
    for (const auto& c : kCases) {
        const View3dPick pick = PickInFrame(FrameOwnedBy(c.kind, c.number), camera, c.x, c.y);
        EXPECT_EQ(pick.kind, c.picked) << static_cast<int>(c.kind) << " " << c.number;
        SelectPick(pick);
        if (c.picked == PixelObject::kNone) continue;
        const int32_t kind = c.picked == PixelObject::kThing ? kObjectThing : kObjectSector;
        EXPECT_EQ(selection.OnlyKind(), kind);
        EXPECT_EQ(selection.Count(), 1);
    }
    EXPECT_TRUE(selection.Empty());
}

TEST_F(View3dMapTest, TextureMovesAndNamesEditThePickedSide) {
    TwoRooms();
    View3dPick wall;
    wall.kind = PixelObject::kWall;
    wall.linedef = 0;
    Linedef* l = LinedefForNum(0);
    mapModified = false;
    // Right and up, as the texture is seen to move.
    ASSERT_TRUE(MoveWallTexture(wall, 1, 0));
    EXPECT_EQ(l->right.xOffset, -1);
    ASSERT_TRUE(MoveWallTexture(wall, -8, 8));
    EXPECT_EQ(l->right.xOffset, 7);
    EXPECT_EQ(l->right.yOffset, 8);
    EXPECT_TRUE(mapModified);
    // The record's 16 bits are not passed.
    l->right.yOffset = 32767;
    EXPECT_FALSE(MoveWallTexture(wall, 0, 1));
    EXPECT_EQ(l->right.yOffset, 32767);
    // A one-sided linedef has no left side to move; a floor has no offsets.
    View3dPick left = wall;
    left.side = 1;
    EXPECT_FALSE(MoveWallTexture(left, 1, 0));
    View3dPick floor;
    floor.kind = PixelObject::kFloor;
    floor.sector = 0;
    EXPECT_FALSE(MoveWallTexture(floor, 1, 0));

    SetName(l->right.middle, "STARTAN3");
    EXPECT_EQ(PickTextureName(wall), "STARTAN3");
    SetName(SectorForNum(0)->floorFlat, "FLOOR4_8");
    EXPECT_EQ(PickTextureName(floor), "FLOOR4_8");
    ASSERT_TRUE(SetPickTextureName(floor, "NUKAGE1"));
    EXPECT_TRUE(NameEquals(SectorForNum(0)->floorFlat, "NUKAGE1"));
    View3dPick upper = wall;
    upper.part = WallPart::kUpper;
    ASSERT_TRUE(SetPickTextureName(upper, "BIGDOOR2"));
    EXPECT_TRUE(NameEquals(l->right.upper, "BIGDOOR2"));
    EXPECT_TRUE(NameEquals(l->right.middle, "STARTAN3"));
    EXPECT_FALSE(SetPickTextureName(upper, "TOOLONGNAME"));
    EXPECT_FALSE(SetPickTextureName(View3dPick{}, "STARTAN3"));
}

TEST(View3dCounts, ThoseAtTheLimitPassThosePastItAreNamed) {
    const struct {
        RenderCounts counts;
        bool past;
        const char* named;
    } kCases[] = {
        {{128, 256, 128, 20480, 32}, false, nullptr},
        {{129, 10, 0, 100, 3}, true, "限界超過: Visplanes"},
        {{1, 257, 129, 100, 3}, true, "限界超過: Drawsegs Sprites"},
        {{1, 1, 1, 20481, 33}, true, "限界超過: Openings Solidsegs"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(CountsPastLimits(c.counts), c.past);
        const std::string text = CountsText(c.counts);
        EXPECT_NE(text.find("Visplanes " + std::to_string(c.counts.visplanes) + "/128"), std::string::npos) << text;
        if (c.named)
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("限界超過"), std::string::npos) << text;
    }
}

}  // namespace
