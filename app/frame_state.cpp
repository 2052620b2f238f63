// The frame's notes and busy flag, and its timer.
#include "app/frame_state.h"

#include "app/backups.h"
#include "view/map_input.h"

int32_t savedNote = 0;
int32_t builtNote = 0;
int32_t frameBusy = 0;
int32_t cancelRequested = 0;

bool FrameTimerTick(double nowSeconds) { return !frameBusy && !dragging && BackupIfDue(nowSeconds); }
