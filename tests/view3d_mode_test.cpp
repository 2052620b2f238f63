// The 3D mode as the frame runs it, without a window: entering at the mouse
// with the drag's or the start's direction, the frame and its counts, the
// level following the map's edits, the keys, the clicks and the edits as
// steps to undo, the status bar, and the map script's 3D lines.
#include "view/view3d_mode.h"

#include <filesystem>

#include "app/commands.h"
#include "app/config.h"
#include "app/frame_keys.h"
#include "app/resource.h"
#include "app/status_text.h"
#include "base/names.h"
#include "model/map.h"
#include "model/map_history.h"
#include "model/selection.h"
#include "platform/headless.h"
#include "resources/catalogue.h"
#include "resources/images.h"
#include "tests/test_support.h"
#include "tools/map_script.h"
#include "view/map_input.h"
#include "view/view_transform.h"

namespace {

constexpr int32_t kUnit = 1 << 16;
const char* const kFreedoom = "/usr/share/games/doom/freedoom2.wad";

class View3dModeTest : public EditorTest {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(kFreedoom)) return;
        if (catalogue.colormap.empty()) {
            loaded = LoadIwadFile(kFreedoom) == 1;
            BuildPalettes();
        } else {
            loaded = true;
        }
    }
    void SetUp() override {
        EditorTest::SetUp();
        if (!loaded) GTEST_SKIP() << "no " << kFreedoom;
        view3d = View3dMode{};
        ForgetView3dLevel();
    }
    void TearDown() override {
        LeaveView3d();
        EditorTest::TearDown();
    }
    // A room 512 by 256 with the start at its west end looking east, its
    // walls and floor textured; beside it a step up (floor 32, ceiling 96).
    static void Rooms() {
        RunScript(
            "sector 0 0  0 256  512 256  512 0\n"
            "sector 512 64  512 192  640 192  640 64\n"
            "thing 0 64 128");
        for (Linedef* l = linedefs; l; l = l->next) {
            for (Sidedef* s : {&l->right, &l->left}) {
                if (!s->sector) continue;
                SetName(s->middle, l->left.sector ? "-" : "STARTAN3");
                SetName(s->upper, "STARTAN3");
                SetName(s->lower, "STARTAN3");
            }
        }
        Sector* step = SectorForNum(1);
        step->floorHeight = 32;
        step->ceilingHeight = 96;
        ThingForNum(0)->angle = 0;
        CommitMapChange();
    }
    static int32_t Differing(const RenderedFrame& a, const RenderedFrame& b) {
        int32_t n = 0;
        for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
        return n;
    }
    static inline bool loaded = false;
};

TEST_F(View3dModeTest, EntersAtThePointLookingAlongTheDragOrTheStart) {
    Rooms();
    const struct {
        const char* name;
        int32_t startAngle;
        bool drag;
        uint32_t angle;
    } kCases[] = {
        {"the start's angle", 90, false, 0x40000000u},
        {"the start's angle", 180, false, 0x80000000u},
        {"the drag's", 90, true, 0xE0000000u},  // dragged south-east
    };
    for (const auto& c : kCases) {
        ThingForNum(0)->angle = c.startAngle;
        lastDrag = {};
        if (c.drag) RunScript("drag 300 300  400 200");  // a box in empty space
        ASSERT_TRUE(EnterView3d(100.5f, 50));
        const ViewCamera& camera = view3d.walker.camera;
        EXPECT_EQ(camera.x, 100 * kUnit + kUnit / 2) << c.name;
        EXPECT_EQ(camera.y, 50 * kUnit);
        EXPECT_EQ(camera.z, 41 * kUnit);
        EXPECT_EQ(camera.angle, c.angle) << c.name;
        LeaveView3d();
    }
    // In the step, the eye is over its floor.
    ASSERT_TRUE(EnterView3d(600, 128));
    EXPECT_EQ(view3d.walker.camera.z, (32 + 41) * kUnit);
    // Back in 2D, the view is centred where the camera stood.
    RunScript("camera 400 100 0");
    LeaveView3d();
    EXPECT_FALSE(view3d.active);
    EXPECT_FLOAT_EQ(viewCentreX, 400);
    EXPECT_FLOAT_EQ(viewCentreY, 100);
}

