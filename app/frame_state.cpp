// The frame's notes and busy flag, and its timer.
#include "app/frame_state.h"

#include "app/backups.h"
#include "view/map_input.h"

bool savedNote = false;
bool builtNote = false;
bool frameBusy = false;
bool cancelRequested = false;

bool FrameTimerTick(double nowSeconds) { return !frameBusy && !dragging && BackupIfDue(nowSeconds); }
