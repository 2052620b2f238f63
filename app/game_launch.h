// The play test: the game executable started on the built PWAD.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProcessResult;

struct GameLaunch {
    std::string executable;              // the game executable's full path
    std::string directory;               // its folder, where the game starts
    std::vector<std::string> arguments;  // file name, -file, PWAD, options, -warp, slot...
    std::string commandLine;             // the arguments joined by blanks
};

// Decides how the game is started from the settings, the PWAD path (or the
// PWAD given, a play from a chosen place) and the map slot; the skill
// setting goes behind -warp unless the other options name -skill
// themselves. The entries are joined with single blanks; the file name and
// the PWAD path are quoted when they hold a blank, while the option texts
// stay split at their blanks, since users put several options there. The
// PWAD path "untitled.wad" becomes, for the rest of the run, the editor's
// working directory followed by "\untitled.wad"; other relative PWAD paths
// are given to the game from the working directory too. False when the
// game executable's path names no folder.
bool PlanGameLaunch(const std::string& workingDirectory, GameLaunch& launch, const std::string& pwad = {});

// Gives a Linux game started through Wine paths it can read: the PWAD, the
// further files and the files the other options name (behind -iwad, -file,
// -deh, -playdemo, -statdump...) become their Unix paths. A relative path is
// taken from the game's folder first; a path that already begins with "/"
// stays, and so does one that toUnix gives no Unix path for (empty text).
// Options the user quoted are split as the game splits them.
void UseUnixPaths(GameLaunch& launch, const std::function<std::string(const std::string&)>& toUnix);

// A game that ended within this many seconds with a non-zero exit code
// failed to start its level.
constexpr double kGameQuickEndSeconds = 5.0;

// The warning for a game that could not start, or that ended at once with
// an error: names the game and gives the end of what it wrote (its stdout and
// stderr, code page 932 or UTF-8), as much as the box holds. Empty when the
// game ran.
std::string GameFailureMessage(const std::string& game, const ProcessResult& result);

// The last step of the play command: asks for the game executable when
// none is set, starts the game on the map's PWAD (or the PWAD given) and
// waits until it has ended. A game that cannot be started or fails at once
// is reported (GameFailureMessage). False when no game was started.
bool LaunchGame(const std::string& pwad = {});
