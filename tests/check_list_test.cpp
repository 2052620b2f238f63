// The findings list of the map check, run through the commands and script
// lines the window and its keys run: its rows, Show, Fix as one step to
// undo, findings hidden beside the map file, and the question a build of a
// map with errors asks first.
#include "app/check_list.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/config.h"
#include "app/resource.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/map_history.h"
#include "model/selection.h"
#include "platform/headless.h"
#include "tests/check_support.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"
#include "tools/map_script.h"
#include "view/view_transform.h"

namespace {

namespace fs = std::filesystem;

// Two rooms: a map the build takes without a warning of its own.
const char* const kTwoRooms = "sector 0 0  0 256  256 256  256 0\nsector 256 64  256 192  384 192  384 64";

// The findings a stand-in checker gives, whatever the map holds.
std::vector<Finding> givenFindings;
std::vector<Finding> GivenFindings(const CheckOptions&) { return givenFindings; }

class CheckListTest : public EditorTest {
protected:
    void TearDown() override {
        checkList = CheckList{};
        listChecker = CheckMap;
        checkRefusesErrors = 0;
        givenFindings.clear();
        EditorTest::TearDown();
    }
    // The rows as the window shows them: "# heading", or the severity, check
    // and object of a finding between tabs.
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const CheckListRow& r : CheckListRows())
            rows.push_back(r.heading ? "# " + r.text : r.severityText + "\t" + r.check + "\t" + r.object);
        return rows;
    }
    std::vector<std::string> Questions() {
        std::vector<std::string> q;
        q.swap(Headless().questions);
        return q;
    }
    // An edit made outside the commands, as one step to undo.
    static void Edited() {
        NoteMapChanged();
        CommitMapChange();
    }
};

TEST_F(CheckListTest, RowsAreGroupedUnderTheirSeverityAndTheFirstFindingIsChosen) {
    DrawCleanLevel();
    RunScript("key f8");
    EXPECT_TRUE(checkList.open);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(CheckListSummary(), "問題は見つかりませんでした");
    EXPECT_FALSE(CommandApplies(IDM_CHECK_SHOW));

    MakeVertex(600, 600);       // unused: a note
    MakeVertex(256.75f, 0.5f);  // where the game puts vertex 3 (256, 0): a warning, and unused
    Edited();
    RunScript("command checkagain");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# 警告 (1 件)", "警告\tduplicate-vertex\t頂点 5", "# 注意 (2 件)",
                                                "注意\tunused-vertex\t頂点 4", "注意\tunused-vertex\t頂点 5"}));
    EXPECT_EQ(CheckListSummary(), "3 件の問題が見つかりました");
    EXPECT_EQ(checkList.selected, 0);

    // Every severity in its order, whatever order the checker gives them in.
    givenFindings = {{"b", Severity::kNote, kObjectThing, 0, "n", false},
                     {"a", Severity::kError, kObjectSector, 1, "e", false},
                     {"c", Severity::kWarning, kObjectNone, 0, "w", false},
                     {"d", Severity::kError, kObjectLinedef, 7, "e", true}};
    listChecker = GivenFindings;
    RunScript("command checkagain");
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"# エラー (2 件)", "エラー\ta\tセクター 1", "エラー\td\tLinedef 7",
                                        "# 警告 (1 件)", "警告\tc\tマップ", "# 注意 (1 件)", "注意\tb\tThing 0"}));
    // A finding without a fix has no Fix.
    EXPECT_FALSE(CommandApplies(IDM_CHECK_FIX));
    RunScript("finding 2");
    EXPECT_TRUE(CommandApplies(IDM_CHECK_FIX));

    std::string error;
    EXPECT_FALSE(RunMapScript("finding 5", error));
    EXPECT_EQ(error, "line 1: the findings list has no finding 5");

    RunScript("command checkclose");
    EXPECT_FALSE(checkList.open);
    EXPECT_FALSE(CommandApplies(IDM_CHECK_SHOW));
    EXPECT_FALSE(CommandApplies(IDM_CHECK_AGAIN));
}

struct ShowCase {
    const char* what;
    Finding finding;
    int32_t kind;  // of the object selected after Show; none: the selection is empty
    float x, y;    // the view's centre after Show
};

