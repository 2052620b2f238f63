// Automatic backups: when they are written and where, the three kept in
// turn, what a save and a clean exit leave, and the recovery offered at the
// next start.
#include "app/backups.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/commands.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "model/map.h"
#include "model/map_file.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "tests/test_support.h"
#include "view/map_input.h"

namespace {

class BackupsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        backupMinutes = 3;
        EndBackups();
    }
    void TearDown() override {
        EndBackups();
        EditorTest::TearDown();
    }
};

TEST_F(BackupsTest, WrittenEveryIntervalWhileModifiedThreeInTurn) {
    RunScript("sector 0 0 0 128 128 128 128 0");
    ASSERT_EQ(mapModified, 1);
    struct Tick {
        double at;
        bool written;
        int number;  // the backup written
    } ticks[] = {
        {1000, false, 0},  // modified from here on
        {1179, false, 0}, {1180, true, 1}, {1200, false, 0}, {1360, true, 2}, {1540, true, 3}, {1720, true, 1},
    };
    std::vector<std::string> newestFirst;
    for (const Tick& t : ticks) {
        EXPECT_EQ(BackupIfDue(t.at), t.written) << t.at;
        if (!t.written) continue;
        const std::string path = BackupPath("untitled.kdm", t.number);
        EXPECT_EQ(path, "untitled.kdm.bak" + std::to_string(t.number));
        EXPECT_EQ(ReadFileBytes(path), EncodeMapFile()) << t.at;
        // The note names the map file and its backups, newest first.
        std::erase(newestFirst, path);
        newestFirst.insert(newestFirst.begin(), path);
        std::string note = "untitled.kdm\n";
        for (const std::string& p : newestFirst) note += p + "\n";
        EXPECT_EQ(ReadFileBytes(kRecoveryNote), note) << t.at;
        RunScript("thing 1 " + std::to_string(static_cast<int>(t.at) % 100) + " 10");
    }
    EXPECT_FALSE(FileExists("untitled.kdm")) << "a backup never writes the map file";
    EXPECT_FALSE(FileExists(BackupPath("untitled.kdm", 4)));

    // Off, or nothing unsaved: nothing is written, and the wait starts again.
    backupMinutes = 0;
    EXPECT_FALSE(BackupIfDue(5000));
    backupMinutes = 3;
    mapModified = 0;
    EXPECT_FALSE(BackupIfDue(6000));
    mapModified = 1;
    EXPECT_FALSE(BackupIfDue(6001));
    EXPECT_FALSE(BackupIfDue(6180));
    EXPECT_TRUE(BackupIfDue(6181));
}

// The frame's timer leaves a due backup for later while a build or the play
// test runs and during a drag.
TEST_F(BackupsTest, TheFrameTimerWaitsForLongWorkAndDragsToEnd) {
    RunScript("sector 0 0 0 128 128 128 128 0");
    EXPECT_FALSE(FrameTimerTick(1000));
    frameBusy = 1;
    EXPECT_FALSE(FrameTimerTick(1180));
    frameBusy = 0;
    RunScript("down 128 128\nmove 140 140");
    ASSERT_EQ(dragging, 1);
    EXPECT_FALSE(FrameTimerTick(1181));
    RunScript("up\ntimer 1182");
    EXPECT_TRUE(FileExists(BackupPath("untitled.kdm", 1)));
}

