// The map check's findings window on Windows.
#pragma once

#include <windows.h>

// Lets the findings list (app/check_list.h) open and fill the window.
void InstallCheckWindow(HINSTANCE programInstance);
// The message loop's share: true when the message was the window's
// keyboard (Tab, Enter, Esc, a button's letter) and is handled.
bool CheckWindowMessage(MSG* message);