TEST_F(View3dModeTest, AMapThatCannotBeBuiltStaysIn2d) {
    EXPECT_FALSE(RunCommand(IDM_VIEW3D)) << "no linedefs: nothing to show";
    // A corner beyond the 16 bits of the map's numbers: the build refuses it.
    RunScript("sector 0 0  0 256  256 256  256 0");
    VertexAt(256, 256)->x = 40000;
    Messages();
    RunCommand(IDM_VIEW3D);
    EXPECT_FALSE(view3d.active);
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("3D 表示のためのビルドが出来ません"), std::string::npos) << shown[0];
    // An edit that stops the map building while it shows in 3D: back to 2D
    // with one warning, however often the view paints.
    VertexAt(40000, 256)->x = 256;
    ASSERT_TRUE(RunCommand(IDM_VIEW3D));
    ASSERT_TRUE(view3d.active);
    VertexAt(256, 256)->x = 40000;
    MarkModified();
    CommitMapChange();
    EXPECT_EQ(View3dFrame().width, 0);
    EXPECT_EQ(View3dFrame().width, 0);
    EXPECT_FALSE(view3d.active);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(View3dModeTest, FramesAtBothSizesCountOnTheGamesScreen) {
    Rooms();
    ASSERT_TRUE(EnterView3d(64, 128));
    const RenderedFrame low = View3dFrame();
    ASSERT_EQ(low.width, 320);
    ASSERT_EQ(low.height, 200);
    EXPECT_GT(low.counts.visplanes, 0);
    EXPECT_GT(low.counts.drawsegs, 0);
    const RenderCounts counts = View3dCounts();
    RunCommand(IDM_VIEW3D_HIGH);
    const RenderedFrame& high = View3dFrame();
    EXPECT_EQ(high.width, 640);
    EXPECT_EQ(high.height, 400);
    const RenderCounts& highCounts = View3dCounts();
    EXPECT_EQ(highCounts.visplanes, counts.visplanes);
    EXPECT_EQ(highCounts.drawsegs, counts.drawsegs);
    EXPECT_EQ(highCounts.openings, counts.openings);
    EXPECT_EQ(Headless().statusTexts[2], " 640x400");
    EXPECT_EQ(Headless().statusTexts[0].rfind(" Visplanes ", 0), 0u) << Headless().statusTexts[0];
    EXPECT_FALSE(Headless().statusAlarms[0]);
}

TEST_F(View3dModeTest, TheThingsShownAreThoseOfThePlaySkill) {
    Rooms();
    // A barrel ahead that only the hard skills (4 and 5) place.
    RunScript("thing 60 256 128");  // row 60: the barrel
    ASSERT_EQ(ThingForNum(1)->type, 2035);
    ThingForNum(1)->flags = 4;
    CommitMapChange();
    lastMouseX = 64;
    lastMouseY = 128;
    struct Case {
        int32_t skill;
        int32_t sprites;
    };
    for (const Case c : {Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{1, 0}}) {
        playSkill = c.skill;
        ASSERT_TRUE(RunCommand(IDM_VIEW3D)) << "skill " << c.skill;
        ASSERT_TRUE(view3d.active);
        EXPECT_EQ(View3dCounts().vissprites, c.sprites) << "skill " << c.skill;
        RunCommand(IDM_VIEW3D);  // back to 2D
    }
    playSkill = 3;
}

