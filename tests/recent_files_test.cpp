// The recent files: the list's rules, keldra.cfg, the menu texts, and
// choosing one as File > Open would open it.
#include "app/recent_files.h"

#include <filesystem>

#include "app/commands.h"
#include "app/config.h"
#include "app/resource.h"
#include "model/map.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "tests/test_support.h"
#include "tools/map_script.h"

namespace {

namespace fs = std::filesystem;

using List = std::vector<std::string>;

TEST(RecentFilesList, AddMovesToTopDedupesAndCaps) {
    const struct {
        const char* what;
        List before;
        const char* added;
        List after;
    } cases[] = {
        {"into an empty list", {}, "C:\\a.kdm", {"C:\\a.kdm"}},
        {"newest first", {"C:\\a.kdm"}, "C:\\b.kdm", {"C:\\b.kdm", "C:\\a.kdm"}},
        {"a known file moves to the top",
         {"C:\\a.kdm", "C:\\b.kdm", "C:\\c.kdm"},
         "C:\\c.kdm",
         {"C:\\c.kdm", "C:\\a.kdm", "C:\\b.kdm"}},
        {"case and slashes do not make another file; the new spelling stays",
         {"C:\\Maps\\A.kdm", "C:\\b.kdm"},
         "c:/maps/a.KDM",
         {"c:/maps/a.KDM", "C:\\b.kdm"}},
        {"the oldest falls off after eight",
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         "9",
         {"9", "1", "2", "3", "4", "5", "6", "7"}},
        {"the eighth moved up keeps all",
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         "8",
         {"8", "1", "2", "3", "4", "5", "6", "7"}},
        {"an empty path is no file", {"C:\\a.kdm"}, "", {"C:\\a.kdm"}},
        {"Japanese names are compared byte for byte",
         {"C:\\マップ\\a.kdm"},
         "C:\\マップ\\b.kdm",
         {"C:\\マップ\\b.kdm", "C:\\マップ\\a.kdm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        List list = c.before;
        AddRecentFile(list, c.added);
        EXPECT_EQ(list, c.after);
    }
    List list = {"C:\\a.kdm", "C:\\B.kdm", "C:\\c.kdm"};
    RemoveRecentFile(list, "c:\\b.KDM");
    EXPECT_EQ(list, (List{"C:\\a.kdm", "C:\\c.kdm"}));
    RemoveRecentFile(list, "C:\\other.kdm");
    EXPECT_EQ(list.size(), 2u);
}

// Two spellings of one file must not take two places in the list.
TEST(RecentFilesList, PathsCompareAsWindowsComparesThem) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Maps\\E1.KDM", "c:\\maps\\e1.kdm", true},
        {"C:/maps/e1.kdm", "C:\\maps\\e1.kdm", true},
        {"C:\\Café\\a.kdm", "C:\\CAFÉ\\a.kdm", true},
        {"C:\\Карты\\a.kdm", "C:\\КАРТЫ\\a.kdm", true},
        {"C:\\ｍａｐｓ\\a.kdm", "C:\\ＭＡＰＳ\\a.kdm", true},
        {"C:\\マップ\\a.kdm", "C:\\マップ\\a.kdm", true},
        {"C:\\マップ\\a.kdm", "C:\\まっぷ\\a.kdm", false},
        {"C:\\maps\\a.kdm", "C:\\maps\\a.kdm ", false},
        {"C:\\maps\\a.kdm", "C:\\maps\\b.kdm", false},
        {"C:\\Straße", "C:\\STRASSE", false},
        {"a\xE9"
         "b",
         "a\xC9"
         "b",
         false},  // not UTF-8: bytes compare as they are
        {"a\xE9"
         "b",
         "a\xE9"
         "b",
         true},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(SameWindowsPath(c.a, c.b), c.same);
        EXPECT_EQ(SameWindowsPath(c.b, c.a), c.same);
    }
}

TEST(RecentFilesList, MenuTexts) {
    EXPECT_EQ(RecentMenuText(0, "C:\\maps\\e1.kdm"), "&1 C:\\maps\\e1.kdm");
    EXPECT_EQ(RecentMenuText(7, "C:\\R&D\\a&b.kdm"), "&8 C:\\R&&D\\a&&b.kdm");
    const std::string deep = "C:\\Users\\someone\\Documents\\Doom projects\\megawad number two\\episode 3\\map27.kdm";
    const std::string text = RecentMenuText(2, deep);
    // As many of the last folders as fit in 64 characters.
    EXPECT_EQ(text, "&3 C:\\...\\Doom projects\\megawad number two\\episode 3\\map27.kdm");
    // 64 characters are shown whole, 65 are not.
    const std::string fits = "C:\\maps\\" + std::string(64 - 12, 'm') + ".kdm";
    EXPECT_EQ(RecentMenuText(0, fits), "&1 " + fits);
    EXPECT_EQ(RecentMenuText(0, "C:\\mapsx\\" + std::string(64 - 12, 'm') + ".kdm"),
              "&1 C:\\...\\" + std::string(64 - 12, 'm') + ".kdm");
    // A name too long by itself is shown whole, behind its root.
    const std::string name(80, 'x');
    EXPECT_EQ(RecentMenuText(0, "C:\\folder\\" + name + ".kdm"), "&1 C:\\...\\" + name + ".kdm");
    EXPECT_EQ(RecentMenuText(0, "\\\\server\\share\\a\\b\\c\\" + name), "&1 \\\\server\\share\\...\\" + name);
}

TEST(RecentFilesList, AbsolutePaths) {
    EXPECT_EQ(AbsoluteMapPath("untitled.kdm", "C:\\work"), "C:\\work\\untitled.kdm");
    EXPECT_EQ(AbsoluteMapPath("untitled.kdm", "C:\\"), "C:\\untitled.kdm");
    EXPECT_EQ(AbsoluteMapPath("m.kdm", "/home/me"), "/home/me/m.kdm");
    EXPECT_EQ(AbsoluteMapPath("D:\\m.kdm", "C:\\work"), "D:\\m.kdm");
    EXPECT_EQ(AbsoluteMapPath("\\\\server\\m.kdm", "C:\\work"), "\\\\server\\m.kdm");
}

class RecentFilesTest : public EditorTest {
protected:
    std::string Path(const char* name) { return (scratch / name).string(); }
};

TEST_F(RecentFilesTest, KeptInTheConfigInCodePage932) {
    const std::string japanese = "C:\\マップ 置き場\\部屋.kdm";
    recentFiles = {japanese, "C:\\b.kdm"};
    SaveConfig();
    const std::string file = ReadFileBytes("keldra.cfg");
    EXPECT_NE(
        file.find("recent1\t\tC:\\" + std::string("\x83}\x83\x62\x83v \x92u\x82\xab\x8f\xea\\\x95\x94\x89\xae.kdm\n")),
        std::string::npos)
        << file;
    EXPECT_NE(file.find("recent2\t\tC:\\b.kdm\nrecent3\t\tundesignated\n"), std::string::npos);
    // The keys that were there before keep their place at the top.
    EXPECT_EQ(file.rfind("gamefile\t\t", 0), 0u);

    recentFiles.clear();
    LoadConfig();
    EXPECT_EQ(recentFiles, (List{japanese, "C:\\b.kdm"}));

    // A file edited by hand: gaps, repeats and the order of the keys.
    WriteFileBytes("keldra.cfg",
                   "recent3\t\tC:\\c.kdm\nrecent1\t\tC:\\a.kdm\nrecent5\t\tc:\\A.KDM\nrecent8\t\tundesignated\n");
    LoadConfig();
    EXPECT_EQ(recentFiles, (List{"C:\\a.kdm", "C:\\c.kdm"}));
}

TEST_F(RecentFilesTest, OpeningAndSavingPutAMapOnTop) {
    RunScript("sector 0 0  0 128  128 128  128 0\nsave " + Path("a.kdm") + "\nsave " + Path("b.kdm"));
    EXPECT_TRUE(recentFiles.empty()) << "a script's own save is not the user's";
    RunScript("choose " + Path("c.kdm") + "\ncommand saveas");
    RunScript("choose " + Path("a.kdm") + "\ncommand open");
    RunScript("thing 0 64 64\ncommand save");
    EXPECT_EQ(recentFiles, (List{Path("a.kdm"), Path("c.kdm")}));
    // The default name is kept with its folder.
    RunScript("command clear");
    SetMapFileName("untitled.kdm");
    RunScript("answer no\ncommand save");
    EXPECT_EQ(recentFiles,
              (List{AbsoluteMapPath("untitled.kdm", PlatformCurrentDirectory()), Path("a.kdm"), Path("c.kdm")}));
}

TEST_F(RecentFilesTest, ChoosingOneIsFileOpenForIt) {
    RunScript("sector 0 0  0 128  128 128  128 0\nsave " + Path("one.kdm"));
    RunScript("thing 0 64 64\nsave " + Path("two.kdm"));
    recentFiles = {Path("one.kdm"), Path("two.kdm")};
    EXPECT_TRUE(CommandApplies(IDM_RECENT_1 + 1));
    EXPECT_FALSE(CommandApplies(IDM_RECENT_1 + 2));

    // Unsaved changes: the same question as Open; Cancel keeps everything.
    RunScript("thing 0 32 32");
    RunScript("answer cancel\nrecent 1");
    EXPECT_EQ(Headless().questions, std::vector<std::string>{"マップに保存していない変更があります。保存しますか？"});
    EXPECT_EQ(numthings, 2);
    EXPECT_EQ(mapFilePath, Path("two.kdm"));
    // No: the chosen map comes, and goes to the top.
    RunScript("answer no\nrecent 1");
    EXPECT_EQ(mapFilePath, Path("one.kdm"));
    EXPECT_EQ(numthings, 0);
    RunScript("recent 2");
    EXPECT_EQ(mapFilePath, Path("two.kdm"));
    EXPECT_EQ(recentFiles, (List{Path("two.kdm"), Path("one.kdm")}));
    EXPECT_TRUE(Headless().fileDialogs.empty());

    // A damaged file is refused as Open refuses it, and stays listed.
    WriteFileBytes(scratch / "one.kdm", "KDM broken");
    RunScript("recent 2");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(mapFilePath, Path("two.kdm"));
    EXPECT_EQ(recentFiles.size(), 2u);

    // A file that is gone is named, and leaves the list; nothing is asked.
    fs::remove(scratch / "one.kdm");
    Headless().questions.clear();
    RunScript("thing 0 32 32\nrecent 2");
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Path("one.kdm")), std::string::npos);
    EXPECT_EQ(recentFiles, List{Path("two.kdm")});
    EXPECT_TRUE(Headless().questions.empty());
    EXPECT_EQ(numthings, 2);

    std::string error;
    EXPECT_FALSE(RunMapScript("recent 9", error));
    EXPECT_FALSE(RunMapScript("recent 0", error));
}

}  // namespace
