// Headless side of the frame seam: answers come from queues, everything
// shown is remembered for the tests and scripts that ask.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <utility>

#include "platform/headless.h"
#include "platform/shell.h"

namespace {
std::deque<Answer> answers;
std::deque<std::string> chosenPaths;  // empty text: the dialog is cancelled
std::deque<std::function<DialogEnd()>> dialogActions;
HeadlessRecord record;
ProcessResult processResult{true, true, 0, 60.0, ""};
std::function<std::string(const std::string&)> unixPaths;
std::function<void()> pumpHook;
std::function<void(const ProcessStart&)> processHook;
}  // namespace

void QueueAnswer(Answer answer) { answers.push_back(answer); }
void QueueChosenPath(const std::string& path) { chosenPaths.push_back(path); }
void QueueDialogAction(std::function<bool()> action) {
    dialogActions.push_back([action = std::move(action)] { return action() ? DialogEnd::kOk : DialogEnd::kClosed; });
}

void QueueDialogWithoutProcedure() {
    dialogActions.push_back([] { return DialogEnd::kNoProcedure; });
}
void SetProcessStarts(bool starts) { processResult.started = starts; }
void SetProcessResult(const ProcessResult& result) { processResult = result; }
void SetLinuxGame(std::function<std::string(const std::string&)> toUnix) { unixPaths = std::move(toUnix); }
void SetPumpHook(std::function<void()> hook) { pumpHook = std::move(hook); }
void SetProcessHook(std::function<void(const ProcessStart&)> hook) { processHook = std::move(hook); }

HeadlessRecord& Headless() { return record; }

void ResetHeadlessShell() {
    answers.clear();
    chosenPaths.clear();
    dialogActions.clear();
    record = HeadlessRecord{};
    processResult = ProcessResult{true, true, 0, 60.0, ""};
    unixPaths = nullptr;
    pumpHook = nullptr;
    processHook = nullptr;
    ResetHeadlessClipboard();
}

Answer PlatformAsk(const std::string& text, const std::string& caption, AskButtons buttons) {
    record.questions.push_back(text);
    Answer answer = Answer::kNo;  // nobody there to say yes
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    if (buttons == AskButtons::kYesNo && answer == Answer::kCancel) answer = Answer::kNo;
    return answer;
}

bool PlatformChooseMapFile(bool save, std::string& path) {
    record.fileDialogs.push_back(save ? "save" : "open");
    if (chosenPaths.empty()) return false;
    path = chosenPaths.front();
    chosenPaths.pop_front();
    return !path.empty();
}

bool PlatformChooseWadFile(std::string& path) {
    record.fileDialogs.push_back("wad");
    if (chosenPaths.empty()) return false;
    path = chosenPaths.front();
    chosenPaths.pop_front();
    return !path.empty();
}

void PlatformSetStatusText(int part, const std::string& text) {
    if (part >= 0 && part < 5) record.statusTexts[part] = text;
}

void PlatformSetStatusAlarm(int part, bool alarm) {
    if (part >= 0 && part < 5) record.statusAlarms[part] = alarm;
}

ProcessResult PlatformRunProcess(const std::string& executable, const std::string& commandLine,
                                 const std::string& directory) {
    record.processes.push_back({executable, commandLine, directory});
    if (processHook) processHook(record.processes.back());
    return processResult.started ? processResult : ProcessResult{};
}

bool PlatformIsLinuxProgram(const std::string&) { return unixPaths != nullptr; }

std::string PlatformUnixPath(const std::string& path) { return unixPaths ? unixPaths(path) : std::string(); }

std::string PlatformCurrentDirectory() { return std::filesystem::current_path().string(); }

void PlatformShowHelp(const std::string& path) { record.helpShown.push_back(path); }

DialogEnd PlatformRunDialog(const char* name) {
    record.dialogs.push_back(name);
    if (dialogActions.empty()) return DialogEnd::kClosed;
    const std::function<DialogEnd()> action = std::move(dialogActions.front());
    dialogActions.pop_front();
    return action();
}

void PlatformShowGridMenu() { record.gridMenus++; }

void PlatformCloseMainWindow() { record.closed = true; }

void PlatformPumpMessages() {
    record.pumps++;
    if (pumpHook) pumpHook();
}
