// The editor's start and its clean end, in their order, decided without the
// window: the Windows entry only makes the window between the two steps of
// the start and repaints it.
#pragma once

#include <string>
#include <vector>

// The game's data the editor reads at start, in the working directory.
extern const char* const kStartIwad;  // "doom2.wad"

// Before the window: the settings (keldra.cfg), the editor's answers to map
// events, a fresh debug log (the last run's goes), then the game's art and
// palettes; an IWAD that cannot be read is a fatal error.
void StartEditor();

// Once the window shows: the title, an empty history, the offer to restore
// the work of an editor that did not end cleanly, and only then the file
// named on the command line, so that restored work is asked about like any
// unsaved change. True when the window has to repaint (work restored or a
// file given).
bool OpenStartingMap(const std::vector<std::string>& arguments);

// A clean exit, after the window is gone: this run's backups go and the
// settings are written.
void EndEditor();
