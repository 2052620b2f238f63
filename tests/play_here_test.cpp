// Play from here: the facing the game gives, the built PWAD with player 1's
// start moved, and the command that plays it without touching the user's map.
#include "app/play_here.h"

#include <filesystem>

#include "app/commands.h"
#include "app/config.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "model/map.h"
#include "model/map_history.h"
#include "nodes/build.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "render/game_view.h"
#include "resources/map_lumps.h"
#include "resources/thing_types.h"
#include "resources/wad_file.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kTwoRooms =
    "sector 0 0  0 256  256 256  256 0\nsector 256 64  256 192  384 192  384 64\n"
    "thing 0 64 64\nthing 0 200 200\nthing 9 100 100";

// The things of the first level in the WAD's bytes, as "type x y angle" lines.
std::string ThingsOf(const std::string& wad) {
    WadFile file;
    std::string error;
    if (!ParseWad(wad, file, error)) return "not a WAD";
    const int lump = FindLump(file, "THINGS");
    if (lump < 0) return "no THINGS";
    std::string text;
    for (const ThingRecord& t : ReadRecords(LumpBytes(file, lump), ReadThingRecord)) {
        text += std::to_string(t.type) + " " + std::to_string(t.x) + " " + std::to_string(t.y) + " " +
                std::to_string(t.angle) + " " + std::to_string(t.flags) + "\n";
    }
    return text;
}

// A WAD of the given lumps, THINGS holding the records.
std::string WadWithThings(const std::vector<ThingRecord>& things) {
    return WadBytes("PWAD", {{"MAP01", ""},
                             {"THINGS", RecordsLump(things, AppendThingRecord)},
                             {"LINEDEFS", "lines"},
                             {"SIDEDEFS", "sides"}});
}

TEST(PlayHere, TheGameFacesTheNearestMultipleOf45Degrees) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},    {22, 0},    {23, 45},   {44, 45},  {67, 45},   {68, 90},
                                                 {90, 90},  {200, 180}, {337, 315}, {338, 0},  {359, 0},   {360, 0},
                                                 {405, 45}, {-45, 315}, {-1, 0},    {-720, 0}, {-200, 180}};
    for (const auto& [given, game] : cases) EXPECT_EQ(NearestGameAngle(given), game) << given;
}

TEST(PlayHere, TheLastPlayer1StartMovesOrOneIsAdded) {
    const ThingRecord imp{10, 20, 90, 3001, 7};
    const ThingRecord start1{-5, 6, 0, 1, 7};
    const ThingRecord start2{30, 40, 180, 2, 7};
    const ThingRecord laterStart1{50, 60, 270, 1, 4};
    struct Case {
        const char* what;
        std::vector<ThingRecord> things;
        std::string moved;
    };
    const Case cases[] = {
        {"one start", {imp, start1, start2}, "3001 10 20 90 7\n1 -100 2000 135 7\n2 30 40 180 7\n"},
        // The game puts the player at the last player 1 start; the first
        // stays as it is, as it does in the game.
        {"two starts",
         {start1, imp, laterStart1, start2},
         "1 -5 6 0 7\n3001 10 20 90 7\n1 -100 2000 135 4\n2 30 40 180 7\n"},
        {"no start", {imp, start2}, "3001 10 20 90 7\n2 30 40 180 7\n1 -100 2000 135 7\n"},
        {"no things", {}, "1 -100 2000 135 7\n"},
    };
    for (const Case& c : cases) {
        std::string wad = WadWithThings(c.things);
        ASSERT_TRUE(MovePlayerStart(wad, -100, 2000, 135)) << c.what;
        EXPECT_EQ(ThingsOf(wad), c.moved) << c.what;
        // Every other lump stays, in its place.
        WadFile file;
        std::string error;
        ASSERT_TRUE(ParseWad(wad, file, error));
        EXPECT_EQ(file.kind, "PWAD");
        ASSERT_EQ(file.lumps.size(), 4u);
        EXPECT_EQ(file.lumps[0].name, "MAP01");
        EXPECT_EQ(LumpBytes(file, 2), "lines");
        EXPECT_EQ(file.lumps[3].name, "SIDEDEFS");
        EXPECT_EQ(LumpBytes(file, 3), "sides");
    }
    std::string notAWad = "PWAD";
    EXPECT_FALSE(MovePlayerStart(notAWad, 0, 0, 0));
    EXPECT_EQ(notAWad, "PWAD");
    std::string noThings = WadBytes("PWAD", {{"MAP01", ""}, {"LINEDEFS", ""}});
    const std::string before = noThings;
    EXPECT_FALSE(MovePlayerStart(noThings, 0, 0, 0));
    EXPECT_EQ(noThings, before);
}

class PlayHereTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The temporary folder is the test's own, to see what is left there.
        previousTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", (scratch / "tmp").c_str(), 1);
        fs::create_directory(scratch / "tmp");
        gamefile = "C:\\Games\\doom2.exe";
        // What the game was given, read while it runs.
        SetProcessHook([this](const ProcessStart& start) {
            const std::string prefix = "doom2.exe -file ";
            const std::size_t end = start.commandLine.find(" -warp");
            played.push_back(start.commandLine);
            const std::string pwad = start.commandLine.substr(prefix.size(), end - prefix.size());
            givenPwad = pwad;
            givenThings = ThingsOf(ReadFileBytes(pwad));
        });
    }
    void TearDown() override {
        SetProcessHook(nullptr);
        if (previousTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", previousTmp.c_str(), 1);
        EditorTest::TearDown();
    }

    // What a play must leave as it was: the map, its state and its files.
    struct Untouched {
        int64_t state = MapStateNumber();
        bool modified = mapModified;
        bool canUndo = CanUndoMapChange();
        int32_t things = numthings;
        float startX = things ? ThingForNum(0)->x : 0;
        int32_t startAngle = things ? ThingForNum(0)->angle : 0;
        std::vector<std::string> files = FilesHere();
    };
    void ExpectUntouched(const Untouched& before) {
        EXPECT_EQ(MapStateNumber(), before.state);
        EXPECT_EQ(mapModified, before.modified);
        EXPECT_EQ(CanUndoMapChange(), before.canUndo);
        EXPECT_EQ(numthings, before.things);
        EXPECT_EQ(ThingForNum(0)->x, before.startX);
        EXPECT_EQ(ThingForNum(0)->angle, before.startAngle);
        EXPECT_EQ(FilesHere(), before.files);
        EXPECT_TRUE(fs::is_empty(scratch / "tmp")) << "the temporary PWAD is left";
    }

    std::string previousTmp;
    std::vector<std::string> played;
    std::string givenPwad, givenThings;
};

