// The play test's command line and the start of the game.
#include "app/game_launch.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "app/commands.h"
#include "app/config.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "base/paths.h"
#include "base/report.h"
#include "base/utf8.h"
#include "model/map.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace {

std::string InDirectory(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    return last == '\\' || last == '/' ? directory + name : directory + "\\" + name;
}

std::string Quoted(const std::string& entry) {
    return entry.find(' ') == std::string::npos ? entry : "\"" + entry + "\"";
}

// Splits an option text into the words a program gets from it, by the rules
// of Windows command lines: blanks part words, double quotes group them, a
// backslash escapes a quote (2n backslashes before a quote are n).
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            std::size_t n = 0;
            while (i < text.size() && text[i] == '\\') ++n, ++i;
            if (i < text.size() && text[i] == '"') {
                word.append(n / 2, '\\');
                if (n % 2 == 1)
                    word += '"';
                else
                    quoted = !quoted;
            } else {
                word.append(n, '\\');
                --i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Options of the engines whose next word names a file, and those followed by
// a list of files up to the next option.
bool TakesFile(std::string_view option) {
    for (const char* name : {"-iwad", "-playdemo", "-timedemo", "-fastdemo", "-record", "-statdump", "-config",
                             "-extraconfig", "-savedir", "-response"}) {
        if (option == name) return true;
    }
    return false;
}

bool TakesFiles(std::string_view option) {
    for (const char* name : {"-file", "-deh", "-bex", "-merge", "-nwtmerge", "-aa", "-af", "-as"}) {
        if (option == name) return true;
    }
    return false;
}

// Whether the user's own options give the skill: the game takes the first
// -skill (letter case ignored), which would then be ours.
bool NamesSkill(const std::string& options) {
    if (options == kUndesignated) return false;
    for (std::string word : SplitWords(options)) {
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word == "-skill") return true;
    }
    return false;
}

}  // namespace

bool PlanGameLaunch(const std::string& workingDirectory, GameLaunch& launch, const std::string& givenPwad) {
    const std::size_t cut = gamefile.find_last_of("\\/");
    if (cut == std::string::npos) return false;
    launch.executable = gamefile;
    launch.directory = gamefile.substr(0, cut);
    // "C:\doom2.exe" starts in "C:\", not in the drive's current folder.
    if (launch.directory.size() == 2 && launch.directory[1] == ':') launch.directory += '\\';
    if (givenPwad.empty() && pwadPath == "untitled.wad") pwadPath = InDirectory(workingDirectory, pwadPath);
    const std::string& path = givenPwad.empty() ? pwadPath : givenPwad;
    const std::string pwad = IsAbsolutePath(path) ? path : InDirectory(workingDirectory, path);

    auto& a = launch.arguments;
    a = {gamefile.substr(cut + 1), "-file", pwad};
    if (playExtraFiles != kUndesignated) a.push_back(playExtraFiles);
    a.push_back("-warp");
    a.push_back(std::to_string(mapSlot));
    if (!NamesSkill(playOtherOptions)) {
        a.push_back("-skill");
        a.push_back(std::to_string(PlaySkill()));
    }
    if (playNoMonsters) a.push_back("-nomonsters");
    if (playNoMusic) a.push_back("-nomusic");
    if (playOtherOptions != kUndesignated) a.push_back(playOtherOptions);

    launch.commandLine.clear();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i > 0) launch.commandLine += ' ';
        launch.commandLine += i == 0 || i == 2 ? Quoted(a[i]) : a[i];
    }
    return true;
}