TEST_F(View3dModeTest, ThePartOfTheCountsTurnsRedPastTheVisplaneLimit) {
    // 144 small sectors of as many light levels in a room: looking across
    // them, each seen floor and ceiling is a visplane of its own.
    std::string script = "sector 0 0  0 1024  1024 1024  1024 0\n";
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            const int x = 64 + i * 80, y = 64 + j * 80;
            script += "sector " + std::to_string(x) + " " + std::to_string(y) + "  " + std::to_string(x) + " " +
                      std::to_string(y + 48) + "  " + std::to_string(x + 48) + " " + std::to_string(y + 48) + "  " +
                      std::to_string(x + 48) + " " + std::to_string(y) + "\n";
        }
    }
    RunScript(script);
    int32_t light = 0;
    for (Sector* sector = sectors->next; sector; sector = sector->next) sector->light = 100 + light++;
    CommitMapChange();
    RunScript("command view3d\ncamera 512 8 90");
    UpdateStatusBar();
    EXPECT_GT(View3dCounts().visplanes, 128);
    EXPECT_NE(Headless().statusTexts[0].find("限界超過: Visplanes"), std::string::npos) << Headless().statusTexts[0];
    EXPECT_TRUE(Headless().statusAlarms[0]);
    // Facing the wall behind: few planes, the usual colour.
    RunScript("camera 512 8 270");
    UpdateStatusBar();
    EXPECT_LE(View3dCounts().visplanes, 128);
    EXPECT_FALSE(Headless().statusAlarms[0]);
    // At 640x400 the counts are still the game's screen's: from the corner
    // the frame twice the size splits one more visplane than the game does.
    RunScript("camera 16 16 45");
    const RenderCounts game = View3dCounts();
    RunCommand(IDM_VIEW3D_HIGH);
    EXPECT_EQ(View3dCounts().visplanes, game.visplanes);
    EXPECT_EQ(View3dCounts().drawsegs, game.drawsegs);
    RunCommand(IDM_VIEW3D_HIGH);
    // A note in the part (a save) is not red either.
    RunScript("camera 512 8 90");
    view3d.note = " STARTAN3 をコピーしました";
    UpdateStatusBar();
    EXPECT_FALSE(Headless().statusAlarms[0]);
}

TEST_F(View3dModeTest, EditsShowAtOnceAndOnlyGeometryBuildsAgain) {
    Rooms();
    ASSERT_TRUE(EnterView3d(64, 128));
    const RenderedFrame before = View3dFrame();
    const View3dLevelStats start = View3dLevelStatistics();
    // The step's floor raised in 2D (a dialog's OK): refreshed, seen at once.
    SectorForNum(1)->floorHeight = 48;
    MarkModified();
    CommitMapChange();
    const RenderedFrame raised = View3dFrame();
    EXPECT_GT(Differing(before, raised), 0);
    // The texture of the wall ahead (the step's east wall) changed: refreshed too.
    Linedef* ahead = linedefs;
    while (ahead && !(ahead->startVertex->x == 640 && ahead->endVertex->x == 640)) ahead = ahead->next;
    ASSERT_NE(ahead, nullptr);
    SetName(ahead->right.middle, "BIGDOOR2");
    MarkModified();
    CommitMapChange();
    const RenderedFrame retextured = View3dFrame();
    EXPECT_GT(Differing(raised, retextured), 0);
    EXPECT_EQ(View3dLevelStatistics().builds, start.builds);
    EXPECT_EQ(View3dLevelStatistics().refreshes, start.refreshes + 2);
    // A vertex moved: built again.
    VertexAt(512, 192)->y = 224;
    MarkModified();
    CommitMapChange();
    const RenderedFrame moved = View3dFrame();
    EXPECT_GT(Differing(retextured, moved), 0);
    EXPECT_EQ(View3dLevelStatistics().builds, start.builds + 1);
    // Undo puts the vertex back: the geometry changed again.
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    EXPECT_EQ(Differing(retextured, View3dFrame()), 0);
    // Nothing changed: the same frame, no work.
    const View3dLevelStats now = View3dLevelStatistics();
    View3dFrame();
    EXPECT_EQ(View3dLevelStatistics().builds, now.builds);
    EXPECT_EQ(View3dLevelStatistics().refreshes, now.refreshes);
}

