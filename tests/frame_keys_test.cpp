// The frame's command keys: the table against the menu's key texts, each key
// running its command, and the keys pressed while Ctrl or Alt hold a mode.
#include "app/frame_keys.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/commands.h"
#include "app/config.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "model/map.h"
#include "model/sector_drawing.h"
#include "platform/headless.h"
#include "tests/test_support.h"
#include "tools/map_script.h"
#include "view/map_input.h"
#include "view/view_transform.h"

namespace {

namespace fs = std::filesystem;

std::string SourceFile(const char* name) {
    std::ifstream in(fs::path(KELDRA_TEST_DATA) / ".." / ".." / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Command number to the key text its menu item shows after the tab ("" for
// an item without one), read from resource.h and keldra.rc.
std::map<int32_t, std::string> MenuKeyTexts() {
    std::map<std::string, int32_t> numbers;
    const std::string header = SourceFile("app/resource.h");
    const std::regex define(R"(#define (IDM_\w+) (\d+))");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), define); it != std::sregex_iterator(); ++it) {
        numbers[(*it)[1]] = std::stoi((*it)[2]);
    }
    std::map<int32_t, std::string> texts;
    const std::string rc = SourceFile("app/keldra.rc");
    const std::regex item(R"re(MENUITEM "([^"]*)", (IDM_\w+))re");
    for (auto it = std::sregex_iterator(rc.begin(), rc.end(), item); it != std::sregex_iterator(); ++it) {
        const std::string label = (*it)[1];
        const std::size_t tab = label.find("\\t");
        EXPECT_EQ(numbers.count((*it)[2]), 1u) << (*it)[2];
        texts[numbers[(*it)[2]]] = tab == std::string::npos ? "" : label.substr(tab + 2);
    }
    return texts;
}

class FrameKeysTest : public EditorTest {
protected:
    std::string Path(const char* name) { return (scratch / name).string(); }
    void Press(FrameKey key, bool shift, bool control) { FrameKeyDown(key, shift, control, 0, 0); }
};

// A menu that shows a key the table does not run, or hides one it runs,
// misleads: the two must agree item by item.
TEST_F(FrameKeysTest, TheMenuShowsTheKeysTheTableRuns) {
    const std::map<int32_t, std::string> menu = MenuKeyTexts();
    ASSERT_GT(menu.size(), 20u) << "keldra.rc was not read";
    for (const auto& [command, text] : menu) {
        SCOPED_TRACE(command);
        EXPECT_EQ(text, KeyTextOfCommand(command));
    }
    for (int i = 0; i < kNumKeyBindings; ++i) {
        const KeyBinding& b = keyBindings[i];
        SCOPED_TRACE(b.text);
        EXPECT_TRUE(FindCommand(b.command));
        EXPECT_EQ(menu.count(b.command), 1u) << "every key's command has a menu item";
        // No two rows for the same keys, and a row finds itself.
        EXPECT_EQ(FindKeyBinding(b.key, b.shift, b.control), &b);
    }
    // The 3D view's keys too; theirs run only there, before the others.
    for (int i = 0; i < kNumView3dKeyBindings; ++i) {
        const KeyBinding& b = view3dKeyBindings[i];
        SCOPED_TRACE(b.text);
        EXPECT_TRUE(FindCommand(b.command));
        EXPECT_EQ(menu.count(b.command), 1u) << "every key's command has a menu item";
        EXPECT_EQ(FindView3dKeyBinding(b.key, b.shift, b.control), &b);
        EXPECT_FALSE(WalkKeyFor(b.key).walks && !b.control) << "a walking key held would run it";
    }
}

TEST_F(FrameKeysTest, EachKeyRunsItsCommand) {
    gamefile = "C:\\Games\\doom2.exe";
    RunScript("sector 0 0  0 256  256 256  256 0\nsector 256 64  256 192  384 192  384 64\nthing 0 128 128");
    // Ctrl+S saves (asking about the default name, as the menu item does).
    QueueAnswer(Answer::kNo);
    Press(FrameKey::kS, false, true);
    EXPECT_EQ(Headless().questions.size(), 1u);
    EXPECT_TRUE(fs::exists(scratch / "untitled.kdm"));
    EXPECT_EQ(mapModified, 0);
    EXPECT_EQ(Headless().statusTexts[0], " 保存しました");

    // Ctrl+Shift+S is Save as.
    QueueChosenPath(Path("as.kdm"));
    Press(FrameKey::kS, true, true);
    EXPECT_EQ(Headless().fileDialogs, std::vector<std::string>{"save"});
    EXPECT_EQ(mapFilePath, Path("as.kdm"));

    // F7 builds, F9 builds and starts the game; with Shift held as well.
    Press(FrameKey::kF7, false, false);
    EXPECT_TRUE(fs::exists(scratch / "as.wad"));
    EXPECT_EQ(Headless().statusTexts[0], " ビルドしました");
    Press(FrameKey::kF9, true, false);
    EXPECT_EQ(Headless().processes.size(), 1u);

    // O alone zooms out; with Ctrl it is Open, with its dialog.
    viewScale = 1;
    Press(FrameKey::kO, false, false);
    EXPECT_FLOAT_EQ(viewScale, 0.99f);
    RunScript("thing 0 64 64");
    QueueAnswer(Answer::kCancel);
    Press(FrameKey::kO, false, true);
    EXPECT_EQ(Headless().questions.size(), 2u) << "the unsaved-changes question";
    EXPECT_FLOAT_EQ(viewScale, 0.99f);
    QueueAnswer(Answer::kNo);
    QueueChosenPath(Path("as.kdm"));
    Press(FrameKey::kO, false, true);
    EXPECT_EQ(numthings, 1);  // the player start as.kdm was saved with
    EXPECT_EQ(mapModified, 0);

    // Ctrl+N: a new map under the chosen name.
    QueueChosenPath(Path("new.kdm"));
    Press(FrameKey::kN, false, true);
    EXPECT_EQ(numsectors, 0);
    EXPECT_EQ(mapFilePath, Path("new.kdm"));
    // N and S alone do nothing.
    Press(FrameKey::kN, false, false);
    Press(FrameKey::kS, false, false);
    EXPECT_EQ(Headless().fileDialogs.size(), 3u);
    EXPECT_TRUE(Messages().empty());
}

// The script's key line reaches the same table.
TEST_F(FrameKeysTest, ScriptsPressTheKeysWithTheirModifiers) {
    RunScript("sector 0 0  0 128  128 128  128 0\nanswer no\nkey ctrl+s");
    EXPECT_TRUE(fs::exists(scratch / "untitled.kdm"));
    RunScript("key ctrl+z");
    EXPECT_EQ(numsectors, 0);
    RunScript("key ctrl+shift+z");
    EXPECT_EQ(numsectors, 1);
    std::string error;
    EXPECT_FALSE(RunMapScript("key ctrl+q", error));
}

// Ctrl alone begins sector drawing and Alt vertex insertion; a command key
// pressed meanwhile must neither lose a room being drawn nor leave a mode
// behind, and the save's note must outlive the release of Ctrl.
TEST_F(FrameKeysTest, CommandKeysBesideCtrlDrawingAndAltInsertion) {
    const std::string room = Path("room.kdm");
    RunScript("sector 0 0  0 128  128 128  128 0\nsave " + room);
    ResetHeadlessShell();

    // Ctrl, then S: the save runs, no drawing is left behind.
    RunScript("thing 0 32 32");
    Press(FrameKey::kControl, false, false);
    ASSERT_EQ(mapMode, MapMode::kDrawSector);
    Press(FrameKey::kS, false, true);
    EXPECT_EQ(mapMode, MapMode::kSelect);
    EXPECT_EQ(mapModified, 0);
    FrameKeyUp(FrameKey::kControl);
    EXPECT_EQ(Headless().statusTexts[0], " 保存しました");

    // Ctrl held, two corners placed, Ctrl+S, two more corners and Enter: the
    // room is drawn whole, the save held the map before it.
    float px, py;
    auto at = [&](float x, float y) {
        MapToView(x, y, px, py);
        return std::pair{static_cast<int32_t>(px), static_cast<int32_t>(py)};
    };
    const auto c0 = at(300, 0), c1 = at(300, 128), c2 = at(428, 128), c3 = at(428, 0);
    Press(FrameKey::kControl, false, false);
    for (const auto& [x, y] : {c0, c1}) {
        MapMouseMove(x, y, false);
        MapLeftButtonDown(x, y, false);
    }
    ASSERT_EQ(numDrawPoints, 2);
    Press(FrameKey::kS, false, true);
    EXPECT_EQ(mapMode, MapMode::kDrawSector);
    EXPECT_EQ(numDrawPoints, 2);
    for (const auto& [x, y] : {c2, c3}) {
        MapMouseMove(x, y, false);
        MapLeftButtonDown(x, y, false);
    }
    Press(FrameKey::kEnter, false, true);
    FrameKeyUp(FrameKey::kControl);
    EXPECT_EQ(numsectors, 2);
    EXPECT_EQ(mapMode, MapMode::kSelect);
    RunScript("load " + room);
    EXPECT_EQ(numsectors, 1);
    EXPECT_EQ(numthings, 1);

    // Alt, then F7: vertex insertion stays until Alt is released.
    FrameAltDown(0, 0);
    ASSERT_EQ(mapMode, MapMode::kInsertVertex);
    Press(FrameKey::kF7, false, false);
    EXPECT_TRUE(fs::exists(scratch / "room.wad"));
    EXPECT_EQ(mapMode, MapMode::kInsertVertex);
    FrameAltUp();
    EXPECT_EQ(mapMode, MapMode::kSelect);
    RunScript("insert 0 64");
    EXPECT_EQ(numvertices, 5);
}

// A menu opened with Alt, or another window taking the keyboard, hides the
// releases of Alt and Ctrl: their modes end all the same.
TEST_F(FrameKeysTest, LosingTheKeyboardReleasesAltAndCtrl) {
    for (auto press : {+[] { FrameAltDown(0, 0); }, +[] { FrameKeyDown(FrameKey::kControl, false, false, 0, 0); }}) {
        press();
        ASSERT_NE(mapMode, MapMode::kSelect);
        FrameKeyboardLost();
        EXPECT_EQ(mapMode, MapMode::kSelect);
    }
    // A room being drawn stays, as when Ctrl is released.
    RunScript("press ctrl 0 0\nclick 0 0\nclick 0 64");
    FrameKeyboardLost();
    EXPECT_EQ(mapMode, MapMode::kDrawSector);
    EXPECT_EQ(numDrawPoints, 2);
}

// While a build runs the command keys are refused like the menu; during a
// drag a save would keep a vertex where the drop may refuse it.
TEST_F(FrameKeysTest, NoCommandKeyWhileBusyOrDragging) {
    const std::string room = Path("room.kdm");
    RunScript("sector 0 0  0 128  128 128  128 0\nsave " + room + "\nthing 0 64 64");
    frameBusy = 1;
    Press(FrameKey::kS, false, true);
    Press(FrameKey::kN, false, true);
    frameBusy = 0;
    EXPECT_TRUE(Headless().questions.empty());
    EXPECT_TRUE(Headless().fileDialogs.empty());
    EXPECT_EQ(mapModified, 1);

    // A corner dragged onto another: the drop is refused and the corner goes back.
    float x0, y0, x1, y1;
    MapToView(0, 0, x0, y0);
    MapToView(128, 128, x1, y1);
    MapLeftButtonDown(static_cast<int32_t>(x0), static_cast<int32_t>(y0), false);
    MapMouseMove(static_cast<int32_t>(x1), static_cast<int32_t>(y1), true);
    ASSERT_EQ(dragging, 1);
    Press(FrameKey::kS, false, true);
    Press(FrameKey::kF7, false, false);
    EXPECT_EQ(mapModified, 1);
    EXPECT_FALSE(fs::exists(scratch / "room.wad"));
    MapLeftButtonUp();
    Messages();
    Press(FrameKey::kS, false, true);
    EXPECT_EQ(mapModified, 0);
}

}  // namespace
