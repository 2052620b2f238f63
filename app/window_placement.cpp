// The frame window's placement between runs.
#include "app/window_placement.h"

#include <algorithm>

int32_t windowLeft = 0;
int32_t windowTop = 0;
int32_t windowWidth = 0;
int32_t windowHeight = 0;
int32_t windowMaximized = 0;

namespace {

// The title bar's piece that must be on a screen: this wide, this tall.
constexpr int32_t kGrabWidth = 64;
constexpr int32_t kGrabHeight = 16;

bool ShowsTitleBar(const ScreenRect& window, const ScreenRect& area) {
    const int32_t left = std::max(window.left, area.left);
    const int32_t right = std::min(window.right, area.right);
    const int32_t top = std::max(window.top, area.top);
    const int32_t bottom = std::min(window.top + kGrabHeight, area.bottom);
    return right - left >= kGrabWidth && bottom - top >= kGrabHeight;
}

int32_t Clamp(int32_t start, int32_t length, int32_t areaStart, int32_t areaEnd) {
    return std::max(areaStart, std::min(start, areaEnd - length));
}

}  // namespace

ScreenRect FirstWindowRect(const ScreenRect& workArea, int32_t maximizedWidth, int32_t maximizedHeight) {
    const int32_t width = std::min(maximizedWidth - 12, workArea.Width() - 4);
    const int32_t height = std::min(maximizedHeight - 12, workArea.Height() - 4);
    return {workArea.left + 2, workArea.top + 2, workArea.left + 2 + width, workArea.top + 2 + height};
}

bool OpensMaximized(bool plainShow) {
    ScreenRect kept;
    return plainShow && windowMaximized && KeptWindowRect(kept);
}

bool KeptWindowRect(ScreenRect& rect) {
    if (windowWidth < kMinWindowWidth || windowHeight < kMinWindowHeight) return false;
    // Far outside any desktop: a damaged file, not a place.
    constexpr int32_t kFar = 1 << 24;
    if (windowLeft < -kFar || windowLeft > kFar || windowTop < -kFar || windowTop > kFar || windowWidth > kFar ||
        windowHeight > kFar)
        return false;
    rect = {windowLeft, windowTop, windowLeft + windowWidth, windowTop + windowHeight};
    return true;
}

void KeepWindowPlacement(const ScreenRect& normal, bool maximized) {
    windowLeft = normal.left;
    windowTop = normal.top;
    windowWidth = normal.Width();
    windowHeight = normal.Height();
    windowMaximized = maximized ? 1 : 0;
}

void KeepExitPlacement(const ExitPlacement& exit) {
    const ScreenRect& n = exit.normal;
    const ScreenRect normal = {n.left + exit.originX, n.top + exit.originY, n.right + exit.originX,
                               n.bottom + exit.originY};
    KeepWindowPlacement(normal, exit.maximized || (exit.minimized && exit.restoresMaximized));
}

ScreenRect PlaceOnScreen(const ScreenRect& kept, const std::vector<ScreenRect>& workAreas,
                         const ScreenRect& primaryWorkArea) {
    for (const ScreenRect& area : workAreas) {
        if (ShowsTitleBar(kept, area)) return kept;
    }
    const ScreenRect& area = primaryWorkArea;
    const int32_t width = std::min(kept.Width(), area.Width());
    const int32_t height = std::min(kept.Height(), area.Height());
    const int32_t left = Clamp(kept.left, width, area.left, area.right);
    const int32_t top = Clamp(kept.top, height, area.top, area.bottom);
    return {left, top, left + width, top + height};
}
