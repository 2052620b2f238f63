// Where the frame window stands between runs: its normal rectangle and
// whether it was maximized, kept in keldra.cfg, and the rule that brings a
// rectangle no screen shows back onto the primary screen.
#pragma once

#include <cstdint>
#include <vector>

// Screen pixels; right and bottom lie just outside.
struct ScreenRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// "windowleft", "windowtop", "windowwidth", "windowheight" and
// "windowmaximized" in keldra.cfg; a width or height of 0 means none kept.
extern int32_t windowLeft;
extern int32_t windowTop;
extern int32_t windowWidth;
extern int32_t windowHeight;
extern int32_t windowMaximized;

// The smallest frame kept; a smaller one is taken as no placement.
constexpr int32_t kMinWindowWidth = 200;
constexpr int32_t kMinWindowHeight = 150;

// The frame's rectangle when none was kept: nearly maximized (12 pixels
// less each way than a maximized window), but inside the work area with 2
// pixels to spare on each side, so that the status bar is never below the
// screen's edge or under the task bar.
ScreenRect FirstWindowRect(const ScreenRect& workArea, int32_t maximizedWidth, int32_t maximizedHeight);

// Whether the frame opens maximized: it was at the last exit, its placement
// was kept, and the program was started to be shown plainly (not minimized
// or otherwise as whoever started it asked).
bool OpensMaximized(bool plainShow);

// The kept rectangle, or false when there is none worth using.
bool KeptWindowRect(ScreenRect& rect);
void KeepWindowPlacement(const ScreenRect& normal, bool maximized);

// How the frame stands when it closes, as Windows tells it.
struct ExitPlacement {
    ScreenRect normal;    // in workspace coordinates: from the primary work area's corner
    int32_t originX = 0;  // that corner on the screen
    int32_t originY = 0;
    bool maximized = false;          // shown maximized
    bool minimized = false;          // shown minimized
    bool restoresMaximized = false;  // minimized from maximized: a restore maximizes it
};
// Keeps it in screen coordinates; a frame minimized from maximized is kept
// as maximized, as it would come back.
void KeepExitPlacement(const ExitPlacement& exit);

// Where a window with the kept rectangle goes. It stays where it was when a
// screen's work area shows a piece of its top edge (where the title bar is)
// wide enough to grab; otherwise it moves onto the primary work area,
// shrunk to fit it when larger and shifted no further than needed.
ScreenRect PlaceOnScreen(const ScreenRect& kept, const std::vector<ScreenRect>& workAreas,
                         const ScreenRect& primaryWorkArea);
