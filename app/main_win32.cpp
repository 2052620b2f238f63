// Program entry of the Windows editor: the window between the steps of the
// start (app/editor_start.h), the message loop, the clean end.
#include <windows.h>
// The command line's split needs windows.h first.
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/check_window_win32.h"
#include "app/editor_start.h"
#include "app/frame_win32.h"
#include "platform/win32.h"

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
    StartEditor();
    HWND window = CreateFrameWindow(instance);
    if (!window) return 1;
    InstallCheckWindow(instance);
    ShowWindow(window, FrameShowCommand(showCommand));
    UpdateWindow(window);
    if (OpenStartingMap(StartArguments())) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (CheckWindowMessage(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EndEditor();
    return static_cast<int>(message.wParam);
}
