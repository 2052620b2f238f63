// keldra.cfg: the settings, their defaults and the reading quirks.
#include "app/config.h"

#include "platform/files.h"
#include "tests/test_support.h"

namespace {

// Empty fixture: all setup and teardown come from EditorTest, so each test here starts from
// whatever config globals and files that base leaves.
class ConfigTest : public EditorTest {};

// The exact bytes SaveConfig writes when every row holds its default: one key per line, two tabs,
// then the value. Text rows hold "undesignated", integers are 0 except playskill at 3, and the one
// real row, backupminutes, is printed with six decimals.
const char* const kDefaultFile =
    "gamefile\t\tundesignated\n"
    "playoption1\t\t0\n"
    "playoption2\t\t0\n"
    "playoption3\t\tundesignated\n"
    "playoption4\t\tundesignated\n"
    "playskill\t\t3\n"
    "buildoption1\t\t0\n"
    "buildoption2\t\t0\n"
    "backupminutes\t\t3.000000\n"
    "recent1\t\tundesignated\n"
    "recent2\t\tundesignated\n"
    "recent3\t\tundesignated\n"
    "recent4\t\tundesignated\n"
    "recent5\t\tundesignated\n"
    "recent6\t\tundesignated\n"
    "recent7\t\tundesignated\n"
    "recent8\t\tundesignated\n"
    "windowleft\t\t0\n"
    "windowtop\t\t0\n"
    "windowwidth\t\t0\n"
    "windowheight\t\t0\n"
    "windowmaximized\t\t0\n"
    "movethings\t\t0\n"
    "checkrefuse\t\t0\n";

// Two globals are set away from their defaults first, so the expectations prove LoadConfig reset
// them when no keldra.cfg was read, rather than leaving them as they were.
TEST_F(ConfigTest, MissingFileGivesDefaultsAndSavingWritesThem) {
    gamefile = "C:\\doom\\doom2.exe";
    playNoMonsters = 1;
    LoadConfig();
    EXPECT_EQ(gamefile, "undesignated");
    EXPECT_EQ(playNoMonsters, 0);
    EXPECT_EQ(playExtraFiles, "undesignated");
    EXPECT_EQ(buildWritesDebugLog, 0);
    SaveConfig();
    // A byte-for-byte comparison: any change to key order, separators or number formatting of any
    // row breaks this.
    EXPECT_EQ(ReadFileBytes("keldra.cfg"), kDefaultFile);
    EXPECT_TRUE(Messages().empty());
}

// Values sit at the edges of what a row holds: a non-ASCII path, a negative integer, doubled and
// trailing blanks inside a text value, and the largest int32.
TEST_F(ConfigTest, SettingsSurviveARoundTripInCodePage932) {
    gamefile = "C:\\ゲーム\\Doom II\\doom2.exe";
    playNoMonsters = 1;
    playNoMusic = -7;
    playExtraFiles = "extra.wad  music.wad ";
    playOtherOptions = "-skill 4 -warp 1";
    buildComputesPvs = 1;
    buildWritesDebugLog = 2147483647;
    SaveConfig();
    const std::string file = ReadFileBytes("keldra.cfg");
    // The Japanese folder name is stored as Shift-JIS bytes.
    EXPECT_NE(file.find("gamefile\t\tC:\\\x83Q\x81[\x83\x80\\Doom II\\doom2.exe\n"), std::string::npos);

    // Every row is reset first, so the expectations below can only pass on values LoadConfig read
    // back from the file.
    SetConfigDefaults(configRows, kNumConfigRows);
    LoadConfig();
    // The stored Shift-JIS bytes are converted back, so the value compares equal to the UTF-8
    // original.
    EXPECT_EQ(gamefile, "C:\\ゲーム\\Doom II\\doom2.exe");
    EXPECT_EQ(playNoMonsters, 1);
    EXPECT_EQ(playNoMusic, -7);
    EXPECT_EQ(playExtraFiles, "extra.wad  music.wad ");
    EXPECT_EQ(playOtherOptions, "-skill 4 -warp 1");
    EXPECT_EQ(buildComputesPvs, 1);
    // The largest int32 survives unchanged; saturation only applies to numbers beyond it.
    EXPECT_EQ(buildWritesDebugLog, 2147483647);
}

// Each case writes a whole file, loads it and checks three rows: gamefile (text), playoption1 read
// into playNoMonsters (integer) and playoption3 read into playExtraFiles (text). For example, in
// "gamefile\nplayoption1\t\t1\n" the key has no value on its line, so the reader takes the whole
// next line as gamefile's value; playoption1 is never read as a key and playNoMonsters stays 0.
TEST_F(ConfigTest, ReadingFollowsTheLineGrammar) {
    const struct {
        const char* what;
        const char* file;
        const char* gamefile;
        int32_t playNoMonsters;
        const char* playExtraFiles;
    } cases[] = {
        {"inner blanks kept", "gamefile\t\tC:\\Program Files\\doom2.exe\n", "C:\\Program Files\\doom2.exe", 0,
         "undesignated"},
        {"leading blanks dropped, trailing kept", "playoption3   \t  a.wad \n", "undesignated", 0, "a.wad "},
        {"key without value takes the next line", "gamefile\nplayoption1\t\t1\n", "playoption1\t\t1", 0,
         "undesignated"},
        {"later line wins", "playoption1\t\t1\nplayoption1\t\t0\n", "undesignated", 0, "undesignated"},
        {"not a number leaves the value", "playoption1\t\tyes\n", "undesignated", 0, "undesignated"},
        {"number prefix is read", "playoption1\t\t1abc\n", "undesignated", 1, "undesignated"},
        {"overflow saturates", "playoption1\t\t99999999999\n", "undesignated", 2147483647, "undesignated"},
        {"unknown keys ignored", "colour\t\tred\nplayoption1\t\t1\n", "undesignated", 1, "undesignated"},
        {"keys are case-sensitive", "GAMEFILE\t\tx.exe\n", "undesignated", 0, "undesignated"},
        {"CRLF line ends", "gamefile\t\tdoom2.exe\r\nplayoption1\t\t1\r\n", "doom2.exe", 1, "undesignated"},
        {"blank lines and no final line end", "\n\n  playoption1 1", "undesignated", 1, "undesignated"},
        {"key alone at the end", "playoption3\t\tx\ngamefile", "undesignated", 0, "x"},
        {"binary garbage", "\x01\x02\xff\xfe\t\t\x80\n\n\x00zz", "undesignated", 0, "undesignated"},
    };
    // LoadConfig starts from defaults on each pass: the case-sensitive case expects playNoMonsters
    // 0 right after a case whose file set it to 1.
    for (const auto& c : cases) {
        WriteFileBytes("keldra.cfg", c.file);
        LoadConfig();
        EXPECT_EQ(gamefile, c.gamefile) << c.what;
        EXPECT_EQ(playNoMonsters, c.playNoMonsters) << c.what;
        EXPECT_EQ(playExtraFiles, c.playExtraFiles) << c.what;
    }
    // None of the malformed inputs raises a message.
    EXPECT_TRUE(Messages().empty());
}

// playSkill keeps whatever number the file holds, even outside 1 to 5, while PlaySkill() gives 3
// for any value outside that range. A value that is not a number, such as "easy", leaves the
// default 3, and an empty file gives the defaults.
TEST_F(ConfigTest, TheSkillKeepsItsNumberAndPlaysItWhenTheGameHasIt) {
    const struct {
        const char* file;
        int32_t stored, played;
    } cases[] = {
        {"", 3, 3},
        {"playskill\t\t1\n", 1, 1},
        {"playskill\t\t5\n", 5, 5},
        {"playskill\t\t0\n", 0, 3},
        {"playskill\t\t6\n", 6, 3},
        {"playskill\t\t-4\n", -4, 3},
        {"playskill\t\teasy\n", 3, 3},
    };
    for (const auto& c : cases) {
        WriteFileBytes("keldra.cfg", c.file);
        LoadConfig();
        EXPECT_EQ(playSkill, c.stored) << c.file;
        EXPECT_EQ(PlaySkill(), c.played) << c.file;
        // Saving writes the stored number, not the played one: -4 is written as "playskill\t\t-4"
        // although 3 is what is played.
        SaveConfig();
        EXPECT_NE(ReadFileBytes("keldra.cfg").find("playskill\t\t" + std::to_string(c.stored) + "\n"),
                  std::string::npos);
    }
}

TEST_F(ConfigTest, OverlongValuesAreCutToTheirStorage) {
    // 300 bytes of Shift-JIS "ア" (2 bytes each) and one 'x': playExtraFiles keeps
    // 255 bytes at most and never half a character.
    std::string longValue;
    for (int i = 0; i < 150; ++i) longValue += "\x83\x41";
    WriteFileBytes("keldra.cfg", "playoption3\t\t" + longValue + "\ngamefile\t\t" + std::string(2000, 'g') + "\n");
    LoadConfig();
    // With 255 bytes of room, the cut would fall inside the 128th two-byte character, so only 254
    // bytes (127 characters) are kept. The comparison is in Shift-JIS bytes because the global
    // holds UTF-8.
    EXPECT_EQ(Utf8ToCp932(playExtraFiles), longValue.substr(0, 254));
    // Of the 2000 bytes, gamefile keeps 1023.
    EXPECT_EQ(gamefile, std::string(1023, 'g'));

    // An overlong key is read as a 63-byte key and the rest as its value.
    WriteFileBytes("keldra.cfg", std::string(63, 'k') + "playoption1\t\t1\n");
    // The 63 'k' bytes fill the key, so "playoption1" lands in the value of a key that matches no
    // row, and no row changes.
    LoadConfig();
    EXPECT_EQ(playNoMonsters, 0);
}

// A private three-row table, one row of each kind, with defaults 1.5, 3 and "none". FormatConfig
// prints them in table order once SetConfigDefaults has filled the variables.
TEST_F(ConfigTest, RealRowsUseSixDecimals) {
    float scale = 0;
    int32_t count = 0;
    std::string name;
    const ConfigRow rows[] = {
        {"scale", &scale, kConfigReal, nullptr, 0, 1.5f, 0},
        {"count", &count, kConfigInteger, nullptr, 3, 0, 0},
        {"name", &name, kConfigText, "none", 0, 0, 255},
    };
    SetConfigDefaults(rows, 3);
    EXPECT_EQ(FormatConfig(rows, 3), "scale\t\t1.500000\ncount\t\t3\nname\t\tnone\n");
    // Both numeric kinds accept a leading minus. -0.25 is exact in a float, so comparing for
    // equality is sound.
    ParseConfig("scale\t\t-0.25\ncount\t\t-12\n", rows, 3);
    EXPECT_EQ(scale, -0.25f);
    EXPECT_EQ(count, -12);
    // A real that is not a number leaves the variable alone. ParseConfig also does not reset
    // defaults: scale stays at -0.25 rather than going back to 1.5.
    ParseConfig("scale\t\tpi\n", rows, 3);
    EXPECT_EQ(scale, -0.25f);
}

// While diskFull lives, the save can hold only 16 bytes, far fewer than the full config needs. The
// test expects the earlier file to remain byte for byte, and no message.
TEST_F(ConfigTest, UnwritableFileKeepsTheOldOne) {
    WriteFileBytes("keldra.cfg", "playoption1\t\t1\n");
    const FileSizeLimit diskFull(16);
    SaveConfig();
    EXPECT_EQ(ReadFileBytes("keldra.cfg"), "playoption1\t\t1\n");
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