TEST_F(CheckListTest, ShowSelectsTheObjectAndCentresTheViewOnIt) {
    DrawCleanLevel();  // the room (0, 0) to (256, 256), things 0 to 7 the starts
    MakeVertex(900, -300);
    RunScript("thing 0 40 200");  // thing 8
    const std::vector<ShowCase> cases = {
        {"a vertex", {"x", Severity::kNote, kObjectVertex, 4, "", false}, kObjectVertex, 900, -300},
        {"a linedef: its middle", {"x", Severity::kNote, kObjectLinedef, 0, "", false}, kObjectLinedef, 0, 128},
        {"a sector: the middle of its bounds",
         {"x", Severity::kNote, kObjectSector, 0, "", false},
         kObjectSector,
         128,
         128},
        {"a thing", {"x", Severity::kNote, kObjectThing, 8, "", false}, kObjectThing, 40, 200},
        {"the map: all of it fits", {"x", Severity::kNote, kObjectNone, 0, "", false}, kObjectNone, 450, -22},
        {"an object the map no longer has",
         {"x", Severity::kNote, kObjectVertex, 99, "", false},
         kObjectNone,
         450,
         -22},
    };
    listChecker = GivenFindings;
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.what);
        givenFindings = {c.finding};
        viewCentreX = viewCentreY = 5000;
        RunScript("command checkmap\nfinding 1\ncommand checkshow");
        EXPECT_EQ(selection.Count(), c.kind == kObjectNone ? 0 : 1);
        EXPECT_EQ(selection.OnlyKind(), c.kind);
        if (c.kind == kObjectVertex) {
            EXPECT_TRUE(selection.Contains(VertexForNum(c.finding.number)));
        }
        if (c.kind == kObjectSector) {
            EXPECT_TRUE(selection.Contains(SectorForNum(c.finding.number)));
        }
        EXPECT_NEAR(viewCentreX, c.x, 1.0f);
        EXPECT_NEAR(viewCentreY, c.y, 1.0f);
    }
}

