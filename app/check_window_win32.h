// The map check's findings window on Windows.
#pragma once

#include <windows.h>

// Lets the findings list (app/check_list.h) open and fill the window.
void InstallCheckWindow(HINSTANCE programInstance);
// The message loop's share: true when the message was the window's
// keyboard (Tab, Enter, Esc, a button's letter) and is handled; the
// frame's command keys pressed in it go to the frame.
bool CheckWindowMessage(MSG* message);
// The frame was activated: the window, which its owner must never cover,
// is put back above it (Wine without a window manager lets the frame's
// raise cover it).
void KeepCheckWindowAboveFrame();
