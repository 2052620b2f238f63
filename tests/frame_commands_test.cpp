// The frame's commands run as the menu runs them, with the questions and
// file dialogs answered from the headless platform's queues.
#include <filesystem>

#include "app/commands.h"
#include "app/config.h"
#include "app/frame_close.h"
#include "app/frame_keys.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "app/title.h"
#include "dialogs/sector_form.h"
#include "model/editing.h"
#include "model/map.h"
#include "model/map_history.h"
#include "model/selection.h"
#include "nodes/build.h"
#include "platform/headless.h"
#include "tests/test_support.h"
#include "tools/map_script.h"
#include "view/map_input.h"
#include "view/view_navigation.h"
#include "view/view_transform.h"

namespace {

namespace fs = std::filesystem;

const char* const kRoom = "sector 0 0  0 128  128 128  128 0";
// The room with its player start: a map the checker finds no error in, which
// builds without a question.
const char* const kPlayableRoom = "sector 0 0  0 128  128 128  128 0\nthing 0 64 64";
// Two rooms: a map the build takes without its one-convex-sector warning.
const char* const kTwoRooms =
    "sector 0 0  0 256  256 256  256 0\nsector 256 64  256 192  384 192  384 64\nthing 0 64 64";
const char* const kDefaultNameQuestion = "マップファイルの名前と保存場所がデフォルトのままです。変更しますか？";
const char* const kUnsavedQuestion = "マップに保存していない変更があります。保存しますか？";

class FrameCommandTest : public EditorTest {
protected:
    std::vector<std::string> Questions() {
        std::vector<std::string> q;
        q.swap(Headless().questions);
        return q;
    }
    std::string Path(const char* name) { return (scratch / name).string(); }
};

TEST_F(FrameCommandTest, FirstSaveAsksAboutTheDefaultNameOnce) {
    RunScript(kRoom);
    RunScript("answer no\ncommand save");
    EXPECT_EQ(Questions(), std::vector<std::string>{kDefaultNameQuestion});
    EXPECT_TRUE(fs::exists(scratch / "untitled.kdm"));
    EXPECT_EQ(Headless().statusTexts[0], " 保存しました");
    EXPECT_EQ(mapModified, 0);

    // The key that answered, or any key that does nothing, does not wipe the note.
    FrameKeyDown(FrameKey::kOther, false, false, 0, 0);
    FrameKeyUp(FrameKey::kOther);
    FrameKeyUp(FrameKey::kControl);
    FrameAltUp();
    EXPECT_EQ(Headless().statusTexts[0], " 保存しました");

    RunScript("thing 0 64 64\ncommand save");
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(mapModified, 0);

    // The clear map command starts the count again: the question returns.
    RunScript("command clear\ncommand save");
    EXPECT_EQ(Questions(), std::vector<std::string>{kDefaultNameQuestion});
    EXPECT_TRUE(Headless().fileDialogs.empty());
}

TEST_F(FrameCommandTest, YesToTheDefaultNameShowsTheSaveDialog) {
    RunScript(kRoom);
    RunScript("answer yes\nchoose cancel\ncommand save");
    EXPECT_FALSE(fs::exists(scratch / "untitled.kdm"));
    EXPECT_EQ(mapModified, 1);

    RunScript("answer yes\nchoose " + Path("room.kdm") + "\ncommand save");
    EXPECT_EQ(Headless().fileDialogs, (std::vector<std::string>{"save", "save"}));
    EXPECT_TRUE(fs::exists(scratch / "room.kdm"));
    EXPECT_EQ(pwadPath, Path("room.wad"));
    EXPECT_EQ(TitleText(), "Keldra - [room.kdm - MAP01]");
}

TEST_F(FrameCommandTest, SaveAsAsksBeforeReplacingAFile) {
    WriteFileBytes(scratch / "old.kdm", "kept");
    RunScript(kRoom);
    RunScript("choose " + Path("old.kdm") + "\nanswer no\ncommand saveas");
    EXPECT_EQ(Questions(), std::vector<std::string>{"old.kdm は既に存在します。\n置き換えますか？"});
    EXPECT_EQ(ReadFileBytes(scratch / "old.kdm"), "kept");
    EXPECT_EQ(mapFilePath, "untitled.kdm");

    RunScript("choose " + Path("old.kdm") + "\nanswer yes\ncommand saveas");
    EXPECT_EQ(ReadFileBytes(scratch / "old.kdm").substr(0, 4), "KDM ");
    EXPECT_EQ(mapFilePath, Path("old.kdm"));

    // A new name is not asked about.
    RunScript("choose " + Path("new.kdm") + "\ncommand saveas");
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(fs::exists(scratch / "new.kdm"));
}

// A read-only file is not replaced, as Windows refuses to: the save fails
// naming it, nothing is written and the map stays modified under its name.
TEST_F(FrameCommandTest, ReadOnlyMapFileIsNeverReplaced) {
    RunScript(kRoom);
    RunScript("save " + Path("locked.kdm"));
    const std::string locked = ReadFileBytes(scratch / "locked.kdm");
    fs::permissions(scratch / "locked.kdm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunScript("save " + Path("mine.kdm") + "\nthing 1 64 64");
    const std::string mine = ReadFileBytes(scratch / "mine.kdm");
    const auto expectRefused = [&](const char* what) {
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << what;
        EXPECT_NE(messages[0].find(Path("locked.kdm")), std::string::npos) << what << ": " << messages[0];
        EXPECT_EQ(ReadFileBytes(scratch / "locked.kdm"), locked) << what;
        EXPECT_EQ(mapModified, 1) << what;
        EXPECT_EQ(FilesHere(), (std::vector<std::string>{"locked.kdm", "mine.kdm"})) << what << ": a temporary left";
    };

    // Save as over it, after saying yes to replacing it: the map keeps its own name.
    RunScript("choose " + Path("locked.kdm") + "\nanswer yes\ncommand saveas");
    expectRefused("save as");
    EXPECT_EQ(mapFilePath, Path("mine.kdm"));
    EXPECT_EQ(pwadPath, Path("mine.wad"));
    EXPECT_EQ(ReadFileBytes(scratch / "mine.kdm"), mine);

    // The read-only file opened, changed and saved.
    RunScript("load " + Path("locked.kdm") + "\nthing 1 32 32\ncommand save");
    expectRefused("save");

    // Writable again: the save goes through.
    fs::permissions(scratch / "locked.kdm", fs::perms::owner_write, fs::perm_options::add);
    RunScript("command save");
    EXPECT_NE(ReadFileBytes(scratch / "locked.kdm"), locked);
    EXPECT_EQ(mapModified, 0);
}

// Every command that would drop the map asks first while it is modified.
TEST_F(FrameCommandTest, UnsavedChangesAreNeverThrownAwayWithoutAWord) {
    RunScript(kRoom);
    RunScript("save " + Path("other.kdm"));  // something to open
    const std::string base = Path("base.kdm");
    const struct {
        const char* command;
        bool (*happened)();
    } cases[] = {
        {"exit", [] { return Headless().closed; }},
        {"clear", [] { return numsectors == 0; }},
        {"open", [] { return mapFilePath.find("other.kdm") != std::string::npos; }},
        {"new", [] { return numsectors == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string chooseOther = "choose " + Path(std::string(c.command) == "open" ? "other.kdm" : "fresh.kdm");
        auto prepare = [&] {
            ResetHeadlessShell();
            RunScript(std::string("clear\n") + kRoom + "\nsave " + base + "\nthing 0 64 64");
            ASSERT_EQ(mapModified, 1);
        };

        // Cancel: back to the editor, nothing changed.
        prepare();
        RunScript("answer cancel\n" + chooseOther + "\ncommand " + c.command);
        EXPECT_EQ(Questions(), std::vector<std::string>{kUnsavedQuestion});
        EXPECT_FALSE(c.happened());
        EXPECT_EQ(numthings, 1);
        EXPECT_TRUE(Headless().fileDialogs.empty());

        // Yes: saved first, then done.
        prepare();
        RunScript("answer yes\n" + chooseOther + "\nanswer yes\ncommand " + c.command);
        EXPECT_TRUE(c.happened());
        RunScript("load " + base);
        EXPECT_EQ(numthings, 1);

        // No: done without saving.
        prepare();
        RunScript("answer no\n" + chooseOther + "\nanswer yes\ncommand " + c.command);
        EXPECT_TRUE(c.happened());
        RunScript("load " + base);
        EXPECT_EQ(numthings, 0);
        fs::remove(scratch / "fresh.kdm");
    }
}

TEST_F(FrameCommandTest, UnmodifiedMapGoesWithoutAQuestion) {
    RunScript("command exit");
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(Headless().closed);
}

TEST_F(FrameCommandTest, NewNamesTheNewMapAndOpensTheSlotDialog) {
    RunScript(kRoom);
    RunScript("save " + Path("before.kdm"));
    RunScript("choose cancel\ncommand new");
    EXPECT_EQ(numsectors, 1);
    EXPECT_EQ(mapFilePath, Path("before.kdm"));
    EXPECT_TRUE(Headless().dialogs.empty());

    RunScript("choose " + Path("after.kdm") + "\ncommand new");
    EXPECT_EQ(numsectors, 0);
    EXPECT_EQ(TitleText(), "Keldra - [after.kdm - MAP01]");
    EXPECT_TRUE(fs::exists(scratch / "after.kdm"));
    EXPECT_EQ(Headless().dialogs, std::vector<std::string>{"changemap"});
    RunScript("load " + Path("before.kdm"));
    EXPECT_EQ(numsectors, 1);  // the old map was not written over the new name
}

TEST_F(FrameCommandTest, BuildSavesFirstAndSaysSo) {
    RunScript(kPlayableRoom);
    RunScript("answer no\ncommand build");
    EXPECT_TRUE(fs::exists(scratch / "untitled.kdm"));
    EXPECT_TRUE(fs::exists(scratch / "untitled.wad"));
    EXPECT_EQ(Headless().statusTexts[0], " ビルドしました");

    // Cancelling the save dialog stops the build.
    fs::remove(scratch / "untitled.wad");
    RunScript("clear\n" + std::string(kPlayableRoom) + "\nanswer yes\nchoose cancel\ncommand build");
    EXPECT_FALSE(fs::exists(scratch / "untitled.wad"));
}

// A build replaces only what a build wrote, a PWAD of one level (of any
// slot). The game's IWAD is never replaced, even when the map is named like
// it; any other file only when the user says so.
TEST_F(FrameCommandTest, BuildReplacesOnlyAPwadOfOneLevel) {
    RunScript(kTwoRooms);
    RunScript("save " + Path("doom2.kdm"));
    const std::string wadPath = Path("doom2.wad");
    std::string fresh;
    BuildStats stats;
    ASSERT_TRUE(BuildPwad({}, fresh, stats));
    const std::string question = wadPath + " はこのマップをビルドした PWAD ではありません。\n置き換えますか？";
    const std::string iwadRefusal = "BuildMap: " + wadPath + " はゲームの IWAD なので置き換えません";
    enum Target { kReplaced, kAsked, kRefused };
    const struct {
        const char* what;
        bool present;
        std::string bytes;
        Target target;
    } cases[] = {
        {"no file yet", false, "", kReplaced},
        {"an earlier build", true, LevelPwad("MAP01", "xx"), kReplaced},
        {"an earlier build in another slot", true, LevelPwad("E2M3"), kReplaced},
        {"the game's IWAD", true, WadBytes("IWAD", {{"PLAYPAL", std::string(768, '\0')}, {"MAP01", ""}}), kRefused},
        {"the start of an IWAD", true, "IWAD", kRefused},
        {"two levels", true, WadBytes("PWAD", {{"MAP01", ""}, {"THINGS", ""}, {"MAP02", ""}, {"THINGS", ""}}), kAsked},
        {"a level and a lump of another kind", true,
         WadBytes("PWAD", {{"MAP01", ""}, {"THINGS", ""}, {"LINEDEFS", ""}, {"SNDCURVE", "x"}}), kAsked},
        {"level lumps without their marker", true, WadBytes("PWAD", {{"THINGS", ""}, {"LINEDEFS", ""}}), kAsked},
        {"no level", true, WadBytes("PWAD", {{"DEHACKED", "Patch File for DeHackEd"}}), kAsked},
        {"a PWAD cut short", true, LevelPwad("MAP01").substr(0, 40), kAsked},
        {"an empty PWAD", true, WadBytes("PWAD", {}), kAsked},
        {"an empty file", true, "", kAsked},
        {"a text file", true, "readme\n", kAsked},
    };
    for (const auto& c : cases) {
        const std::string& bytes = c.bytes;
        fs::remove(wadPath);
        if (c.present) WriteFileBytes(wadPath, bytes);
        ResetHeadlessShell();  // no answer left over from the case before
        Messages();
        if (c.target == kAsked) {
            RunScript("answer no\ncommand build");
            EXPECT_EQ(Questions(), std::vector<std::string>{question}) << c.what;
            EXPECT_EQ(ReadFileBytes(wadPath), bytes) << c.what;
            EXPECT_NE(Headless().statusTexts[0], " ビルドしました") << c.what;
            EXPECT_TRUE(Messages().empty()) << c.what;
            RunScript("answer yes\ncommand build");
            EXPECT_EQ(Questions(), std::vector<std::string>{question}) << c.what;
        } else {
            RunScript("answer yes\ncommand build");
            EXPECT_TRUE(Questions().empty()) << c.what;
        }
        if (c.target == kRefused) {
            const std::vector<std::string> messages = Messages();
            ASSERT_EQ(messages.size(), 1u) << c.what;
            EXPECT_EQ(messages[0].rfind(iwadRefusal, 0), 0u) << c.what << ": " << messages[0];
            EXPECT_EQ(ReadFileBytes(wadPath), bytes) << c.what;
            EXPECT_NE(Headless().statusTexts[0], " ビルドしました") << c.what;
        } else {
            EXPECT_TRUE(Messages().empty()) << c.what;
            EXPECT_EQ(ReadFileBytes(wadPath), fresh) << c.what << ": the PWAD's bytes are the build's";
            EXPECT_EQ(Headless().statusTexts[0], " ビルドしました") << c.what;
        }
    }

    // A folder by that name: asked about, and then it cannot be written.
    fs::remove(wadPath);
    fs::create_directory(wadPath);
    RunScript("answer yes\ncommand build");
    EXPECT_EQ(Questions(), std::vector<std::string>{question});
    EXPECT_EQ(Messages(), std::vector<std::string>{"BuildMap: " + wadPath + " に書き込めません"});
    EXPECT_TRUE(fs::is_directory(wadPath));

    // An earlier build made read-only is not replaced either.
    fs::remove(wadPath);
    WriteFileBytes(wadPath, LevelPwad("MAP01"));
    fs::permissions(wadPath, fs::perms::owner_read);
    RunScript("command build");
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"BuildMap: " + wadPath + " に書き込めません"});
    EXPECT_EQ(ReadFileBytes(wadPath), LevelPwad("MAP01"));
}

TEST_F(FrameCommandTest, EscStopsThePvsPassAndKeepsTheOldPwad) {
    RunScript(kTwoRooms);
    RunScript("save " + Path("pvs.kdm") + "\ncommand build");
    const std::string old = ReadFileBytes(scratch / "pvs.wad");
    ASSERT_FALSE(old.empty());

    buildComputesPvs = 1;
    RunScript("thing 0 64 64");
    std::string shown;
    bool refused = false;
    SetPumpHook([&] {
        shown = Headless().statusTexts[0];
        // While the pass runs, commands and edits are refused.
        refused = !RunCommand(IDM_SAVE) && !CommandApplies(IDM_EXIT);
        FrameKeyDown(FrameKey::kDelete, false, false, 0, 0);
        FrameKeyDown(FrameKey::kEscape, false, false, 0, 0);
    });
    RunScript("click 64 64\ncommand build");
    EXPECT_EQ(shown.rfind(" PVS 0%", 0), 0u) << shown;
    EXPECT_TRUE(refused);
    EXPECT_EQ(numsectors, 2);
    EXPECT_EQ(ReadFileBytes(scratch / "pvs.wad"), old);
    EXPECT_EQ(Messages().size(), 1u);  // the build says it stopped
    EXPECT_EQ(frameBusy, 0);

    // Without Esc the pass runs to its end.
    SetPumpHook(nullptr);
    RunScript("command build");
    EXPECT_NE(ReadFileBytes(scratch / "pvs.wad"), old);
    EXPECT_GT(Headless().pumps, 1);
}

// Closing the frame while a build runs asks whether to stop it and exit,
// then does what was asked; idle, it is the exit command.
TEST_F(FrameCommandTest, ClosingDuringABuildAsksAndDoesWhatWasAsked) {
    const char* const stopQuestion = "ビルド中です。ビルドを中止して終了しますか？";
    RunScript(kTwoRooms);
    RunScript("save " + Path("pvs.kdm") + "\ncommand build");
    buildComputesPvs = 1;
    Answer answer = Answer::kNo;
    int closes = 0;
    SetPumpHook([&] {
        if (closes++ > 0) return;
        QueueAnswer(answer);
        RunScript("close");
    });

    // No: the build runs to its end and the frame stays.
    RunScript("thing 0 64 64\ncommand build");
    EXPECT_EQ(Questions(), std::vector<std::string>{stopQuestion});
    EXPECT_FALSE(Headless().closed);
    const std::string built = ReadFileBytes(scratch / "pvs.wad");
    BuildStats stats;
    std::string fresh;
    ASSERT_TRUE(BuildPwad({}, fresh, stats));
    EXPECT_EQ(built, fresh);
    EXPECT_TRUE(Messages().empty());

    // Yes: the build stops, the PWAD stays the last one, and the frame closes.
    answer = Answer::kYes;
    closes = 0;
    RunScript("thing 0 32 32\ncommand build");
    EXPECT_EQ(Questions(), std::vector<std::string>{stopQuestion});
    EXPECT_EQ(ReadFileBytes(scratch / "pvs.wad"), built);
    EXPECT_TRUE(Headless().closed);
    EXPECT_EQ(frameBusy, 0);
    EXPECT_EQ(Messages().size(), 1u);  // the build says it stopped
    SetPumpHook(nullptr);

    // While the game of the play test runs, Yes exits once it has ended.
    Headless().closed = false;
    frameBusy = 1;  // as the play test sets it while it waits for the game
    RunScript("answer yes\nclose");
    EXPECT_EQ(Questions(), std::vector<std::string>{"ゲームの実行中です。ゲームが終了したら Keldra を終了しますか？"});
    EXPECT_FALSE(Headless().closed);
    frameBusy = 0;
    FinishRequestedExit();
    EXPECT_TRUE(Headless().closed);

    // Idle: the exit command, whose question about unsaved changes can go back.
    Headless().closed = false;
    RunScript("thing 0 16 16\nanswer cancel\nclose");
    EXPECT_EQ(Questions(), std::vector<std::string>{kUnsavedQuestion});
    EXPECT_FALSE(Headless().closed);
    RunScript("answer no\nclose");
    EXPECT_TRUE(Headless().closed);
}

TEST_F(FrameCommandTest, PlayStartsTheGameOnTheBuiltMap) {
    gamefile = "C:\\Games\\doom2.exe";
    RunScript(kTwoRooms);
    RunScript("slot 3\nanswer no\ncommand play");
    ASSERT_EQ(Headless().processes.size(), 1u);
    const ProcessStart& p = Headless().processes[0];
    EXPECT_EQ(p.executable, "C:\\Games\\doom2.exe");
    EXPECT_EQ(p.directory, "C:\\Games");
    EXPECT_EQ(p.commandLine, "doom2.exe -file " + scratch.string() + "\\untitled.wad -warp 3 -skill 3");
    EXPECT_TRUE(fs::exists(scratch / "untitled.wad"));

    // A game that cannot be started is named in a warning.
    SetProcessStarts(false);
    RunScript("save " + Path("m.kdm") + "\ncommand play");
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("C:\\Games\\doom2.exe"), std::string::npos);
}

TEST_F(FrameCommandTest, PlayWithoutAGameAsksForOne) {
    RunScript(kTwoRooms);
    RunScript("save " + Path("m.kdm") + "\nanswer no\ncommand play");
    EXPECT_EQ(Questions(), std::vector<std::string>{"ゲームの実行ファイルが指定されていません。設定しますか？"});
    EXPECT_TRUE(Headless().dialogs.empty());
    EXPECT_TRUE(fs::exists(scratch / "m.wad"));

    RunScript("answer yes\ncommand play");
    EXPECT_EQ(Headless().dialogs, std::vector<std::string>{"locategame"});
    EXPECT_TRUE(Headless().processes.empty());  // still no game chosen
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FrameCommandTest, ViewCommandsAndKeys) {
    RunScript("command grid32");
    EXPECT_EQ(gridSize, 32);
    RunScript("command grid0\ncommand axes\ncommand gridmenu");
    EXPECT_EQ(gridSize, 0);
    EXPECT_EQ(showAxes, 1);
    EXPECT_EQ(Headless().gridMenus, 1);

    RunScript(kRoom);
    RunScript("click 64 64\ncommand pvstest");
    EXPECT_EQ(mapMode, MapMode::kPvsTest);
    EXPECT_EQ(selection.Single().kind, kObjectNone);
    // In the PVS test Alt and Ctrl do nothing; the selection stays (Alt+E
    // opens the Edit menu, whose commands act on it).
    for (const bool alt : {true, false}) {
        selection.Set({kObjectSector, sectors});
        if (alt)
            FrameAltDown(10, 10);
        else
            FrameKeyDown(FrameKey::kControl, false, false, 10, 10);
        EXPECT_EQ(mapMode, MapMode::kPvsTest);
        EXPECT_EQ(selection.Single().kind, kObjectSector);
    }
    FrameKeyUp(FrameKey::kControl);
    RunScript("command pvstest");
    EXPECT_EQ(mapMode, MapMode::kSelect);

    viewScale = 1;
    FrameKeyDown(FrameKey::kI, true, false, 0, 0);
    EXPECT_FLOAT_EQ(viewScale, 1.0201f);
    FrameKeyDown(FrameKey::kO, true, false, 0, 0);
    EXPECT_FLOAT_EQ(viewScale, 1.0201f * 0.9801f);
    FrameKeyDown(FrameKey::kR, false, false, 0, 0);
    FrameKeyDown(FrameKey::kUp, true, false, 0, 0);
    EXPECT_FLOAT_EQ(viewCentreY, 20);
    EXPECT_EQ(Headless().statusTexts[1], " Center: X 0 Y 20");

    // Enter with a sector selected asks for its dialog; F1 for help.
    RunScript("click 64 64");
    FrameKeyDown(FrameKey::kEnter, false, false, 0, 0);
    FrameKeyDown(FrameKey::kF1, false, false, 0, 0);
    EXPECT_EQ(Headless().dialogs, std::vector<std::string>{"secedit"});
    EXPECT_EQ(Headless().helpShown, std::vector<std::string>{"keldra.chm"});
    // Delete removes the selected sector; with nothing selected it does not apply.
    FrameKeyDown(FrameKey::kDelete, false, false, 0, 0);
    EXPECT_EQ(numsectors, 0);
    EXPECT_FALSE(CommandApplies(IDM_DELETE_SELECTION));
}

// Enter opens the dialog of the one kind selected, for every object of it;
// vertices have none, and mixed kinds open nothing.
TEST_F(FrameCommandTest, EnterOpensTheDialogOfTheOneKindSelected) {
    RunScript(kTwoRooms);  // thing 0, the player start
    RunScript("thing 1 64 64\nthing 1 300 128");
    ASSERT_EQ(numsectors, 2);
    ASSERT_EQ(numthings, 3);
    struct Case {
        std::vector<MapObject> objects;
        const char* dialog;  // nullptr: none
    } cases[] = {
        {{{kObjectSector, sectors}, {kObjectSector, sectors->next}}, "secedit"},
        {{{kObjectLinedef, linedefs}, {kObjectLinedef, linedefs->next}}, "lineedit"},
        {{{kObjectThing, things}, {kObjectThing, things->next}}, "thingedit"},
        {{{kObjectLinedef, linedefs}}, "lineedit"},
        {{{kObjectVertex, vertices}, {kObjectVertex, vertices->next}}, nullptr},
        {{{kObjectVertex, vertices}}, nullptr},
        {{{kObjectSector, sectors}, {kObjectLinedef, linedefs}}, nullptr},
        {{{kObjectThing, things}, {kObjectSector, sectors}}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        selection.Clear();
        for (const MapObject& object : c.objects) selection.Add(object);
        Headless().dialogs.clear();
        FrameKeyDown(FrameKey::kEnter, false, false, 0, 0);
        const std::vector<std::string> expected =
            c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{};
        EXPECT_EQ(Headless().dialogs, expected) << c.objects.size() << " " << (c.dialog ? c.dialog : "none");
        EXPECT_EQ(CommandApplies(IDM_EDIT_SELECTION), c.dialog != nullptr) << (c.dialog ? c.dialog : "none");
    }
}

// OK on several sectors writes each of them, and undo takes it all back in
// one step.
TEST_F(FrameCommandTest, TheDialogOnSeveralObjectsIsOneStepToUndo) {
    RunScript(kTwoRooms);
    sectors->light = 100;
    sectors->next->light = 200;
    NoteMapChanged();
    CommitMapChange();
    selection.Clear();
    selection.Add({kObjectSector, sectors});
    selection.Add({kObjectSector, sectors->next});
    QueueDialogAction([] {
        SectorForm form = LoadSectorForm(selection.Sectors());
        EXPECT_EQ(form.light, "");
        form.light = "40";
        return !ApplySectorForm(form, selection.Sectors()).has_value();
    });
    ASSERT_TRUE(RunCommand(IDM_EDIT_SELECTION));
    EXPECT_EQ(sectors->light, 40);
    EXPECT_EQ(sectors->next->light, 40);
    ASSERT_TRUE(RunCommand(IDM_UNDO));
    EXPECT_EQ(sectors->light, 100);
    EXPECT_EQ(sectors->next->light, 200);
}

// The grid menu marks the item whose command gives the grid shown.
TEST_F(FrameCommandTest, TheGridMenuMarksTheItemOfTheGrid) {
    for (const int32_t size : {0, 8, 16, 32, 64}) {
        gridSize = size == 16 ? 8 : 16;
        ASSERT_TRUE(RunCommand(GridCommandOf(size)));
        EXPECT_EQ(gridSize, size);
    }
    EXPECT_EQ(GridCommandOf(128), IDM_GRID_64);
    EXPECT_EQ(GridCommandOf(-8), IDM_GRID_64);
}

TEST_F(FrameCommandTest, FitViewShowsTheWholeMap) {
    SetViewSize(800, 600);
    RunScript("sector 0 0  0 100  1000 100  1000 0");
    FrameKeyDown(FrameKey::kA, false, false, 0, 0);
    EXPECT_FLOAT_EQ(viewScale, 0.72f);
    EXPECT_FLOAT_EQ(viewCentreX, 500);
    EXPECT_FLOAT_EQ(viewCentreY, 50);
}

// A template without a procedure would open a dialog whose OK writes
// nothing: the program ends instead, naming the template.
TEST_F(FrameCommandTest, ADialogWithoutAProcedureEndsTheProgramNamingIt) {
    QueueDialogAction([] { return true; });
    EXPECT_TRUE(RunDialog("changemap"));
    QueueDialogWithoutProcedure();
    try {
        RunDialog("changemap");
        ADD_FAILURE() << "the dialog ran";
    } catch (const FatalExit& exit) {
        EXPECT_EQ(exit.text.rfind("RunDialog: ", 0), 0u) << exit.text;
        EXPECT_NE(exit.text.find("changemap"), std::string::npos) << exit.text;
    }
    EXPECT_FALSE(RunDialog("changemap")) << "no action queued: cancelled";
}

TEST_F(FrameCommandTest, EveryCommandHasANumberAndANameOnce) {
    for (int i = 0; i < kNumCommands; ++i) {
        EXPECT_EQ(FindCommand(commands[i].id), &commands[i]);
        EXPECT_EQ(FindCommandByName(commands[i].name), &commands[i]);
    }
    std::string error;
    EXPECT_FALSE(RunMapScript("command nosuch", error));
    EXPECT_NE(error.find("nosuch"), std::string::npos);
}

}  // namespace
