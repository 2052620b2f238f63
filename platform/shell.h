// The frame's side of the seam: questions, file dialogs, the status bar, the
// game's process and the help viewer. The Windows side uses the main window;
// the headless side answers from queues that scripts and tests fill.
#pragma once

#include <string>

enum class Answer { kYes, kNo, kCancel };
enum class AskButtons { kYesNo, kYesNoCancel };

// Asks the UTF-8 question in a box owned by the main window, with the
// exclamation icon; returns the button pressed (closing the box is Cancel,
// or No when there is no Cancel button).
Answer PlatformAsk(const std::string& text, const std::string& caption, AskButtons buttons);

// The map file dialog ("*.kdm", default extension kdm, working directory
// left alone). False when cancelled; otherwise path holds the chosen file.
// The save dialog does not ask about replacing: the caller does.
bool PlatformChooseMapFile(bool save, std::string& path);

// The open dialog for a WAD file ("*.wad"). False when cancelled.
bool PlatformChooseWadFile(std::string& path);

// Sets the text of status bar part 0 to 3.
void PlatformSetStatusText(int part, const std::string& text);
// Shows a part's text in red (a limit passed), or in the usual colour.
void PlatformSetStatusAlarm(int part, bool alarm);

// How a process ended, as far as the system could tell.
struct ProcessResult {
    bool started = false;
    bool ended = false;  // exitCode and seconds hold
    long long exitCode = 0;
    double seconds = 0;  // from its start to its end
    std::string output;  // what it wrote on stdout and stderr, when captured
};

// Starts the executable with the whole command line (its first entry is the
// program's name) in the directory, and waits until it has ended; the window
// keeps painting meanwhile.
ProcessResult PlatformRunProcess(const std::string& executable, const std::string& commandLine,
                                 const std::string& directory);

// Whether the executable is a Linux program that Wine starts (an ELF file or
// a "#!" script); false on Windows.
bool PlatformIsLinuxProgram(const std::string& executable);
// Under Wine, the Unix path of a Windows path; empty on Windows and when the
// path has none.
std::string PlatformUnixPath(const std::string& path);

// The working directory as an absolute path.
std::string PlatformCurrentDirectory();

// Shows the help file's default topic; nothing happens when the viewer or
// the file is missing.
void PlatformShowHelp(const std::string& path);

// How a modal dialog ended.
enum class DialogEnd {
    kOk,
    kClosed,       // Cancel, the close box, or no template of that name
    kNoProcedure,  // a template that no procedure was registered for
};
// Runs the modal dialog of that resource name. A template without a
// procedure is not opened: the caller ends the program (RunDialog).
DialogEnd PlatformRunDialog(const char* name);

// Opens the grid menu under the tool bar's grid button.
void PlatformShowGridMenu();

// Destroys the main window, which ends the message loop.
void PlatformCloseMainWindow();

// Handles the input and painting that is waiting, then returns: long work
// calls it now and then so that the window stays alive.
void PlatformPumpMessages();
