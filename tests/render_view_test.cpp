// The 3D view against what the game's renderer does, on rooms built here
// and a tiny IWAD whose pixels can be predicted: texel rows of walls and
// the sky, light levels through COLORMAP, the counts of the fixed lists,
// the owners of pixels, and levels loaded from damaged lumps.
#include <gtest/gtest.h>

#include <cstring>

#include "base/names.h"
#include "model/map.h"
#include "nodes/build.h"
#include "render/fixed_point.h"
#include "render/game_level.h"
#include "render/game_view.h"
#include "resources/catalogue.h"
#include "resources/game_tables.h"
#include "resources/map_lumps.h"
#include "resources/thing_sprites.h"
#include "resources/wad_file.h"
#include "resources/wall_rendering.h"
#include "test_support.h"

namespace {

// The IWAD: one patch one column wide with the rows 10, 20, 30, 40; the
// wall texture WALL and the sky SKY1 are that patch; flats FLOOR1_1 (all
// 5), FLAT18 (all 6) and F_SKY1. With lightMaps, COLORMAP sends every
// index of map m to m, so that a pixel is the light map it was drawn with;
// without it every light is the palette itself, so a pixel is its texel.
std::string TestIwad(bool lightMaps, bool sprites = false) {
    std::string pnames;
    AppendU32(pnames, 1);
    pnames += Name8("WALLPAT");
    std::string texture1;
    const char* names[] = {"NOTEX", "WALL", "SKY1"};  // number 0 is never drawn
    AppendU32(texture1, 3);
    for (int i = 0; i < 3; ++i) AppendU32(texture1, static_cast<uint32_t>(4 + 4 * 3 + 32 * i));
    for (const char* name : names) {
        texture1 += Name8(name);
        AppendU32(texture1, 0);
        AppendU16(texture1, 1);  // width
        AppendU16(texture1, 4);  // height
        AppendU32(texture1, 0);
        AppendU16(texture1, 1);  // one patch at 0, 0
        for (int v : {0, 0, 0, 1, 0}) AppendU16(texture1, v);
    }
    std::vector<TestLump> lumps = {{"PLAYPAL", std::string(768, '\0')}};
    if (lightMaps) {
        std::string maps;
        for (int m = 0; m < 34; ++m) maps += std::string(256, static_cast<char>(m));
        lumps.push_back({"COLORMAP", maps});
    }
    for (TestLump lump : std::vector<TestLump>{{"PNAMES", pnames},
                                               {"WALLPAT", PictureLump(1, 4, {{{0, {10, 20, 30, 40}}}})},
                                               {"TEXTURE1", texture1},
                                               {"F_START", ""},
                                               {"FLOOR1_1", std::string(4096, '\5')},
                                               {"FLAT18", std::string(4096, '\6')},
                                               {"F_SKY1", std::string(4096, '\7')},
                                               {"F_END", ""}})
        lumps.push_back(lump);
    if (sprites) {
        // The barrel's one view, 1 wide and 4 high, standing on its foot
        // (top offset 4).
        std::string barrel = PictureLump(1, 4, {{{0, {10, 20, 30, 40}}}});
        barrel[6] = 4;
        for (TestLump lump : std::vector<TestLump>{{"S_START", ""}, {"BAR1A0", barrel}, {"S_END", ""}})
            lumps.push_back(lump);
    }
    return WadBytes("IWAD", lumps);
}

class RenderViewTest : public EditorTest {
protected:
    void LoadArt(bool lightMaps, bool sprites = false) { ASSERT_EQ(LoadIwad(TestIwad(lightMaps, sprites)), 1); }

    // A room 600 wide (x -300..300) from y = -100 to y = depth, its walls
    // WALL, floor 0 and ceiling 128, light 160.
    void Room(int depth) {
        RunScript("grid 0\nsector -300 -100 -300 " + std::to_string(depth) + " 300 " + std::to_string(depth) +
                  " 300 -100");
        ASSERT_EQ(numsectors, 1);
        for (Linedef* l = linedefs; l; l = l->next) SetName(l->right.middle, "WALL");
    }

    // The linedef of the room's far (north) wall.
    static Linedef* NorthWall() {
        Linedef* north = nullptr;
        for (Linedef* l = linedefs; l; l = l->next) {
            if (l->startVertex->y == l->endVertex->y && (!north || l->startVertex->y > north->startVertex->y))
                north = l;
        }
        return north;
    }

    std::unique_ptr<GameLevel> Build() {
        std::string error;
        auto level = BuildGameLevel(&error);
        EXPECT_TRUE(level) << error;
        return level;
    }