TEST_F(BackupsTest, BesideTheMapFileAndGoneAfterASaveAndACleanExit) {
    std::filesystem::create_directory("maps");
    SetMapFileName("maps/rooms.kdm");
    ASSERT_TRUE(SaveMapFile());
    const std::string saved = ReadFileBytes("maps/rooms.kdm");
    RunScript("sector 0 0 0 128 128 128 128 0");
    BackupIfDue(0);
    ASSERT_TRUE(BackupIfDue(180));
    EXPECT_TRUE(FileExists("maps/rooms.kdm.bak1"));
    EXPECT_EQ(ReadFileBytes("maps/rooms.kdm"), saved);

    // A save makes the map file the truth: the note goes, the map file is the save's.
    ASSERT_TRUE(RunCommand(IDM_SAVE));
    EXPECT_FALSE(FileExists(kRecoveryNote));
    EXPECT_EQ(ReadFileBytes("maps/rooms.kdm"), EncodeMapFile());

    RunScript("thing 1 64 64");
    BackupIfDue(1000);
    ASSERT_TRUE(BackupIfDue(1180));
    EXPECT_TRUE(FileExists(kRecoveryNote));
    EndBackups();
    EXPECT_FALSE(FileExists(kRecoveryNote));
    EXPECT_FALSE(FileExists("maps/rooms.kdm.bak1"));
    EXPECT_FALSE(FileExists("maps/rooms.kdm.bak2"));
    EXPECT_TRUE(FileExists("maps/rooms.kdm")) << "the user's own file stays";
}

TEST_F(BackupsTest, RecoveryRestoresTheNewestBackupAsModifiedWorkWhenAsked) {
    SetMapFileName("rooms.kdm");
    ASSERT_TRUE(SaveMapFile());
    RunScript("sector 0 0 0 128 128 128 128 0\nthing 1 64 64");
    BackupIfDue(0);
    ASSERT_TRUE(BackupIfDue(180));
    const std::string unsaved = EncodeMapFile();

    for (const Answer answer : {Answer::kNo, Answer::kYes}) {
        // The editor ended without a clean exit; it starts again untitled.
        if (answer == Answer::kYes) WriteWholeFile(kRecoveryNote, "rooms.kdm\nrooms.kdm.bak1\n", false);
        ASSERT_TRUE(FileExists(kRecoveryNote));
        ResetMapState();
        QueueAnswer(answer);
        const bool restored = OfferBackupRecovery();
        ASSERT_EQ(Headless().questions.size(), 1u);
        EXPECT_NE(Headless().questions[0].find("rooms.kdm.bak1"), std::string::npos);
        if (answer == Answer::kNo) {
            EXPECT_FALSE(restored);
            EXPECT_EQ(numsectors, 0);
            EXPECT_EQ(mapFilePath, "untitled.kdm");
            EXPECT_FALSE(FileExists(kRecoveryNote)) << "asked once";
        } else {
            EXPECT_TRUE(restored);
            EXPECT_EQ(EncodeMapFile(), unsaved);
            EXPECT_EQ(mapFilePath, "rooms.kdm");
            EXPECT_EQ(mapModified, 1);
            EXPECT_NE(ReadFileBytes("rooms.kdm"), unsaved) << "the map file is left as the user saved it";
            // The crashed run's backups go with the next clean exit.
            EndBackups();
            EXPECT_FALSE(FileExists("rooms.kdm.bak1"));
            EXPECT_TRUE(FileExists("rooms.kdm"));
        }
    }

    // Nothing to offer: no note, or a note whose backup is gone.
    ResetMapState();
    EXPECT_FALSE(OfferBackupRecovery());
    WriteWholeFile(kRecoveryNote, "rooms.kdm\nmissing.bak1\n", false);
    EXPECT_FALSE(OfferBackupRecovery());
    EXPECT_TRUE(Headless().questions.empty());
}

// A backup holds a state not backed up yet: three intervals without a change
// leave the older backups as they were.
TEST_F(BackupsTest, NothingNewIsNotWrittenAgain) {
    RunScript("sector 0 0 0 128 128 128 128 0");
    BackupIfDue(0);
    ASSERT_TRUE(BackupIfDue(180));
    const std::string first = EncodeMapFile();
    for (const double at : {360.0, 540.0, 720.0, 900.0}) EXPECT_FALSE(BackupIfDue(at)) << at;
    EXPECT_FALSE(FileExists(BackupPath("untitled.kdm", 2)));
    // The interval has passed: the next change is written at the next call.
    RunScript("thing 1 64 64");
    EXPECT_TRUE(BackupIfDue(901));
    EXPECT_EQ(ReadFileBytes(BackupPath("untitled.kdm", 2)), EncodeMapFile());
    EXPECT_EQ(ReadFileBytes(BackupPath("untitled.kdm", 1)), first);
    EXPECT_FALSE(BackupIfDue(1081));
    // Saved, then changed back to the state of the last backup: that state is
    // unsaved work again, and the note went with the save.
    const std::string second = EncodeMapFile();
    ASSERT_TRUE(SaveMapFile());
    RunScript("thing 1 96 96");
    BackupIfDue(2000);
    ASSERT_TRUE(BackupIfDue(2180));
    EXPECT_TRUE(FileExists(kRecoveryNote));
}

