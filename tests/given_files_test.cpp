// Files named on the command line or dropped on the window: what their
// names decide, and that each way runs the menu command's questions and
// refusals.
#include "app/given_files.h"

#include <filesystem>

#include "app/frame_state.h"
#include "app/recent_files.h"
#include "app/wad_levels.h"
#include "model/map.h"
#include "model/map_file.h"
#include "nodes/build.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

const char* const kUnsavedQuestion = "マップに保存していない変更があります。保存しますか？";

TEST(GivenFileActions, TheExtensionDecides) {
    const struct {
        const char* path;
        GivenFileAction action;
    } cases[] = {
        {"C:\\maps\\e1.kdm", GivenFileAction::kOpenMap},
        {"C:\\MAPS\\E1.KDM", GivenFileAction::kOpenMap},
        {"e1.Kdm", GivenFileAction::kOpenMap},
        {"C:\\doom\\levels.wad", GivenFileAction::kChooseWadLevel},
        {"C:\\doom\\LEVELS.WAD", GivenFileAction::kChooseWadLevel},
        {"C:\\maps\\e1.kdm.bak1", GivenFileAction::kRefuse},
        {"C:\\maps\\e1.txt", GivenFileAction::kRefuse},
        {"C:\\maps.kdm\\readme", GivenFileAction::kRefuse},
        {"kdm", GivenFileAction::kRefuse},
        {".wad", GivenFileAction::kChooseWadLevel},
        {"", GivenFileAction::kRefuse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ActionForGivenFile(c.path), c.action);
    }
}

class GivenFilesTest : public EditorTest {
protected:
    std::string Path(const char* name) { return (scratch / name).string(); }
    void SaveRoom(const char* name, const char* extra = "") {
        ClearMap();
        RunScript(std::string("sector 0 0  0 128  128 128  128 0\n") + extra + "save " + Path(name));
    }
};

TEST_F(GivenFilesTest, AMapOpensAsFileOpenOpensIt) {
    SaveRoom("room.kdm", "thing 0 64 64\n");
    ResetMapState();
    RunScript("thing 0 10 10");  // unsaved work

    RunScript("answer cancel\ndrop " + Path("room.kdm"));
    EXPECT_EQ(Headless().questions, std::vector<std::string>{kUnsavedQuestion});
    EXPECT_EQ(mapFilePath, "untitled.kdm");

    RunScript("answer no\ndrop " + Path("room.kdm"));
    EXPECT_EQ(mapFilePath, Path("room.kdm"));
    EXPECT_EQ(numsectors, 1);
    EXPECT_EQ(mapModified, 0);
    EXPECT_EQ(recentFiles, std::vector<std::string>{Path("room.kdm")});
    EXPECT_EQ(Headless().statusTexts[3], " Sectors: 1  Linedefs: 4  Vertices: 4  Things: 1");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Headless().fileDialogs.empty());
}

TEST_F(GivenFilesTest, RefusalsNameTheFileAndKeepTheMap) {
    SaveRoom("room.kdm");
    WriteFileBytes(scratch / "broken.kdm", "KDM \x01");
    WriteFileBytes(scratch / "notes.txt", "hello");
    // A damaged map is read only after the question, and refused with File >
    // Open's own message.
    const struct {
        const char* name;
        bool asks;
    } cases[] = {{"missing.kdm", false}, {"missing.wad", false}, {"notes.txt", false}, {"broken.kdm", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHeadlessShell();
        RunScript("load " + Path("room.kdm") + "\nthing 0 64 64\nanswer no\ndrop " + Path(c.name));
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        if (!c.asks) {
            EXPECT_NE(messages[0].find(c.name), std::string::npos) << messages[0];
        }
        EXPECT_EQ(Headless().questions.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(mapFilePath, Path("room.kdm"));
        EXPECT_EQ(numthings, 1) << "the map stays as it was";
    }
}

TEST_F(GivenFilesTest, AWadOffersItsLevels) {
    SaveRoom("part.kdm", "thing 1 64 64\n");
    mapSlot = 5;
    ASSERT_TRUE(BuildMap({}));
    fs::rename(scratch / "part.wad", scratch / "Levels.WAD");
    ResetMapState();
    Messages();

    RunScript("thing 0 10 10");
    QueueAnswer(Answer::kNo);
    QueueDialogAction([] {
        EXPECT_EQ(wadLevelChoice.names, std::vector<std::string>{"MAP05"});
        wadLevelChoice.chosen = 0;
        return true;
    });
    EXPECT_TRUE(OpenGivenFile(Path("Levels.WAD")));
    EXPECT_EQ(Headless().questions, std::vector<std::string>{kUnsavedQuestion});
    EXPECT_TRUE(Headless().fileDialogs.empty()) << "the WAD was given: no file dialog";
    EXPECT_EQ(Headless().dialogs, std::vector<std::string>{"wadlevel"});
    EXPECT_EQ(mapSlot, 5);
    EXPECT_EQ(numthings, 1);
    EXPECT_EQ(mapFilePath, "untitled.kdm");
}

TEST_F(GivenFilesTest, TheCommandLineOpensItsFirstFileAgainstTheWorkingDirectory) {
    SaveRoom("start.kdm");
    SaveRoom("second.kdm", "thing 0 64 64\n");
    ResetMapState();
    OpenStartArguments({});
    EXPECT_EQ(mapFilePath, "untitled.kdm");
    // Relative to the working directory, as Windows gives "Open with" names
    // in full but a typed command line need not.
    fs::create_directory(scratch / "sub");
    fs::current_path(scratch / "sub");
    OpenStartArguments({"../start.kdm", "../second.kdm"});
    EXPECT_EQ(numsectors, 1);
    EXPECT_EQ(numthings, 0);
    EXPECT_EQ(recentFiles.size(), 1u);
    EXPECT_NE(mapFilePath.find("start.kdm"), std::string::npos);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GivenFilesTest, NothingOpensWhileBusy) {
    SaveRoom("room.kdm");
    ResetMapState();
    frameBusy = 1;
    EXPECT_FALSE(OpenGivenFile(Path("room.kdm")));
    frameBusy = 0;
    EXPECT_EQ(numsectors, 0);
}

}  // namespace