    // From the origin looking north (the far wall), the eye half a unit over
    // 41 so that every screen row falls in the middle of a texel row.
    static ViewCamera LookingNorth() {
        ViewCamera camera;
        camera.z = 41 * kFracUnit + kFracUnit / 2;
        camera.angle = kAngle90;
        return camera;
    }

    static RenderedFrame Render(const GameLevel& level, const ViewCamera& camera, int scale = 1) {
        RenderedFrame frame;
        RenderOptions options;
        options.scale = scale;
        RenderGameView(level, camera, options, frame);
        return frame;
    }

    static int Pixel(const RenderedFrame& frame, int x, int y) { return frame.pixels[y * frame.width + x]; }
};

TEST_F(RenderViewTest, WallColumnsReadTheirTexelRowsAndTheBytesPastThem) {
    LoadArt(false);
    // The far wall 160 away: its scale at the middle column is 1, a texel
    // row a screen row. The ceiling (128) is 86.5 over the eye, so the wall
    // starts at row 100 - 86.5 and row 14 shows texel row 0. Rows 14-17 are
    // the patch's 10, 20, 30, 40; the wall goes on down and the game reads
    // the lump on past the post: its closing pad byte (0), then the 255
    // that ends the column.
    Room(160);
    auto level = Build();
    ASSERT_TRUE(level);
    RenderedFrame frame = Render(*level, LookingNorth());
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    const int expected[][2] = {{14, 10}, {15, 20}, {16, 30}, {17, 40}, {18, 0}, {19, 255}};
    for (const auto& [row, value] : expected) EXPECT_EQ(Pixel(frame, 160, row), value) << "row " << row;
    // Above the wall the ceiling (FLAT18), below it the floor (FLOOR1_1).
    EXPECT_EQ(Pixel(frame, 160, 13), 6);
    EXPECT_EQ(Pixel(frame, 160, 199), 5);

    // Lower unpegged: the texture's bottom row sits on the floor, which is
    // 41.5 under the eye: the wall ends at row 141 and rows 138-141 are
    // the texture.
    NorthWall()->flags |= kLinedefLowerUnpegged;
    RefreshGameLevel(*level);
    frame = Render(*level, LookingNorth());
    const int pegged[][2] = {{138, 10}, {139, 20}, {140, 30}, {141, 40}, {142, 5}};
    for (const auto& [row, value] : pegged) EXPECT_EQ(Pixel(frame, 160, row), value) << "row " << row;

    // A row offset of 1 moves the texture up a row.
    NorthWall()->flags = 0;
    NorthWall()->right.yOffset = 1;
    RefreshGameLevel(*level);
    frame = Render(*level, LookingNorth());
    EXPECT_EQ(Pixel(frame, 160, 14), 20);
    EXPECT_EQ(Pixel(frame, 160, 16), 40);

    // At twice the size the same wall's scale is 2: a texel row every two
    // screen rows, the wall starting at row 200 - 2 * 86.5 = 27.
    NorthWall()->right.yOffset = 0;
    RefreshGameLevel(*level);
    frame = Render(*level, LookingNorth(), 2);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 400);
    const int doubled[][2] = {{28, 10}, {30, 20}, {32, 30}, {34, 40}, {26, 6}};
    for (const auto& [row, value] : doubled) EXPECT_EQ(Pixel(frame, 320, row), value) << "row " << row;
}

TEST_F(RenderViewTest, TheSkyIsTheSkyTextureAtTheGamesColumnScale) {
    LoadArt(false);
    // Under a sky ceiling the sky is drawn at the 320-wide game's scale
    // whatever the wall: row y reads texel row y (its middle is row 100 at
    // texel 100), so rows 0-3 are the patch and rows 4 and 5 the bytes
    // after its post; the wall still starts at row 14.
    Room(160);
    SetName(sectors->ceilingFlat, "F_SKY1");
    auto level = Build();
    ASSERT_TRUE(level);
    const RenderedFrame frame = Render(*level, LookingNorth());
    const int expected[][2] = {{0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 0}, {5, 255}, {14, 10}};
    for (const auto& [row, value] : expected) {
        EXPECT_EQ(Pixel(frame, 160, row), value) << "row " << row;
        EXPECT_EQ(Pixel(frame, 5, row), value) << "row " << row;  // every column alike: the texture is 1 wide
    }
    EXPECT_EQ(frame.owners[160].kind, PixelObject::kCeiling);
}

