// Files given to the editor from outside: named on its command line (a
// double-click, "Open with", a file dropped on keldra.exe) or dropped on its
// window.
#pragma once

#include <string>
#include <vector>

enum class GivenFileAction {
    kOpenMap,         // a map file (.kdm): opened as File > Open opens it
    kChooseWadLevel,  // a WAD (.wad): its levels offered as WADからマップを読み込む offers them
    kRefuse,          // anything else
};

// What the file's name says to do with it; the extension's case does not count.
GivenFileAction ActionForGivenFile(const std::string& path);

// Does it, with the same questions and refusals as the menu's commands; a
// file of another kind is refused with a message naming it. Like a command,
// it is one step to undo and refreshes the status bar. False, and nothing
// done, while a build or the play test runs.
bool OpenGivenFile(const std::string& path);

// The file named on the command line at start (the arguments after the
// program's name), made absolute against the working directory; when
// several are given only the first is opened, as one map is edited at a time.
void OpenStartArguments(const std::vector<std::string>& arguments);
