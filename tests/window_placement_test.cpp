// The frame window's placement: kept in keldra.cfg, and brought back onto
// a screen when no screen shows its title bar.
#include "app/window_placement.h"

#include "app/config.h"
#include "tests/test_support.h"

namespace {

class WindowPlacementTest : public EditorTest {};

TEST(WindowPlacementRule, AWindowNoScreenShowsMovesOntoThePrimary) {
    const ScreenRect primary = {0, 0, 1920, 1040};  // the task bar below
    const ScreenRect right = {1920, 0, 3200, 1024};
    const std::vector<ScreenRect> both = {primary, right};
    const struct {
        const char* what;
        ScreenRect kept;
        std::vector<ScreenRect> areas;
        ScreenRect placed;
    } cases[] = {
        {"inside the primary stays", {100, 80, 900, 680}, both, {100, 80, 900, 680}},
        {"on the second screen stays", {2000, 100, 2800, 700}, both, {2000, 100, 2800, 700}},
        {"across both screens stays", {1500, 100, 2300, 700}, both, {1500, 100, 2300, 700}},
        {"partly off the left with a title bar to grab stays", {-700, 50, 100, 650}, both, {-700, 50, 100, 650}},
        {"the second screen gone: pulled back, size kept", {2000, 100, 2800, 700}, {primary}, {1120, 100, 1920, 700}},
        {"too little of the title bar on screen", {-760, 50, 40, 650}, both, {0, 50, 800, 650}},
        {"title bar above the screen", {100, -20, 900, 580}, both, {100, 0, 900, 600}},
        {"title bar under the task bar", {100, 1030, 900, 1630}, both, {100, 440, 900, 1040}},
        {"larger than the primary: shrunk to it", {5000, 5000, 9000, 8000}, {primary}, {0, 0, 1920, 1040}},
        {"far below and left", {-30000, 20000, -29000, 20700}, both, {0, 340, 1000, 1040}},
        {"a primary away from the origin", {0, 0, 640, 480}, {{1280, 0, 2560, 1024}}, {1280, 0, 1920, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect& primaryArea = c.areas.size() == 1 ? c.areas[0] : primary;
        const ScreenRect placed = PlaceOnScreen(c.kept, c.areas, primaryArea);
        EXPECT_EQ(placed, c.placed) << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;
    }
}

TEST(WindowPlacementRule, TheFirstFrameIsNearlyMaximizedInsideTheWorkArea) {
    const struct {
        const char* what;
        ScreenRect work;
        int32_t maximizedWidth, maximizedHeight;
        ScreenRect placed;
    } cases[] = {
        {"the maximized size decides", {0, 0, 1920, 1040}, 1800, 1000, {2, 2, 1790, 990}},
        {"the work area decides", {0, 0, 1024, 728}, 1040, 744, {2, 2, 1022, 726}},
        {"a task bar on the left and at the top", {60, 30, 1280, 1024}, 1236, 1010, {62, 32, 1278, 1022}},
    };
    for (const auto& c : cases) {
        const ScreenRect placed = FirstWindowRect(c.work, c.maximizedWidth, c.maximizedHeight);
        EXPECT_EQ(placed, c.placed) << c.what << ": " << placed.left << "," << placed.top << "," << placed.right << ","
                                    << placed.bottom;
    }
}

// Maximized again only when it was, a placement was kept, and the start
// asked for no particular way of showing.
TEST_F(WindowPlacementTest, OpensMaximizedOnlyAsItWasLeftAndWhenShownPlainly) {
    EXPECT_FALSE(OpensMaximized(true)) << "nothing kept";
    KeepWindowPlacement({100, 100, 900, 700}, true);
    EXPECT_TRUE(OpensMaximized(true));
    EXPECT_FALSE(OpensMaximized(false));
    KeepWindowPlacement({100, 100, 900, 700}, false);
    EXPECT_FALSE(OpensMaximized(true));
    KeepWindowPlacement({100, 100, 150, 700}, true);  // too narrow: no placement
    EXPECT_FALSE(OpensMaximized(true));
}

// Windows gives the normal rectangle from the work area's corner; a frame
// minimized from maximized comes back maximized.
TEST_F(WindowPlacementTest, TheExitPlacementIsKeptOnTheScreenAndAsItWouldComeBack) {
    const struct {
        const char* what;
        bool maximized, minimized, restoresMaximized, kept;
    } cases[] = {
        {"normal", false, false, false, false},
        {"maximized", true, false, false, true},
        {"minimized from normal", false, true, false, false},
        {"minimized from maximized", false, true, true, true},
        {"normal again after a restore", false, false, true, false},
    };
    for (const auto& c : cases) {
        KeepExitPlacement({{10, 20, 810, 620}, 60, 30, c.maximized, c.minimized, c.restoresMaximized});
        ScreenRect rect;
        ASSERT_TRUE(KeptWindowRect(rect)) << c.what;
        EXPECT_EQ(rect, (ScreenRect{70, 50, 870, 650})) << c.what;
        EXPECT_EQ(windowMaximized, c.kept ? 1 : 0) << c.what;
    }
}

TEST_F(WindowPlacementTest, KeptInTheConfigAndReadBack) {
    ScreenRect rect;
    EXPECT_FALSE(KeptWindowRect(rect)) << "nothing kept at first";
    KeepWindowPlacement({-1200, 40, -200, 790}, true);
    SaveConfig();
    const std::string file = ReadFileBytes("keldra.cfg");
    EXPECT_NE(file.find("windowleft\t\t-1200\nwindowtop\t\t40\nwindowwidth\t\t1000\nwindowheight\t\t750\n"
                        "windowmaximized\t\t1\n"),
              std::string::npos)
        << file;

    SetConfigDefaults(configRows, kNumConfigRows);
    LoadConfig();
    ASSERT_TRUE(KeptWindowRect(rect));
    EXPECT_EQ(rect, (ScreenRect{-1200, 40, -200, 790}));
    EXPECT_EQ(windowMaximized, 1);

    // Sizes no window has, or far outside any desktop: no placement.
    for (const char* bad : {"windowwidth\t\t199\nwindowheight\t\t600\n", "windowwidth\t\t800\nwindowheight\t\t-5\n",
                            "windowleft\t\t99999999999\nwindowwidth\t\t800\nwindowheight\t\t600\n"}) {
        SCOPED_TRACE(bad);
        WriteFileBytes("keldra.cfg", bad);
        LoadConfig();
        EXPECT_FALSE(KeptWindowRect(rect));
    }
}

}  // namespace