TEST_F(RenderViewTest, SpritesStandWhereTheirPostsProjectClippedByTheWallsInFront) {
    LoadArt(false, true);
    ASSERT_NE(FindSpriteFrame("BAR1", 0), nullptr);
    // A barrel 160 ahead on the floor: scale 1, its one column at the
    // middle. Its top is 4 over the floor, 37.5 under the eye: rows 138-141
    // are its 10, 20, 30, 40, and the floor is under it from row 142.
    Room(300);
    AppendThing(new Thing{0, 160, 0, 2035, 7, 0, nullptr});
    auto level = Build();
    ASSERT_TRUE(level);
    RenderedFrame frame = Render(*level, LookingNorth());
    EXPECT_EQ(frame.counts.vissprites, 1);
    const int standing[][2] = {{137, 5}, {138, 10}, {139, 20}, {140, 30}, {141, 40}, {142, 5}};
    for (const auto& [row, value] : standing) EXPECT_EQ(Pixel(frame, 160, row), value) << "row " << row;
    EXPECT_EQ(frame.owners[140 * 320 + 160].kind, PixelObject::kThing);
    EXPECT_EQ(frame.owners[140 * 320 + 160].number, 0);
    EXPECT_EQ(Pixel(frame, 159, 140), 5);  // one column wide
    EXPECT_EQ(Pixel(frame, 161, 140), 5);

    // The skills that place a thing flagged for one group of skills, as the
    // game's skill bits read: 1 for skills 1-2, 2 for skill 3, 4 for 4-5.
    struct SkillCase {
        int32_t flags;
        bool shownAt[5];  // skills 1..5
    };
    for (const SkillCase& c :
         {SkillCase{1, {true, true, false, false, false}}, SkillCase{2, {false, false, true, false, false}},
          SkillCase{4, {false, false, false, true, true}},
          SkillCase{2 | 4 | 16, {false, false, false, false, false}}}) {
        things->flags = c.flags;
        RefreshGameLevel(*level);
        for (int32_t skill = 1; skill <= 5; ++skill) {
            RenderOptions options;
            options.skill = skill;
            RenderGameView(*level, LookingNorth(), options, frame);
            const bool shown = c.shownAt[skill - 1];
            EXPECT_EQ(frame.counts.vissprites, shown ? 1 : 0) << "flags " << c.flags << " skill " << skill;
            EXPECT_EQ(Pixel(frame, 160, 140), shown ? 30 : 5) << "flags " << c.flags << " skill " << skill;
        }
    }
}

TEST_F(RenderViewTest, ASpriteBelowAnEdgeIsCutWhereTheNearFloorEnds) {
    LoadArt(false, true);
    ASSERT_NE(FindSpriteFrame("BAR1", 0), nullptr);
    // The floor drops from 0 to -16 at y = 120 (the lower part's floor is
    // FLAT18, 6). The edge is 41.5 under the eye at scale 160 / 120: row
    // 155.3, so the near floor's wall range leaves the sprites behind it
    // clipped from row 156 down. The barrel 160 ahead on the lower floor
    // has its top 53.5 under the eye: rows 154-157, of which 154 and 155
    // (10, 20) show over the edge and 156, 157 are the near floor (5).
    RunScript("grid 0\nsector -300 -100 -300 120 300 120 300 -100\nsector -300 120 -300 300 300 300 300 120");
    ASSERT_EQ(numsectors, 2);
    for (Linedef* l = linedefs; l; l = l->next) {
        if (!l->left.sector) SetName(l->right.middle, "WALL");
    }
    Sector* lower = sectors->next;
    lower->floorHeight = -16;
    SetName(lower->floorFlat, "FLAT18");
    AppendThing(new Thing{0, 160, 0, 2035, 7, 0, nullptr});
    auto level = Build();
    ASSERT_TRUE(level);
    const RenderedFrame frame = Render(*level, LookingNorth());
    const int cut[][2] = {{153, 6}, {154, 10}, {155, 20}, {156, 5}, {157, 5}};
    for (const auto& [row, value] : cut) EXPECT_EQ(Pixel(frame, 160, row), value) << "row " << row;
}

struct LightCase {
    int light;
    int wallMap, floorMap, ceilingMap;
};

