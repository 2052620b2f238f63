// The headless side of the message seam (command-line tool, tests): a
// message is printed on stderr, beginning with a prefix that says where it
// comes from.
#pragma once

#include <string>

// The text before each message; "Keldra: " until set. The command-line tool
// names the file it is working on here, so that every message names it.
void SetMessagePrefix(const std::string& prefix);

// The frame seam without a window (platform/shell.h). Questions take their
// answers from a queue (No when it is empty); file dialogs take their paths
// from a queue (cancelled when it is empty, or for an empty path).
#include <functional>
#include <vector>

#include "platform/shell.h"

void QueueAnswer(Answer answer);
void QueueChosenPath(const std::string& path);
// What the next PlatformRunDialog does in place of the user: the action runs
// and its result is the dialog's (true for OK). Without one, a dialog is
// recorded and cancelled.
void QueueDialogAction(std::function<bool()> action);
// The next PlatformRunDialog finds a template that no procedure was
// registered for, as a Windows build missing one would.
void QueueDialogWithoutProcedure();
// Whether PlatformRunProcess reports the game as started (true at first).
void SetProcessStarts(bool starts);
// What PlatformRunProcess reports from now on (a game that started and
// ended with 0 after a minute at first).
void SetProcessResult(const ProcessResult& result);
// Makes every game a Linux program under Wine whose paths toUnix converts;
// without it (and after a reset) games are Windows programs.
void SetLinuxGame(std::function<std::string(const std::string&)> toUnix);
// Called by every PlatformPumpMessages, as if input had arrived meanwhile.
void SetPumpHook(std::function<void()> hook);

struct ProcessStart {
    std::string executable;
    std::string commandLine;
    std::string directory;
};
// Called by every PlatformRunProcess while the game "runs", to look at what
// it was given.
void SetProcessHook(std::function<void(const ProcessStart&)> hook);

// What the frame seam was asked to show or do since the last reset.
struct HeadlessRecord {
    std::vector<std::string> questions;
    std::vector<std::string> fileDialogs;  // "open", "save" or "wad", in order
    std::string statusTexts[5];
    bool statusAlarms[5] = {};  // parts shown in red
    std::vector<ProcessStart> processes;
    std::vector<std::string> helpShown;
    std::vector<std::string> dialogs;
    int gridMenus = 0;
    int pumps = 0;
    bool closed = false;
};
HeadlessRecord& Headless();

// Empties the queues and the record, and the clipboard's memory.
void ResetHeadlessShell();
// Empties the clipboard's memory (platform/clipboard.h).
void ResetHeadlessClipboard();