TEST_F(View3dModeTest, KeysWalkTurnAndFlyWhileHeldAndLeaveWithEscOrTab) {
    Rooms();
    FrameKeyDown(FrameKey::kTab, false, false, 0, 0);
    ASSERT_TRUE(view3d.active);
    RunScript("camera 64 128 0");
    view3d.lastTime = -1;
    AdvanceView3d(10.0);
    // W held: the camera goes east; released, it stops.
    FrameKeyDown(FrameKey::kW, false, false, 0, 0);
    EXPECT_TRUE(AdvanceView3d(10.5));
    FrameKeyUp(FrameKey::kW);
    for (double t : {11.0, 12.0, 13.0}) AdvanceView3d(t);
    const int32_t stopped = view3d.walker.camera.x;
    EXPECT_GT(stopped, 100 * kUnit);
    EXPECT_FALSE(AdvanceView3d(14.0));
    EXPECT_EQ(view3d.walker.camera.x, stopped);
    // E flies up, Shift with it faster; the ctrl key starts no drawing.
    FrameKeyDown(FrameKey::kControl, false, true, 0, 0);
    EXPECT_EQ(mapMode, MapMode::kSelect);
    FrameKeyDown(FrameKey::kE, false, false, 0, 0);
    AdvanceView3d(14.0 + 10.5 / 35);
    EXPECT_EQ(view3d.walker.camera.z, (41 + 80) * kUnit);
    FrameKeyUp(FrameKey::kE);
    // Q and E would turn a selection in 2D; in 3D they fly, and F9 still plays.
    EXPECT_TRUE(selection.Empty());
    // Esc goes back to the map; Tab comes again and goes back too.
    FrameKeyDown(FrameKey::kEscape, false, false, 0, 0);
    EXPECT_FALSE(view3d.active);
    FrameKeyDown(FrameKey::kTab, false, false, 0, 0);
    EXPECT_TRUE(view3d.active);
    FrameKeyDown(FrameKey::kTab, false, false, 0, 0);
    EXPECT_FALSE(view3d.active);
    // Keys held when the keyboard went elsewhere are let go.
    FrameKeyDown(FrameKey::kTab, false, false, 0, 0);
    FrameKeyDown(FrameKey::kLeft, false, false, 0, 0);
    FrameKeyboardLost();
    EXPECT_FALSE(view3d.walker.held[static_cast<std::size_t>(WalkKey::kTurnLeft)]);
}

TEST_F(View3dModeTest, AClickSelectsAndTheKeysEditTheWallOneStepEach) {
    Rooms();
    // Ahead, through the opening to the step, its east wall.
    RunScript("command view3d\ncamera 64 128 0\nclick3d 160 100");
    ASSERT_EQ(view3d.picked.kind, PixelObject::kWall);
    Linedef* east = LinedefForNum(view3d.picked.linedef);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->startVertex->x, 640);
    EXPECT_EQ(east->endVertex->x, 640);
    EXPECT_EQ(selection.Single().object, east);
    EXPECT_TRUE(CommandApplies(IDM_EDIT_SELECTION)) << "Enter opens the linedef dialog";
    const int32_t x0 = east->right.xOffset, y0 = east->right.yOffset;
    FrameKeyDown(FrameKey::kRight, false, true, 0, 0);
    const std::string picked = " 3D  Linedef " + std::to_string(view3d.picked.linedef) + " 右側 中  X -1 Y 0  STARTAN3";
    EXPECT_EQ(Headless().statusTexts[3], picked);
    FrameKeyDown(FrameKey::kUp, true, true, 0, 0);
    RunScript("command textureleft8");
    EXPECT_EQ(east->right.xOffset, x0 - 1 + 8);
    EXPECT_EQ(east->right.yOffset, y0 + 8);
    EXPECT_TRUE(mapModified);
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    east = LinedefForNum(view3d.picked.linedef);
    EXPECT_EQ(east->right.xOffset, x0 - 1);
    EXPECT_EQ(east->right.yOffset, y0 + 8);
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    east = LinedefForNum(view3d.picked.linedef);
    EXPECT_EQ(east->right.xOffset, x0);
    EXPECT_EQ(east->right.yOffset, y0);
    // The mouse over the picture names what is under it in the last part;
    // over the bar beside it, nothing.
    EXPECT_TRUE(View3dMouseMove(400, 300, 800, 600));
    UpdateHoverStatus();
    EXPECT_EQ(Headless().statusTexts[kHoverPart], " Linedef " + std::to_string(view3d.picked.linedef));
    EXPECT_FALSE(View3dMouseMove(401, 300, 800, 600)) << "the same wall";
    EXPECT_TRUE(View3dMouseMove(400, 590, 800, 600));
    EXPECT_EQ(View3dHoverText(), " Sector 0");
    EXPECT_TRUE(View3dMouseMove(5, 300, 1000, 600));
    EXPECT_EQ(View3dHoverText(), "");
    // A click on the floor picks its sector; the offsets do not apply.
    RunScript("click3d 160 195");
    EXPECT_EQ(view3d.picked.kind, PixelObject::kFloor);
    EXPECT_EQ(view3d.picked.sector, 0);
    EXPECT_FALSE(CommandApplies(IDM_TEXTURE_LEFT));
}

