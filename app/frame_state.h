// What the frame keeps between commands: the one-shot notes of the status
// bar and whether long work is running; and what its timer does.
#pragma once

// Set by the save and build commands; the next status bar refresh shows
// " 保存しました" or " ビルドしました" once and clears them.
extern bool savedNote;
extern bool builtNote;

// True while a build or the play test runs and the window only pumps its
// messages: commands are refused, Esc asks the build to stop.
extern bool frameBusy;
extern bool cancelRequested;

// The frame's timer went off at nowSeconds: a backup is written when one is
// due (app/backups.h), but not while a build or the play test runs, nor
// during a drag, whose vertex may stand where the drop will refuse it. True
// when a backup was written.
bool FrameTimerTick(double nowSeconds);