// A map folder that refuses new files (here a file stands where the folder
// was): the editor says so once, naming the folder, and keeps the backups in
// its own folder, where the recovery finds them.
TEST_F(BackupsTest, AFolderThatRefusesFilesSendsThemToTheEditorsOwn) {
    WriteFileBytes("gone", "a file where the map's folder was");
    SetMapFileName("gone/rooms.kdm");
    RunScript("sector 0 0 0 128 128 128 128 0");
    BackupIfDue(0);
    ASSERT_TRUE(BackupIfDue(180));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("gone に"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find((scratch / "backups").string()), std::string::npos) << messages[0];
    EXPECT_EQ(ReadFileBytes("backups/rooms.kdm.bak1"), EncodeMapFile());
    EXPECT_EQ(ReadFileBytes(kRecoveryNote), "gone/rooms.kdm\nbackups/rooms.kdm.bak1\n");
    RunScript("thing 1 64 64");
    ASSERT_TRUE(BackupIfDue(360));
    EXPECT_TRUE(Messages().empty()) << "said once";
    EXPECT_EQ(ReadFileBytes("backups/rooms.kdm.bak2"), EncodeMapFile());

    const std::string unsaved = EncodeMapFile();
    ResetMapState();
    QueueAnswer(Answer::kYes);
    EXPECT_TRUE(OfferBackupRecovery());
    EXPECT_EQ(EncodeMapFile(), unsaved);
    EXPECT_EQ(mapFilePath, "gone/rooms.kdm");
    EndBackups();
    EXPECT_FALSE(FileExists("backups/rooms.kdm.bak1"));
    EXPECT_FALSE(FileExists("backups/rooms.kdm.bak2"));

    // Nowhere to write: said once as well, and nothing claims to be written.
    std::filesystem::remove_all("backups");
    WriteFileBytes("backups", "a file where the editor's folder would be");
    RunScript("thing 1 32 32");
    BackupIfDue(3000);
    EXPECT_FALSE(BackupIfDue(3180));
    RunScript("thing 1 16 16");
    EXPECT_FALSE(BackupIfDue(3360));
    const std::vector<std::string> nowhere = Messages();
    ASSERT_EQ(nowhere.size(), 1u);
    EXPECT_NE(nowhere[0].find("gone にも"), std::string::npos) << nowhere[0];
}

// A damaged newest backup gives way to the next newest, and the warning
// names the file that failed; when none can be read, each is named and the
// empty map stays.
TEST_F(BackupsTest, ADamagedBackupGivesWayToTheNextNewest) {
    SetMapFileName("rooms.kdm");
    ASSERT_TRUE(SaveMapFile());
    std::string states[3];
    for (int i = 0; i < 3; ++i) {
        RunScript("thing 1 " + std::to_string(10 + i * 10) + " 10");
        if (i == 0) BackupIfDue(0);  // modified from here on
        ASSERT_TRUE(BackupIfDue(180.0 * (i + 1)));
        states[i] = EncodeMapFile();
    }
    WriteFileBytes("rooms.kdm.bak3", states[2].substr(0, 50));  // cut short by the crash

    ResetMapState();
    QueueAnswer(Answer::kYes);
    EXPECT_TRUE(OfferBackupRecovery());
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("rooms.kdm.bak3"), std::string::npos) << messages[0];
    EXPECT_EQ(EncodeMapFile(), states[1]);
    EXPECT_EQ(mapFilePath, "rooms.kdm");
    EXPECT_EQ(mapModified, 1);
    // Another crash offers the restored backup first.
    EXPECT_EQ(ReadFileBytes(kRecoveryNote).rfind("rooms.kdm\nrooms.kdm.bak2\n", 0), 0u);

    WriteFileBytes("rooms.kdm.bak2", "KDM ");
    WriteFileBytes("rooms.kdm.bak1", "");
    ResetMapState();
    QueueAnswer(Answer::kYes);
    EXPECT_FALSE(OfferBackupRecovery());
    messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    for (const char* name : {"rooms.kdm.bak1", "rooms.kdm.bak2", "rooms.kdm.bak3"}) {
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [name](const std::string& m) { return m.find(name) != std::string::npos; }),
                  1)
            << name;
    }
    EXPECT_EQ(numthings, 0);
    EXPECT_EQ(mapFilePath, "untitled.kdm");
}