void UseUnixPaths(GameLaunch& launch, const std::function<std::string(const std::string&)>& toUnix) {
    const std::string& folder = launch.directory;
    auto convert = [&](const std::string& path) {
        if (path.empty() || path[0] == '/') return path;  // already the game's own
        std::string full = path;
        if (path[0] == '\\' && path.rfind("\\\\", 0) != 0 && folder.size() >= 2 && folder[1] == ':')
            full = folder.substr(0, 2) + path;  // from the root of the game's drive
        else if (!IsAbsolutePath(path))
            full = InDirectory(folder, path);
        const std::string converted = toUnix(full);
        return converted.empty() ? path : converted;
    };
    auto& a = launch.arguments;
    std::vector<std::string> words(a.begin(), a.begin() + 3);
    words[2] = convert(words[2]);
    // The further files follow the PWAD behind -file.
    bool listing = true, single = false;
    for (std::size_t i = 3; i < a.size(); ++i) {
        for (std::string& word : SplitWords(a[i])) {
            if (word == "-") {
                single = false;  // standard output, for the options that take a file
            } else if (word[0] == '-') {
                listing = TakesFiles(word);
                single = TakesFile(word);
            } else if (single || listing) {
                word = convert(word);
                single = false;
            } else if (word[0] == '@') {
                const std::string file = convert(word.substr(1));  // a response file
                word.resize(1);
                word += file;
            }
            words.push_back(word);
        }
    }
    a = words;
    launch.commandLine.clear();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i > 0) launch.commandLine += ' ';
        launch.commandLine += Quoted(a[i]);
    }
}

namespace {

// The game's output as lines of UTF-8 text, blank lines and line ends left out.
std::vector<std::string> OutputLines(const std::string& output) {
    const std::string text = IsUtf8(output) ? output : Cp932ToUtf8(output);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (c == '\n') {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
            line += c;
        }
    }
    return lines;
}

}  // namespace

std::string GameFailureMessage(const std::string& game, const ProcessResult& result) {
    if (!result.started) return "ゲームの実行ファイルを起動できません:\n" + game;
    if (!result.ended || result.exitCode == 0 || result.seconds >= kGameQuickEndSeconds) return "";
    char code[32];
    if (result.exitCode >= 0 && result.exitCode <= 0xFFFF)
        std::snprintf(code, sizeof code, "%lld", result.exitCode);
    else
        std::snprintf(code, sizeof code, "0x%llX", static_cast<unsigned long long>(result.exitCode) & 0xFFFFFFFFull);
    const std::string head = std::string("ゲームがエラーで終了しました (終了コード ") + code + "):\n" + game;
    // The last lines, which say what went wrong, as many as the box holds.
    const std::vector<std::string> lines = OutputLines(result.output);
    std::size_t room =
        kWarningTextLimit > Utf8ToCp932(head).size() + 2 ? kWarningTextLimit - Utf8ToCp932(head).size() - 2 : 0;
    std::string tail;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::size_t size = Utf8ToCp932(*line).size() + (tail.empty() ? 0 : 1);
        if (size > room) {
            if (tail.empty()) tail = CutToCp932Length(*line, room);
            break;
        }
        tail = tail.empty() ? *line : *line + "\n" + tail;
        room -= size;
    }
    return tail.empty() ? head : head + "\n\n" + tail;
}

bool LaunchGame(const std::string& pwad) {
    if (gamefile == kUndesignated) {
        if (PlatformAsk("ゲームの実行ファイルが指定されていません。設定しますか？", "マップをプレイ",
                        AskButtons::kYesNo) != Answer::kYes)
            return false;
        RunCommand(IDM_GAME_EXECUTABLE);
        if (gamefile == kUndesignated) return false;
    }
    GameLaunch launch;
    ProcessResult result;
    if (PlanGameLaunch(PlatformCurrentDirectory(), launch, pwad)) {
        if (PlatformIsLinuxProgram(launch.executable)) UseUnixPaths(launch, PlatformUnixPath);
        LogDebug("LaunchGame: %s\n", launch.commandLine.c_str());
        frameBusy = true;
        result = PlatformRunProcess(launch.executable, launch.commandLine, launch.directory);
        frameBusy = false;
    }
    const std::string message = GameFailureMessage(gamefile, result);
    if (!message.empty()) ShowWarning("%s", message.c_str());
    return result.started;
}
