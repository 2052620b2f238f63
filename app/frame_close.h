// What closing the frame (its close box, Alt+F4) means: the exit command with
// its question about unsaved changes; while a build or the play test runs, a
// question first, and the exit once that work has ended.
#pragma once

// The frame's close request. Idle: the exit command. During a build: asks
// whether to stop the build and exit; Yes stops it (as Esc does) and the
// exit follows when the build has ended. During the play test: asks whether
// to exit when the game ends. No: the work goes on and the frame stays.
void CloseFrame();

// Called when a command has ended: carries out an exit asked for while it
// ran (the map was saved before the build, so nothing is asked again unless
// it changed).
void FinishRequestedExit();

// True while the build command runs (frameBusy is also set by the play test).
extern bool buildRunning;
