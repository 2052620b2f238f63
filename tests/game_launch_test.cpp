// The play test's command line, folder and PWAD path.
#include "app/game_launch.h"

#include "app/config.h"
#include "base/report.h"
#include "model/map.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "tests/test_support.h"

namespace {

class GameLaunchTest : public EditorTest {};

TEST_F(GameLaunchTest, CommandLines) {
    const char* const unset = kUndesignated;
    const struct {
        const char* game;
        const char* pwad;
        int slot;
        int nomonsters, nomusic;
        const char* files;
        const char* others;
        const char* directory;
        const char* commandLine;
    } cases[] = {
        {"C:\\Games\\doom2.exe", "C:\\maps\\base.wad", 7, 0, 0, unset, unset, "C:\\Games",
         "doom2.exe -file C:\\maps\\base.wad -warp 7 -skill 3"},
        // Every option: the extra files right behind the PWAD, option texts split at blanks.
        {"C:\\Games\\doom2.exe", "C:\\maps\\base.wad", 32, 1, 1, "music.wad sky.wad", "-skill 4 -fast", "C:\\Games",
         "doom2.exe -file C:\\maps\\base.wad music.wad sky.wad -warp 32 -nomonsters -nomusic -skill 4 -fast"},
        {"C:\\Games\\doom2.exe", "C:\\maps\\base.wad", 1, 0, 0, "extra.wad", unset, "C:\\Games",
         "doom2.exe -file C:\\maps\\base.wad extra.wad -warp 1 -skill 3"},
        // Blanks in the executable's name or the PWAD path are quoted.
        {"C:\\Program Files\\Doom\\chocolate doom.exe", "C:\\My Maps\\ベース.wad", 2, 0, 0, unset, unset,
         "C:\\Program Files\\Doom", "\"chocolate doom.exe\" -file \"C:\\My Maps\\ベース.wad\" -warp 2 -skill 3"},
        {"C:\\doom2.exe", "D:\\a.wad", 1, 0, 0, unset, unset, "C:\\", "doom2.exe -file D:\\a.wad -warp 1 -skill 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        gamefile = c.game;
        pwadPath = c.pwad;
        mapSlot = c.slot;
        playNoMonsters = c.nomonsters;
        playNoMusic = c.nomusic;
        playExtraFiles = c.files;
        playOtherOptions = c.others;
        GameLaunch launch;
        ASSERT_TRUE(PlanGameLaunch("C:\\Editor", launch));
        EXPECT_EQ(launch.executable, c.game);
        EXPECT_EQ(launch.directory, c.directory);
        EXPECT_EQ(launch.commandLine, c.commandLine);
        EXPECT_EQ(launch.arguments[2], c.pwad);
        EXPECT_EQ(pwadPath, c.pwad);
    }
}

TEST_F(GameLaunchTest, TheSkillFollowsTheMapSlotUnlessTheUserGivesOne) {
    const struct {
        int32_t skill;
        const char* others;
        const char* commandLine;
    } cases[] = {
        {1, kUndesignated, "doom2.exe -file C:\\m.wad -warp 4 -skill 1"},
        {5, kUndesignated, "doom2.exe -file C:\\m.wad -warp 4 -skill 5"},
        // keldra.cfg keeps whatever number it was given: the game gets the default.
        {0, kUndesignated, "doom2.exe -file C:\\m.wad -warp 4 -skill 3"},
        {9, kUndesignated, "doom2.exe -file C:\\m.wad -warp 4 -skill 3"},
        {4, "-fast -skills", "doom2.exe -file C:\\m.wad -warp 4 -skill 4 -fast -skills"},
        // The game takes the first -skill, letter case ignored: the user's stays alone.
        {4, "-fast -SKILL 2", "doom2.exe -file C:\\m.wad -warp 4 -fast -SKILL 2"},
        {4, "\"-skill\" 1", "doom2.exe -file C:\\m.wad -warp 4 \"-skill\" 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        gamefile = "C:\\Games\\doom2.exe";
        pwadPath = "C:\\m.wad";
        mapSlot = 4;
        playSkill = c.skill;
        playOtherOptions = c.others;
        GameLaunch launch;
        ASSERT_TRUE(PlanGameLaunch("C:\\Editor", launch));
        EXPECT_EQ(launch.commandLine, c.commandLine);
    }
    // A PWAD given (a play from a chosen place) takes the map's place; the
    // map's PWAD path stays, untitled too.
    pwadPath = "untitled.wad";
    playSkill = 3;
    playOtherOptions = kUndesignated;
    GameLaunch launch;
    ASSERT_TRUE(PlanGameLaunch("C:\\Editor", launch, "D:\\Temp\\keldra-play.wad"));
    EXPECT_EQ(launch.commandLine, "doom2.exe -file D:\\Temp\\keldra-play.wad -warp 4 -skill 3");
    EXPECT_EQ(pwadPath, "untitled.wad");
}

TEST_F(GameLaunchTest, UntitledPwadIsFoundFromTheGamesFolder) {
    gamefile = "C:\\Games\\doom2.exe";
    GameLaunch launch;
    ASSERT_TRUE(PlanGameLaunch("C:\\エディタ\\my maps", launch));
    EXPECT_EQ(launch.commandLine, "doom2.exe -file \"C:\\エディタ\\my maps\\untitled.wad\" -warp 1 -skill 3");
    // For the rest of the run.
    EXPECT_EQ(pwadPath, "C:\\エディタ\\my maps\\untitled.wad");
    ASSERT_TRUE(PlanGameLaunch("C:\\Elsewhere", launch));
    EXPECT_EQ(launch.arguments[2], "C:\\エディタ\\my maps\\untitled.wad");

    // A relative PWAD path of a map opened by a relative name, and a drive root.
    pwadPath = "maps\\base.wad";
    ASSERT_TRUE(PlanGameLaunch("D:\\", launch));
    EXPECT_EQ(launch.arguments[2], "D:\\maps\\base.wad");
    EXPECT_EQ(pwadPath, "maps\\base.wad");
}

TEST_F(GameLaunchTest, AnExecutableWithoutAFolderIsNotStarted) {
    gamefile = "doom2.exe";
    GameLaunch launch;
    EXPECT_FALSE(PlanGameLaunch("C:\\Editor", launch));
}

// Wine's drives as this machine has them: Z: is the Unix root, C: the
// prefix's drive_c; Q: is not mapped.
std::string FakeUnixPath(const std::string& path) {
    std::string rest = path.size() > 2 ? path.substr(2) : "";
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    if (path.rfind("Z:", 0) == 0) return rest;
    if (path.rfind("C:", 0) == 0) return "/home/u/.wine/drive_c" + rest;
    return "";
}

TEST_F(GameLaunchTest, ALinuxGameGetsUnixPaths) {
    const char* const unset = kUndesignated;
    const struct {
        const char* pwad;
        const char* files;
        const char* others;
        const char* commandLine;
    } cases[] = {
        {"Z:\\tmp\\maps\\hall.wad", unset, unset, "chocolate-doom -file /tmp/maps/hall.wad -warp 3 -skill 3"},
        // Further files: relative ones from the game's folder; the map slot is no file.
        {"C:\\マップ\\my hall.wad", "music.wad C:\\x\\sky.wad /srv/a.wad", unset,
         "chocolate-doom -file \"/home/u/.wine/drive_c/マップ/my hall.wad\" /usr/games/music.wad "
         "/home/u/.wine/drive_c/x/sky.wad /srv/a.wad -warp 3 -skill 3"},
        // Files named by the other options, quoted as the user quoted them; numbers and "-" stay.
        {"Z:\\m.wad", unset,
         "-iwad \"C:\\My Games\\doom2.wad\" -skill 4 -statdump stats.txt -playdemo /tmp/d.lmp -deh a.deh "
         "\\x.deh -fast -statdump -",
         "chocolate-doom -file /m.wad -warp 3 -iwad \"/home/u/.wine/drive_c/My Games/doom2.wad\" -skill 4 "
         "-statdump /usr/games/stats.txt -playdemo /tmp/d.lmp -deh /usr/games/a.deh /x.deh -fast -statdump -"},
        // A path Wine has no Unix name for stays as written; a response file is a file.
        {"Q:\\m.wad", "Q:\\n.wad", "@args.txt -timedemo Q:\\d.lmp",
         "chocolate-doom -file Q:\\m.wad Q:\\n.wad -warp 3 -skill 3 "
         "@/usr/games/args.txt -timedemo Q:\\d.lmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        gamefile = "Z:\\usr\\games\\chocolate-doom";
        pwadPath = c.pwad;
        mapSlot = 3;
        playExtraFiles = c.files;
        playOtherOptions = c.others;
        GameLaunch launch;
        ASSERT_TRUE(PlanGameLaunch("C:\\Editor", launch));
        UseUnixPaths(launch, FakeUnixPath);
        EXPECT_EQ(launch.commandLine, c.commandLine);
        // The game starts in its folder, which Wine gives it as its Unix path.
        EXPECT_EQ(launch.directory, "Z:\\usr\\games");
        EXPECT_EQ(launch.executable, gamefile);
    }
}

TEST_F(GameLaunchTest, PlayGivesALinuxGameUnixPathsAndAWindowsGameItsOwn) {
    gamefile = "Z:\\usr\\games\\chocolate-doom";
    pwadPath = "Z:\\tmp\\hall.wad";
    mapSlot = 5;
    SetLinuxGame(FakeUnixPath);
    LaunchGame();
    SetLinuxGame(nullptr);
    LaunchGame();
    ASSERT_EQ(Headless().processes.size(), 2u);
    EXPECT_EQ(Headless().processes[0].commandLine, "chocolate-doom -file /tmp/hall.wad -warp 5 -skill 3");
    EXPECT_EQ(Headless().processes[1].commandLine, "chocolate-doom -file Z:\\tmp\\hall.wad -warp 5 -skill 3");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GameLaunchTest, FailureMessages) {
    const std::string game = "Z:\\usr\\games\\chocolate-doom";
    const std::string cp932Error = Utf8ToCp932("エラー: IWADが見つかりません");
    const struct {
        ProcessResult result;
        const char* expected;  // empty: nothing to say
    } cases[] = {
        {{false, false, 0, 0, ""}, "ゲームの実行ファイルを起動できません:\nZ:\\usr\\games\\chocolate-doom"},
        // Quick with an error: the game's last lines, line ends and blank lines tidied.
        {{true, true, 255, 0.4,
          "Z_Init: Init zone memory\r\n\r\nW_Init: Init WADfiles.\r\nIWAD file 'x.wad' not found!\r\n  \n"},
         "ゲームがエラーで終了しました (終了コード 255):\nZ:\\usr\\games\\chocolate-doom\n\n"
         "Z_Init: Init zone memory\nW_Init: Init WADfiles.\nIWAD file 'x.wad' not found!"},
        // A Windows crash code, nothing written; output in code page 932.
        {{true, true, 0xC0000005, 1.0, ""},
         "ゲームがエラーで終了しました (終了コード 0xC0000005):\nZ:\\usr\\games\\chocolate-doom"},
        {{true, true, 1, 2.0, cp932Error},
         "ゲームがエラーで終了しました (終了コード 1):\nZ:\\usr\\games\\chocolate-doom\n\n"
         "エラー: IWADが見つかりません"},
        // Played, or ended well, or its end unknown: nothing to say.
        {{true, true, 1, kGameQuickEndSeconds + 1, "quit"}, ""},
        {{true, true, 0, 0.1, "bye"}, ""},
        {{true, false, 0, 0, ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GameFailureMessage(game, c.result), c.expected);
    }
}

TEST_F(GameLaunchTest, ALongOutputKeepsItsLastLinesWithinTheBox) {
    const std::string game = "Z:\\usr\\games\\chocolate-doom";
    std::string output;
    for (int i = 0; i < 40; ++i) output += "line " + std::to_string(i) + " of the start-up\n";
    output += "R_Init: エラーです";
    const std::string message = GameFailureMessage(game, {true, true, 3, 0.5, output});
    EXPECT_LE(Utf8ToCp932(message).size(), kWarningTextLimit);
    EXPECT_EQ(CutToCp932Length(message, kWarningTextLimit), message);
    EXPECT_NE(message.find(game), std::string::npos);
    EXPECT_EQ(message.substr(message.size() - std::string("\nline 39 of the start-up\nR_Init: エラーです").size()),
              "\nline 39 of the start-up\nR_Init: エラーです");
    EXPECT_EQ(message.find("line 3 of"), std::string::npos);

    // One line longer than the box: its beginning.
    const std::string wide(400, 'x');
    const std::string cut = GameFailureMessage(game, {true, true, 3, 0.5, "first\n" + wide});
    EXPECT_EQ(Utf8ToCp932(cut).size(), kWarningTextLimit);
    EXPECT_EQ(cut.find("first"), std::string::npos);

    // Through the play command, as a warning.
    gamefile = game;
    SetProcessResult({true, true, 3, 0.5, "Error: bad lump"});
    LaunchGame();
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Error: bad lump"), std::string::npos);
}

}  // namespace
