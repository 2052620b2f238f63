// The editor's start: settings, a fresh debug log and the game's art before
// the window; after it, the recovery offer settled before the file given on
// the command line; and the clean end.
#include "app/editor_start.h"

#include <gtest/gtest.h>

#include "app/backups.h"
#include "app/config.h"
#include "model/map.h"
#include "model/map_file.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "resources/catalogue.h"
#include "tests/test_support.h"

namespace {

class EditorStartTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        EndBackups();
    }
    void TearDown() override {
        EndBackups();
        EditorTest::TearDown();
    }
};

TEST_F(EditorStartTest, SettingsTheGamesArtAndAFreshDebugLogComeFirst) {
    WriteFileBytes("keldra.cfg", "playoption1\t\t1\n");
    WriteFileBytes("debug.txt", "the last run's lines\n");
    WriteFileBytes(kStartIwad, ArtIwad({"STARTAN3"}, {"FLOOR4_8"}));
    StartEditor();
    EXPECT_EQ(playNoMonsters, 1);
    EXPECT_FALSE(FileExists("debug.txt"));
    EXPECT_EQ(FindTexture("STARTAN3"), 0);
    EXPECT_EQ(FindFlat("FLOOR4_8"), 0);
}

TEST_F(EditorStartTest, WithoutTheIwadTheEditorEndsSayingWhichFile) {
    WriteFileBytes("doom.wad", ArtIwad({"STARTAN3"}, {"FLOOR4_8"}));
    try {
        StartEditor();
        ADD_FAILURE() << "started without doom2.wad";
    } catch (const FatalExit& exit) {
        EXPECT_EQ(exit.text.rfind("doom2.wad ファイルの読み込みに失敗しました", 0), 0u) << exit.text;
    }
}

// Restored work is asked about like any unsaved change before the file
// given at start replaces it.
TEST_F(EditorStartTest, TheRecoveryIsSettledBeforeTheFileGivenAtStart) {
    RunScript("sector 0 0 0 128 128 128 128 0\nsave " + (scratch / "given.kdm").string());
    ResetMapState();
    SetMapFileName("rooms.kdm");
    RunScript("thing 1 64 64");
    BackupIfDue(0);
    ASSERT_TRUE(BackupIfDue(180));
    const std::string unsaved = EncodeMapFile();

    // The editor ended without a clean exit; it starts again untitled.
    ResetMapState();
    EXPECT_FALSE(OpenStartingMap({})) << "nothing to repaint before the offer was made";
    ASSERT_EQ(Headless().questions.size(), 1u);
    EXPECT_NE(Headless().questions[0].find("rooms.kdm.bak1"), std::string::npos);
    ResetHeadlessShell();

    WriteFileBytes(kRecoveryNote, "rooms.kdm\nrooms.kdm.bak1\n");
    ResetMapState();
    QueueAnswer(Answer::kYes);     // restore
    QueueAnswer(Answer::kCancel);  // keep it rather than open the given file
    EXPECT_TRUE(OpenStartingMap({(scratch / "given.kdm").string()}));
    ASSERT_EQ(Headless().questions.size(), 2u);
    EXPECT_NE(Headless().questions[0].find("rooms.kdm.bak1"), std::string::npos);
    EXPECT_EQ(Headless().questions[1].find("rooms.kdm.bak1"), std::string::npos);
    EXPECT_EQ(EncodeMapFile(), unsaved);
    EXPECT_EQ(mapModified, 1);
    EXPECT_EQ(numsectors, 0);
}

TEST_F(EditorStartTest, ACleanEndWritesTheSettingsAndRemovesTheBackups) {
    SetMapFileName("rooms.kdm");
    RunScript("thing 1 64 64");
    BackupIfDue(0);
    ASSERT_TRUE(BackupIfDue(180));
    playNoMusic = 1;
    EndEditor();
    EXPECT_FALSE(FileExists(kRecoveryNote));
    EXPECT_FALSE(FileExists("rooms.kdm.bak1"));
    EXPECT_NE(ReadFileBytes("keldra.cfg").find("playoption2\t\t1\n"), std::string::npos);
}

}  // namespace