TEST_F(RenderViewTest, LightLevelsPickTheGamesColormapByScaleAndDistance) {
    LoadArt(true);
    // The far wall 100 away: its scale at the middle column is 1.6, and
    // scale >> 12 = 25 picks scalelight[...][25]. A wall along x is drawn a
    // light level darker: level = light / 16 - 1; its first map is
    // (15 - level) * 4 and the scale takes 25 / 2 = 12 off it (maps 0..31).
    // The floor at the bottom row is 41.5 / 99.5 * 160 = 66.7 away,
    // distance >> 20 = 4: zlight[...][4] is the first map (15 - light / 16)
    // * 4 less 16 (the scale 160 / ((4 + 1) * 16) = 2, as 32 >> 1). The
    // ceiling at the top row, 86.5 / 99.5 * 160 = 139 away, is
    // zlight[...][8]: 160 / 144 is 17 >> 1, 8 less.
    const LightCase cases[] = {
        {160, 12, 4, 12},  // wall level 9: 24 - 12; floor and ceiling 20 - 16, 20 - 8
        {200, 4, 0, 4},    // wall level 11: 16 - 12; 12 - 16 is below map 0; 12 - 8
        {96, 28, 20, 28},  // wall level 5: 40 - 12; 36 - 16, 36 - 8
        {255, 0, 0, 0},    // wall level 14: 4 - 12; 0 - 16, 0 - 8
        {0, 31, 31, 31},   // wall level -1 is level 0: 60 - 12 is past the last map
    };
    Room(100);
    auto level = Build();
    ASSERT_TRUE(level);
    for (const LightCase& c : cases) {
        sectors->light = c.light;
        RefreshGameLevel(*level);
        const RenderedFrame frame = Render(*level, LookingNorth());
        EXPECT_EQ(Pixel(frame, 160, 100), c.wallMap) << "light " << c.light;
        EXPECT_EQ(Pixel(frame, 160, 199), c.floorMap) << "light " << c.light;
        EXPECT_EQ(Pixel(frame, 160, 0), c.ceilingMap) << "light " << c.light;
    }
}

TEST_F(RenderViewTest, OwnersNameTheSideAndTheSectorThatDrewEachPixel) {
    LoadArt(false);
    Room(160);
    auto level = Build();
    ASSERT_TRUE(level);
    const RenderedFrame frame = Render(*level, LookingNorth());
    ASSERT_EQ(frame.owners.size(), frame.pixels.size());
    const PixelOwner wall = frame.owners[100 * 320 + 160];
    ASSERT_EQ(wall.kind, PixelObject::kWall);
    const LevelSide& side = level->sides.at(wall.number);
    EXPECT_EQ(side.linedef, LinedefNumForPtr(NorthWall()));
    EXPECT_FALSE(side.left);
    EXPECT_EQ(frame.owners[0 * 320 + 160].kind, PixelObject::kCeiling);
    EXPECT_EQ(frame.owners[199 * 320 + 160].kind, PixelObject::kFloor);
    EXPECT_EQ(frame.owners[199 * 320 + 160].number, 0);

    RenderOptions options;
    options.owners = false;
    RenderedFrame bare;
    RenderGameView(*level, LookingNorth(), options, bare);
    EXPECT_TRUE(bare.owners.empty());
    EXPECT_EQ(bare.pixels, frame.pixels);
}

TEST_F(RenderViewTest, CountsFollowFromTheRoomsWallsAndPlanes) {
    LoadArt(false);
    // A room 600 wide reaching y = 500, the eye at the origin looking
    // north. At y = 380 the floor steps up to 16 (same flats, light and
    // ceiling). The view's edges (45 degrees) meet the side walls at
    // y = 300, short of the step.
    RunScript("grid 0\nsector -300 -100 -300 380 300 380 300 -100\nsector -300 380 -300 500 300 500 300 380");
    ASSERT_EQ(numsectors, 2);
    Sector* north = sectors->next;
    north->floorHeight = 16;
    auto level = Build();
    ASSERT_TRUE(level);
    // Built without a cut: each half is convex, split at the step, so
    // 4 + 4 segs: the halves' three walls and the step's two sides.
    ASSERT_EQ(level->segs.size(), 8u);
    RenderedFrame frame = Render(*level, LookingNorth());
    // Drawn: the south half's west and east walls, the step's south side
    // (the north side faces away), the north half's west, north and east
    // walls; the south wall is behind the eye. Six wall ranges.
    EXPECT_EQ(frame.counts.drawsegs, 6);
    // Planes: one ceiling (the halves' ceilings are the same height, flat
    // and light, and each column of it is marked once, by the solid wall
    // there), the south floor and the north floor (another height): each
    // of their columns is marked once too, by the nearest wall of that
    // half. Three.
    EXPECT_EQ(frame.counts.visplanes, 3);
    // No wall keeps clip lists for sprites: solid walls use the game's two
    // fixed lists, and the step has no silhouette (its back floor is under
    // the eye, its ceilings are equal) and no middle texture.
    EXPECT_EQ(frame.counts.openings, 0);
    EXPECT_GE(frame.counts.solidsegs, 2);  // the two ends of the screen at least
    EXPECT_LE(frame.counts.solidsegs, 4);

    // A middle texture on the step's south side makes it masked: it keeps
    // its texture columns and both clip lists, three entries a column. Its
    // ends at x = +-300, y = 380 are 160 * 300 / 380 = 126.3 columns either
    // side of the middle: about 252 columns.
    Linedef* step = nullptr;
    for (Linedef* l = linedefs; l; l = l->next) {
        if (l->left.sector) step = l;
    }
    ASSERT_TRUE(step);
    Sidedef& southSide = step->right.sector != north ? step->right : step->left;
    SetName(southSide.middle, "WALL");
    RefreshGameLevel(*level);
    frame = Render(*level, LookingNorth());
    EXPECT_EQ(frame.counts.openings % 3, 0);
    EXPECT_NEAR(frame.counts.openings / 3, 252, 2);
    EXPECT_EQ(frame.counts.drawsegs, 6);
}

