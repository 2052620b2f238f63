// The recent map files list.
#include "app/recent_files.h"

#include <algorithm>

#include "base/paths.h"
#include "base/utf8.h"

std::vector<std::string> recentFiles;

namespace {

// Windows compares file names after upper-casing them with the file
// system's table; these are its ranges for the scripts a path is likely to
// hold: ASCII, Latin-1, Greek, Cyrillic and the full-width Latin letters.
char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c == U'/' ? U'\\' : c;
}

// The next character of UTF-8 text at i, upper-cased; a byte that does not
// begin a sound sequence stands for itself, apart from every character.
char32_t NextFolded(const std::string& text, std::size_t& i) {
    char32_t c = 0;
    return NextUtf8(text, i, c) ? Upper(c) : 0x110000 + c;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The longest menu text before folders are left out: about half the width
// of a screen of the menu's font.
constexpr std::size_t kMaxMenuPath = 64;

}  // namespace

bool SameWindowsPath(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (NextFolded(a, i) != NextFolded(b, j)) return false;
    }
    return i == a.size() && j == b.size();
}

void RemoveRecentFile(std::vector<std::string>& list, const std::string& path) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& e) { return SameWindowsPath(e, path); }),
               list.end());
}

void AddRecentFile(std::vector<std::string>& list, const std::string& path) {
    if (path.empty()) return;
    RemoveRecentFile(list, path);
    list.insert(list.begin(), path);
    if (list.size() > static_cast<std::size_t>(kMaxRecentFiles)) list.resize(kMaxRecentFiles);
}

std::string AbsoluteMapPath(const std::string& path, const std::string& workingDirectory) {
    if (IsAbsolutePath(path) || workingDirectory.empty()) return path;
    if (IsSeparator(workingDirectory.back())) return workingDirectory + path;
    // The working directory's own separator (a POSIX one where the tests run).
    const char separator =
        workingDirectory.find('\\') == std::string::npos && workingDirectory.find('/') != std::string::npos ? '/'
                                                                                                            : '\\';
    return workingDirectory + separator + path;
}

std::string RecentMenuText(int index, const std::string& path) {
    std::string shown = path;
    if (shown.size() > kMaxMenuPath) {
        // Keep the root ("C:\" or "\\server\share\") and as many of the last
        // parts as fit; the file's own name always stays.
        std::size_t rootEnd = shown.find_first_of("\\/", shown.rfind(':') == 1 ? 2 : 0);
        if (shown.size() > 1 && IsSeparator(shown[0]) && IsSeparator(shown[1])) {
            rootEnd = shown.find_first_of("\\/", 2);
            if (rootEnd != std::string::npos) rootEnd = shown.find_first_of("\\/", rootEnd + 1);
        }
        const std::string root = rootEnd == std::string::npos ? std::string() : shown.substr(0, rootEnd + 1);
        std::size_t tail = shown.find_last_of("\\/");
        if (!root.empty() && tail != std::string::npos && tail >= root.size()) {
            // Move the cut one folder further left while the result fits.
            while (true) {
                if (tail == 0) break;
                const std::size_t before = shown.find_last_of("\\/", tail - 1);
                if (before == std::string::npos || before < root.size() ||
                    root.size() + 3 + (shown.size() - before) > kMaxMenuPath)
                    break;
                tail = before;
            }
            if (tail >= root.size()) shown = root + "..." + shown.substr(tail);
        }
    }
    std::string text(1, '&');
    text += std::to_string(index + 1);
    text += ' ';
    for (char c : shown) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}
