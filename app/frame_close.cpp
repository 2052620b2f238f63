// Closing the frame, also while long work runs.
#include "app/frame_close.h"

#include "app/command_handlers.h"
#include "app/commands.h"
#include "app/frame_state.h"
#include "app/resource.h"
#include "platform/shell.h"

bool buildRunning = false;

namespace {
bool exitRequested = false;
}  // namespace

void CloseFrame() {
    if (!frameBusy) {
        RunCommand(IDM_EXIT);
        return;
    }
    if (exitRequested) return;  // asked already; the exit is on its way
    const char* const question = buildRunning ? "ビルド中です。ビルドを中止して終了しますか？"
                                              : "ゲームの実行中です。ゲームが終了したら Keldra を終了しますか？";
    if (PlatformAsk(question, "Keldra", AskButtons::kYesNo) != Answer::kYes) return;
    exitRequested = true;
    if (buildRunning) cancelRequested = true;
}

void FinishRequestedExit() {
    if (!exitRequested || frameBusy) return;
    exitRequested = false;
    ExitCommand();
}