TEST_F(RenderViewTest, CamerasStandOnTheFloorTheGameFindsAndFaceAsAStartDoes) {
    LoadArt(false);
    RunScript("grid 0\nsector -300 -100 -300 380 300 380 300 -100\nsector -300 380 -300 500 300 500 300 380");
    Sector* north = sectors->next;
    north->floorHeight = 16;
    north->ceilingHeight = 48;  // 41 over the floor would be 1 under it
    auto* start = new Thing{0, 0, 100, 1, 7, 0, nullptr};
    AppendThing(start);
    auto* later = new Thing{0, 450, 135, 1, 7, 0, nullptr};  // the last player 1 start is the one played
    AppendThing(later);
    auto level = Build();
    ASSERT_TRUE(level);
    ViewCamera camera;
    ASSERT_TRUE(StartCamera(*level, camera));
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 450 * kFracUnit);
    EXPECT_EQ(camera.z, (48 - 4) * kFracUnit);  // 4 under the ceiling, as the game keeps the eye
    EXPECT_EQ(camera.angle, 3 * kAngle45);

    const ViewCamera at = CameraAt(*level, 10, 20, 100);
    EXPECT_EQ(at.x, 10 * kFracUnit);
    EXPECT_EQ(at.y, 20 * kFracUnit);
    EXPECT_EQ(at.z, 41 * kFracUnit);
    EXPECT_EQ(at.angle, 2 * kAngle45);  // 100 degrees faces 90, as a start placed there would

    RemoveThing(start);
    RemoveThing(later);
    RefreshGameLevel(*level);
    EXPECT_FALSE(StartCamera(*level, camera));
}

// A built level's bytes with one record's field changed.
struct DamageCase {
    const char* name;
    const char* lump;
    std::size_t at;  // byte in the lump
    uint16_t value;
    const char* error;  // a part of the message
};

TEST_F(RenderViewTest, DamagedLevelsAreRefusedWithTheirReason) {
    LoadArt(false);
    // Two rooms side by side: one node, its children the two subsectors.
    RunScript("grid 0\nsector 0 0 0 128 128 128 128 0\nsector 128 0 128 128 256 128 256 0");
    std::string wad;
    BuildStats stats{};
    ASSERT_TRUE(BuildPwad({}, wad, stats));
    std::string error;
    ASSERT_TRUE(LoadGameLevel(wad, "MAP01", &error)) << error;
    EXPECT_FALSE(LoadGameLevel(wad, "MAP02", &error));
    EXPECT_NE(error.find("MAP02"), std::string::npos);
    EXPECT_FALSE(LoadGameLevel("not a wad", "MAP01", &error));

    const DamageCase cases[] = {
        {"a linedef's vertex", "LINEDEFS", 0, 999, "LINEDEFS"},
        {"a linedef's side", "LINEDEFS", 10, 999, "LINEDEFS"},
        {"a side's sector", "SIDEDEFS", 28, 999, "SIDEDEFS"},
        {"a seg's linedef", "SEGS", 6, 999, "SEGS"},
        {"a subsector's segs", "SSECTORS", 2, 999, "SSECTORS"},
        {"a node's child", "NODES", 24, 0, "NODES"},  // itself: the walk would never end
    };
    for (const DamageCase& c : cases) {
        WadFile parsed;
        std::string why;
        ASSERT_TRUE(ParseWad(wad, parsed, why));
        const int lump = FindLump(parsed, c.lump);
        ASSERT_GE(lump, 0);
        std::string damaged = wad;
        const std::size_t at = parsed.lumps[lump].offset + c.at;
        damaged[at] = static_cast<char>(c.value & 0xFF);
        damaged[at + 1] = static_cast<char>(c.value >> 8);
        error.clear();
        EXPECT_FALSE(LoadGameLevel(damaged, "MAP01", &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