TEST_F(CheckListTest, FixIsOneStepToUndoAndTheListIsCheckedAgain) {
    DrawCleanLevel();
    MakeVertex(256.75f, 0.5f);
    Edited();
    RunScript("command checkmap");
    ASSERT_EQ(Rows(), (std::vector<std::string>{"# 警告 (1 件)", "警告\tduplicate-vertex\t頂点 4", "# 注意 (1 件)",
                                                "注意\tunused-vertex\t頂点 4"}));
    RunScript("finding 1\ncommand checkfix");
    EXPECT_EQ(numvertices, 4);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(CheckMapInvariants(), "");
    EXPECT_TRUE(Messages().empty());

    // One undo brings the vertex back, and the open list finds it again.
    RunScript("command undo");
    EXPECT_EQ(numvertices, 5);
    EXPECT_EQ(Rows().size(), 4u);
    RunScript("command undo");
    EXPECT_EQ(numvertices, 4);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(CheckListTest, TheListIsCheckedAgainOnlyWhenTheMapChanged) {
    DrawCleanLevel();
    RunScript("command checkmap");
    EXPECT_TRUE(Rows().empty());
    // An edit in the view, then the list's window activated.
    MakeVertex(600, 600);
    Edited();
    RefreshCheckListIfMapChanged();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# 注意 (1 件)", "注意\tunused-vertex\t頂点 4"}));

    // Unchanged, the map is not checked again: the findings stay as they were.
    listChecker = GivenFindings;
    givenFindings = {{"x", Severity::kError, kObjectNone, 0, "", false}};
    RefreshCheckListIfMapChanged();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# 注意 (1 件)", "注意\tunused-vertex\t頂点 4"}));
    // Undo and redo, commands of their own, check the open list again.
    RunScript("command undo");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# エラー (1 件)", "エラー\tx\tマップ"}));
    listChecker = CheckMap;
    RunScript("command redo");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# 注意 (1 件)", "注意\tunused-vertex\t頂点 4"}));

    // A closed list is not checked.
    RunScript("command checkclose");
    MakeVertex(700, 700);
    Edited();
    RefreshCheckListIfMapChanged();
    EXPECT_EQ(checkList.findings.size(), 1u);
    RunScript("command checkmap");
    EXPECT_EQ(checkList.findings.size(), 2u);
}

TEST_F(CheckListTest, AFixThatNoLongerHoldsChangesNothingAndSaysSo) {
    DrawCleanLevel();
    Vertex* stray = MakeVertex(256.75f, 0.5f);
    Edited();
    RunScript("command checkmap\nfinding 1");
    stray->x = 400;  // moved away after the check
    Edited();
    RunScript("command checkfix");
    EXPECT_EQ(numvertices, 5);
    EXPECT_EQ(stray->x, 400);
    EXPECT_EQ(Messages(), std::vector<std::string>{"頂点 4 の問題はもうないか、自動では直せません"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# 注意 (1 件)", "注意\tunused-vertex\t頂点 4"}));
}

TEST_F(CheckListTest, HiddenFindingsAreKeptBesideTheMapFileByWhereTheirObjectLies) {
    DrawCleanLevel();
    MakeVertex(600, 600);
    MakeVertex(700, -50);
    RunScript("save " + (scratch / "level.kdm").string());
    RunScript("command checkmap\nfinding 2\ncommand checkhide");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# 注意 (1 件)", "注意\tunused-vertex\t頂点 4"}));
    EXPECT_EQ(CheckListSummary(), "1 件の問題が見つかりました (ほかに隠した問題 1 件)");
    EXPECT_EQ(ReadFileBytes(scratch / "level.kdm.hidden"), "unused-vertex\tvertex 700 -50\n");

    // Loaded again, and renumbered: vertex 5 becomes vertex 4 and stays hidden.
    RunScript("clear\nload " + (scratch / "level.kdm").string());
    RunScript("command checkagain");
    EXPECT_EQ(checkList.hiddenCount, 1);
    RemoveVertex(VertexAt(600, 600));
    Edited();
    RunScript("command checkagain");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(CheckListSummary(), "問題は見つかりませんでした (ほかに隠した問題 1 件)");

    // Saved under another name, the hidden findings go with the map.
    RunScript("save " + (scratch / "copy.kdm").string() + "\ncommand checkagain");
    EXPECT_EQ(ReadFileBytes(scratch / "copy.kdm.hidden"), "unused-vertex\tvertex 700 -50\n");

    RunScript("command checkunhide");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# 注意 (1 件)", "注意\tunused-vertex\t頂点 4"}));
    EXPECT_FALSE(fs::exists(scratch / "copy.kdm.hidden"));
    EXPECT_TRUE(fs::exists(scratch / "level.kdm.hidden"));  // the other map's stay
    EXPECT_FALSE(CommandApplies(IDM_CHECK_UNHIDE));
}

struct BuildCase {
    const char* what;
    std::vector<Finding> findings;
    const char* script;  // after the map is saved as m.kdm
    int32_t refuse;      // keldra.cfg "checkrefuse"
    bool asked;
    bool built;
    bool warned;
};

TEST_F(CheckListTest, BuildAndPlayOfAMapWithErrorsAskFirstOrRefuse) {
    const Finding error = {"test-error", Severity::kError, kObjectLinedef, 3, "ゲームが止まります", false};
    const Finding warning = {"test-warning", Severity::kWarning, kObjectNone, 0, "おかしく動きます", false};
    const std::vector<BuildCase> cases = {
        {"no errors: nothing asked", {warning}, "command build", 0, false, true, false},
        {"errors, No", {warning, error}, "answer no\ncommand build", 0, true, false, false},
        {"errors, Yes", {error}, "answer yes\ncommand build", 0, true, true, false},
        {"errors, F7, No", {error}, "answer no\nkey f7", 0, true, false, false},
        {"errors, play, No", {error}, "answer no\ncommand play", 0, true, false, false},
        {"errors, the setting refuses", {error}, "command build", 1, false, false, true},
        {"errors hidden from the list still ask",
         {error},
         "finding 1\ncommand checkhide\nanswer no\ncommand build",
         0,
         true,
         false,
         false},
    };
    listChecker = GivenFindings;
    gamefile = "C:\\Games\\doom2.exe";
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapState();
        ResetHeadlessShell();
        checkList = CheckList{};
        fs::remove(scratch / "m.wad");
        fs::remove(scratch / "m.kdm.hidden");
        givenFindings = c.findings;
        checkRefusesErrors = c.refuse;
        RunScript(std::string(kTwoRooms) + "\nsave " + (scratch / "m.kdm").string());
        if (std::string(c.script).rfind("finding", 0) == 0) RunScript("command checkmap");
        RunScript(c.script);
        const std::vector<std::string> questions = Questions();
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(questions[0].find("エラーが 1 件あります"), std::string::npos) << questions[0];
            EXPECT_NE(questions[0].find("Linedef 3: ゲームが止まります"), std::string::npos) << questions[0];
            EXPECT_NE(questions[0].find("それでもビルドしますか？"), std::string::npos) << questions[0];
        }
        EXPECT_EQ(fs::exists(scratch / "m.wad"), c.built);
        EXPECT_TRUE(Headless().processes.empty());
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(messages[0].find("ビルドしない設定です"), std::string::npos) << messages[0];
        }
        // The list shows what was found when there were errors.
        EXPECT_EQ(checkList.open, c.asked || c.warned);
    }
}

}  // namespace
