// Program entry of the Windows editor: start-up, the message loop, shutdown.
#include <windows.h>
// The command line's split needs windows.h first.
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/backups.h"
#include "app/config.h"
#include "app/frame_win32.h"
#include "app/given_files.h"
#include "app/map_events_app.h"
#include "app/status_text.h"
#include "app/title.h"
#include "base/report.h"
#include "model/map_history.h"
#include "platform/files.h"
#include "platform/win32.h"
#include "resources/catalogue.h"
#include "resources/images.h"

namespace {

// The arguments after the program's name, split as Windows programs split them.
std::vector<std::string> StartArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(words[i]));
    LocalFree(words);
    return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    LoadConfig();
    InstallEditorMapEvents();
    if (FileExists("debug.txt")) RemoveFile("debug.txt");
    if (!LoadIwadFile("doom2.wad")) FatalError("doom2.wad ファイルの読み込みに失敗しました");
    BuildPalettes();

    HWND window = CreateFrameWindow(instance);
    if (!window) return 1;
    ShowWindow(window, FrameShowCommand(showCommand));
    UpdateWindow(window);
    UpdateTitle();
    ResetMapHistory();
    if (OfferBackupRecovery()) {
        UpdateStatusBar();
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    // A map named on the command line comes after the recovery was settled:
    // restored work is asked about like any unsaved change.
    const std::vector<std::string> arguments = StartArguments();
    if (!arguments.empty()) {
        OpenStartArguments(arguments);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EndBackups();
    SaveConfig();
    return static_cast<int>(message.wParam);
}
