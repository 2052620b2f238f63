// The recent map files at the bottom of the File menu: the last maps opened
// or saved, newest first, kept in keldra.cfg as "recent1" to "recent8".
#pragma once

#include <string>
#include <vector>

constexpr int kMaxRecentFiles = 8;

// Absolute paths, newest first, at most kMaxRecentFiles.
extern std::vector<std::string> recentFiles;

// Whether two paths name the same file as Windows sees them: letters of
// either case and both slashes are alike.
bool SameWindowsPath(const std::string& a, const std::string& b);

// Puts path at the top of the list: an entry naming the same file goes, and
// the oldest falls off beyond kMaxRecentFiles.
void AddRecentFile(std::vector<std::string>& list, const std::string& path);
// Removes every entry naming the same file as path.
void RemoveRecentFile(std::vector<std::string>& list, const std::string& path);

// Path made absolute against the working directory (a map saved under its
// default name is "untitled.kdm" there).
std::string AbsoluteMapPath(const std::string& path, const std::string& workingDirectory);

// The menu item of entry index (0 is the newest): "&1 C:\maps\e1.kdm", with
// '&' doubled so that it shows, and the middle folders of a long path left
// out ("C:\...\maps\e1.kdm").
std::string RecentMenuText(int index, const std::string& path);