// Two editors started in one folder, each with an untitled map: neither
// writes, offers or removes the other's backups or note, and a note of an
// editor that is gone is offered at the next start.
TEST_F(BackupsTest, TwoEditorsInOneFolderKeepTheirOwn) {
    RunScript("sector 0 0 0 64 64 64 64 0");
    const std::string theirs = EncodeMapFile();
    ResetMapState();
    // The other editor, started first, runs and holds number 1.
    std::unique_ptr<FileLock> other = LockFile("keldra.lock");
    ASSERT_TRUE(other);
    WriteFileBytes("untitled.kdm.bak1", theirs);
    WriteFileBytes(kRecoveryNote, "untitled.kdm\nuntitled.kdm.bak1\n");

    EXPECT_FALSE(OfferBackupRecovery());
    EXPECT_TRUE(Headless().questions.empty());
    RunScript("sector 0 0 0 128 128 128 128 0");
    BackupIfDue(0);
    ASSERT_TRUE(BackupIfDue(180));
    EXPECT_EQ(BackupPath("untitled.kdm", 1), "untitled.kdm.2.bak1");
    EXPECT_EQ(ReadFileBytes("untitled.kdm.2.bak1"), EncodeMapFile());
    EXPECT_EQ(ReadFileBytes("keldra-2.recovery"), "untitled.kdm\nuntitled.kdm.2.bak1\n");
    EXPECT_EQ(ReadFileBytes("untitled.kdm.bak1"), theirs);
    EXPECT_EQ(ReadFileBytes(kRecoveryNote), "untitled.kdm\nuntitled.kdm.bak1\n");
    EndBackups();
    EXPECT_FALSE(FileExists("untitled.kdm.2.bak1"));
    EXPECT_FALSE(FileExists("keldra-2.recovery"));
    EXPECT_EQ(ReadFileBytes("untitled.kdm.bak1"), theirs);
    EXPECT_TRUE(FileExists(kRecoveryNote));

    // The other editor ends without a clean exit; the next start offers its work.
    other.reset();
    ResetMapState();
    QueueAnswer(Answer::kYes);
    EXPECT_TRUE(OfferBackupRecovery());
    ASSERT_EQ(Headless().questions.size(), 1u);
    EXPECT_NE(Headless().questions[0].find("untitled.kdm.bak1"), std::string::npos);
    EXPECT_EQ(EncodeMapFile(), theirs);
    EndBackups();

    // A note of a number above the one taken, left by an editor that is gone,
    // is offered too, and becomes the note of the editor that restored it.
    WriteFileBytes("untitled.kdm.3.bak2", theirs);
    WriteFileBytes("keldra-3.recovery", "untitled.kdm\nuntitled.kdm.3.bak2\n");
    ResetMapState();
    QueueAnswer(Answer::kYes);
    EXPECT_TRUE(OfferBackupRecovery());
    EXPECT_EQ(EncodeMapFile(), theirs);
    EXPECT_FALSE(FileExists("keldra-3.recovery"));
    EXPECT_EQ(ReadFileBytes(kRecoveryNote), "untitled.kdm\nuntitled.kdm.3.bak2\n");
}

}  // namespace