TEST_F(View3dModeTest, TexturesAndFlatsAreCopiedAndPastedApart) {
    Rooms();
    SetName(SectorForNum(0)->ceilingFlat, "CEIL3_5");
    CommitMapChange();
    RunScript("command view3d\ncamera 64 128 0");
    EXPECT_FALSE(CommandApplies(IDM_PASTE_TEXTURE));
    // The wall over the opening to the step (its ceiling 96 under the
    // room's 128), 448 units ahead: rows 69 to 79 show it.
    RunScript("click3d 160 75");
    ASSERT_EQ(view3d.picked.kind, PixelObject::kWall);
    EXPECT_EQ(view3d.picked.part, WallPart::kUpper);
    RunScript("command copytexture");
    EXPECT_EQ(view3d.copiedTexture, "STARTAN3");
    EXPECT_EQ(Headless().statusTexts[0], " STARTAN3 をコピーしました");
    // The ceiling takes no wall texture until a flat was copied.
    RunScript("click3d 160 2");
    ASSERT_EQ(view3d.picked.kind, PixelObject::kCeiling);
    EXPECT_FALSE(CommandApplies(IDM_PASTE_TEXTURE));
    RunScript("command copytexture\nclick3d 160 197");
    ASSERT_EQ(view3d.picked.kind, PixelObject::kFloor);
    FrameKeyDown(FrameKey::kV, false, true, 0, 0);
    EXPECT_TRUE(NameEquals(SectorForNum(0)->floorFlat, "CEIL3_5"));
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    EXPECT_FALSE(NameEquals(SectorForNum(0)->floorFlat, "CEIL3_5"));
}

TEST_F(View3dModeTest, CtrlF9PlaysFromTheCameraLeavingTheMapAlone) {
    Rooms();
    gamefile = "C:\\Games\\doom2.exe";
    RunScript("save room.kdm\ncommand view3d\ncamera 300 100 0");
    const int64_t state = MapStateNumber();
    const bool modified = mapModified;
    // The mouse was last seen outside the map: play from the mouse would refuse.
    lastMouseX = lastMouseY = -1000;
    FrameKeyDown(FrameKey::kW, false, false, 0, 0);
    FrameKeyDown(FrameKey::kF9, false, true, 0, 0);
    ASSERT_EQ(Headless().processes.size(), 1u);
    EXPECT_NE(Headless().processes[0].commandLine.find("-warp 1"), std::string::npos);
    EXPECT_EQ(mapModified, modified);
    EXPECT_EQ(MapStateNumber(), state);
    EXPECT_FALSE(view3d.walker.held[static_cast<std::size_t>(WalkKey::kForward)]) << "the game took the key's release";
    EXPECT_FALSE(std::filesystem::exists(scratch / "room.wad"));
    // Outside 3D the command does not apply; Ctrl+F9 there plays from the mouse.
    LeaveView3d();
    EXPECT_FALSE(CommandApplies(IDM_PLAY_CAMERA));
}

TEST_F(View3dModeTest, ScriptsRefuseTheirLinesOutside3d) {
    Rooms();
    std::string error;
    for (const char* line : {"walk forward 3", "turn 10", "click3d 1 1", "camera 0 0 0"}) {
        EXPECT_FALSE(RunMapScript(line, error)) << line;
        EXPECT_NE(error.find("the 3D view is not shown"), std::string::npos) << error;
    }
    RunScript("command view3d\ncamera 64 128 0\nwalk forward run 10\nturn 256");
    EXPECT_GT(view3d.walker.camera.x, 120 * kUnit);
    EXPECT_EQ(view3d.walker.camera.angle, 0xC0000000u);
    EXPECT_FALSE(RunMapScript("walk sideways 3", error));
    EXPECT_FALSE(RunMapScript("walk forward", error));
}

}  // namespace