TEST_F(PlayHereTest, ThePlayerStartsAtTheMouseFacingAsTheStartDoes) {
    RunScript(kTwoRooms);
    RunScript("thing 0 32 32\ncommand selectnone");  // a second player 1 start: the game's
    ThingForNum(3)->angle = 180;
    mapSlot = 5;
    NoteMapChanged();  // as a dialog's OK would
    CommitMapChange();
    RunScript("save " + (scratch / "m.kdm").string());
    const Untouched before;
    RunScript("move 300 100\ncommand playhere");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(givenPwad, (scratch / "tmp" / "keldra-play.wad").string());
    EXPECT_EQ(played[0], "doom2.exe -file " + givenPwad + " -warp 5 -skill 3");
    // Things are numbered from the map's; the last player 1 start moved.
    EXPECT_EQ(givenThings, "1 64 64 90 7\n1 200 200 90 7\n3001 100 100 90 7\n1 300 100 180 7\n");
    ExpectUntouched(before);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Headless().questions.empty());

    // The map's own PWAD, when built, stays as it was.
    RunScript("command build");
    const std::string built = ReadFileBytes(scratch / "m.wad");
    const Untouched afterBuild;
    RunScript("move 10 250\ncommand playhere");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(ReadFileBytes(scratch / "m.wad"), built);
    ExpectUntouched(afterBuild);
}

TEST_F(PlayHereTest, TheCameraAndTheSkillReachTheGame) {
    RunScript("sector 0 0  0 256  256 256  256 0\nthing 9 100 100");  // no player start: not asked about
    playSkill = 5;
    const Untouched before;
    ViewCamera camera;
    camera.x = 120 << 16 | 0x9000;  // 120.56: 121
    camera.y = 40 << 16;
    camera.angle = 0x60000000u;  // 135 degrees
    ASSERT_TRUE(PlayFromCamera(camera));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], "doom2.exe -file " + givenPwad + " -warp 1 -skill 5");
    EXPECT_EQ(givenThings, "3001 100 100 90 7\n1 121 40 135 7\n");
    ExpectUntouched(before);
    EXPECT_TRUE(Headless().questions.empty());

    // The user's own -skill wins; a skill the file holds outside 1 to 5 is 3.
    playOtherOptions = "-fast -SKILL 2";
    ASSERT_TRUE(PlayFromHere(10, 10, 0));
    EXPECT_EQ(played[1], "doom2.exe -file " + givenPwad + " -warp 1 -fast -SKILL 2");
    playOtherOptions = kUndesignated;
    playSkill = 9;
    ASSERT_TRUE(PlayFromHere(10, 10, 0));
    EXPECT_EQ(played[2], "doom2.exe -file " + givenPwad + " -warp 1 -skill 3");
}

TEST_F(PlayHereTest, APlaceOutsideTheSectorsOrAMapThatCannotBeBuiltPlaysNothing) {
    RunScript(kTwoRooms);
    const Untouched before;
    EXPECT_FALSE(PlayFromHere(300, 300, 0));  // beside the second room
    EXPECT_FALSE(PlayFromHere(-1, 10, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "プレイヤー 1 のスタートを置く場所 (300, 300) がどのセクターの中でもありません。",
                              "プレイヤー 1 のスタートを置く場所 (-1, 10) がどのセクターの中でもありません。"}));
    ExpectUntouched(before);
    // A map the game would stop on, when the settings refuse such maps.
    checkRefusesErrors = 1;
    ThingForNum(2)->type = 9999;  // a type the game lacks
    ThingForNum(2)->typeIndex = kUnknownThingRow;
    const Untouched withErrors;
    EXPECT_FALSE(PlayFromHere(100, 200, 0));
    EXPECT_EQ(Messages().size(), 1u);
    checkRefusesErrors = 0;
    EXPECT_TRUE(played.empty());
    ExpectUntouched(withErrors);

    // Without a game executable, the question; No plays nothing.
    ThingForNum(2)->type = 3001;
    ThingForNum(2)->typeIndex = 9;
    gamefile = kUndesignated;
    RunScript("answer no");
    EXPECT_FALSE(PlayFromHere(100, 100, 0));
    EXPECT_EQ(Headless().questions.back(), "ゲームの実行ファイルが指定されていません。設定しますか？");
    EXPECT_TRUE(fs::is_empty(scratch / "tmp"));

    // Nothing starts while a build or a game runs.
    gamefile = "C:\\Games\\doom2.exe";
    frameBusy = true;
    EXPECT_FALSE(PlayFromHere(100, 100, 0));
    frameBusy = false;
    EXPECT_TRUE(played.empty());

    // The command applies to a map with sectors only.
    RunScript("clear");
    EXPECT_FALSE(RunCommand(IDM_PLAY_HERE));
    EXPECT_TRUE(played.empty());
}

}  // namespace
