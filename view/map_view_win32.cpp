// The map view child window: its size and its painting (a frame drawn with
// OpenGL off the screen), and the mouse turned into calls of the input state machine.
#include "view/map_view_win32.h"

#include <vector>

#include "resources/images.h"
#include "view/image_bitmap_win32.h"
#include "view/map_input.h"
#include "view/renderer_win32.h"
#include "view/thing_menu_win32.h"
#include "view/view3d_mode.h"
#include "view/view_mouse.h"
#include "view/view_transform.h"

namespace {

const wchar_t* const kViewClass = L"KeldraMapView";
MapViewFrame frameOfView = {};

int32_t MouseX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int32_t MouseY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

void Redraw(HWND window, bool status) {
    InvalidateRect(window, nullptr, FALSE);
    if (status && frameOfView.changed) frameOfView.changed();
}

// No mouse input while long work (a build with its PVS pass) runs.
bool TakesInput() { return !frameOfView.takesInput || frameOfView.takesInput(); }

void OnMouseMove(HWND window, WPARAM keys, LPARAM lParam) {
    const int32_t x = MouseX(lParam), y = MouseY(lParam);
    if (GetCapture() == window && (keys & MK_MBUTTON)) {
        MiddleDragTo(x, y);
        Redraw(window, true);
        return;
    }
    const ViewRepaint repaint = MapMouseMove(x, y, keys & MK_LBUTTON);
    if (repaint != ViewRepaint::kNothing) Redraw(window, repaint == ViewRepaint::kViewAndStatus);
    if (repaint == ViewRepaint::kViewAndHover && frameOfView.hoverChanged) frameOfView.hoverChanged();
}

void OnRightButtonDown(HWND window, LPARAM lParam) {
    const int32_t x = MouseX(lParam), y = MouseY(lParam);
    if (!MapRightButtonDown(x, y)) {
        Redraw(window, true);
        return;
    }
    InvalidateRect(window, nullptr, FALSE);
    POINT at = {x, y};
    ClientToScreen(window, &at);
    TrackPopupMenu(ThingTypeMenu(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
}

// The 3D frame scaled into the view through GDI, in the game's palette,
// with black bars where the 4:3 picture leaves room.
void PaintView3d(HWND window, HDC target) {
    RECT client;
    GetClientRect(window, &client);
    const RenderedFrame& frame = View3dFrame();
    const PictureRect r = PictureRectInView(client.right, client.bottom, frame.width, frame.height);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {{0, 0, client.right, r.y},
                         {0, r.y + r.height, client.right, client.bottom},
                         {0, r.y, r.x, r.y + r.height},
                         {r.x + r.width, r.y, client.right, r.y + r.height}};
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(target, &bar, black);
    }
    if (r.width <= 0 || frame.pixels.empty()) return;
    const std::vector<uint8_t> header = PaletteBitmapInfo(frame.width, frame.height, basePalette);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(header.data());
    // The frame's width is a multiple of 4: its rows are DIB rows as they are.
    SetStretchBltMode(target, COLORONCOLOR);
    StretchDIBits(target, r.x, r.y, r.width, r.height, 0, 0, frame.width, frame.height, frame.pixels.data(), info,
                  DIB_RGB_COLORS, SRCCOPY);
}

// The mouse in 3D: a left click selects what the frame shows there, the
// right button held turns the camera with the mouse.
bool View3dMouse(HWND window, UINT message, WPARAM keys, LPARAM lParam) {
    const int32_t x = MouseX(lParam);
    switch (message) {
        case WM_LBUTTONDOWN: {
            RECT client;
            GetClientRect(window, &client);
            View3dClick(x, MouseY(lParam), client.right, client.bottom);
            Redraw(window, true);
            return true;
        }
        case WM_RBUTTONDOWN:
            view3d.turning = true;
            view3d.turnX = x;
            SetCapture(window);
            return true;
        case WM_RBUTTONUP:
            view3d.turning = false;
            if (GetCapture() == window) ReleaseCapture();
            return true;
        case WM_MOUSEMOVE: {
            // A release the view never heard of (the capture taken away) ends the turning.
            if (!(keys & MK_RBUTTON)) view3d.turning = false;
            if (view3d.turning) {
                MouseTurn(view3d.walker, x - view3d.turnX);
                view3d.turnX = x;
                Redraw(window, true);
                return true;
            }
            RECT client;
            GetClientRect(window, &client);
            if (View3dMouseMove(x, MouseY(lParam), client.right, client.bottom) && frameOfView.hoverChanged) {
                frameOfView.hoverChanged();
            }
            return true;
        }
        default:
            // The wheel, the middle button and the rest do nothing in 3D.
            return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
    }
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (view3d.active) {
        PaintView3d(window, paint.hdc);
        EndPaint(window, &paint);
        return;
    }
    if (ViewHasContext()) {
        DrawFrame(paint.hdc);
        EndPaint(window, &paint);
        return;
    }
    // Without OpenGL the view still shows its background.
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(paint.hdc, &paint.rcPaint, grey);
    DeleteObject(grey);
    EndPaint(window, &paint);
}

LRESULT CALLBACK MapViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool mouse = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_COMMAND;
    if (mouse && !TakesInput()) return 0;
    if (view3d.active && message != WM_COMMAND && View3dMouse(window, message, wParam, lParam)) return 0;
    switch (message) {
        case WM_CREATE:
            SetupView(window);
            return 0;
        case WM_SIZE:
            SetViewSize(LOWORD(lParam), HIWORD(lParam));
            ResizeView();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(window, wParam, lParam);
            return 0;
        case WM_LBUTTONDOWN:
            // Held while the button is: a drag or a box goes on beyond the view.
            SetCapture(window);
            MapLeftButtonDown(MouseX(lParam), MouseY(lParam), (wParam & MK_SHIFT) != 0);
            Redraw(window, true);
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window) ReleaseCapture();
            if (!MapLeftButtonUp()) return DefWindowProcW(window, message, wParam, lParam);
            // A refused vertex move is back where it began: show it at once.
            Redraw(window, true);
            return 0;
        case WM_RBUTTONDOWN:
            OnRightButtonDown(window, lParam);
            return 0;
        case WM_COMMAND:
            // Every command reaching the view is a row of the thing type menu.
            MapThingMenuChosen(LOWORD(wParam));
            Redraw(window, true);
            return 0;
        case WM_MBUTTONDOWN:
            MiddleButtonDown(MouseX(lParam), MouseY(lParam));
            SetCapture(window);
            return 0;
        case WM_MBUTTONUP:
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_MOUSEWHEEL: {
            // The frame has the focus and passes the wheel on; its position is on the screen.
            POINT at = {MouseX(lParam), MouseY(lParam)};
            ScreenToClient(window, &at);
            WheelZoom(at.x, at.y, GET_WHEEL_DELTA_WPARAM(wParam));
            Redraw(window, true);
            return 0;
        }
        // The frame window keeps the keyboard.
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_SETFOCUS:
            SetFocus(GetParent(window));
            return 0;
        case WM_DESTROY:
            TearDownView();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

HWND CreateMapView(HWND parent, HINSTANCE instance, int x, int y, int width, int height, MapViewFrame frame) {
    frameOfView = frame;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MapViewProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kViewClass;
    RegisterClassExW(&wc);
    return CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width,
                           height, parent, nullptr, instance, nullptr);
}
