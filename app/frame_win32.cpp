// The frame window procedure: children, layout, keys and commands; every
// command goes through the portable command table.

#include <windows.h>
// The common controls and the shell's drop need windows.h first.
#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "app/backups.h"
#include "app/check_window_win32.h"
#include "app/commands.h"
#include "app/frame_close.h"
#include "app/frame_keys.h"
#include "app/frame_state.h"
#include "app/frame_win32.h"
#include "app/given_files.h"
#include "app/recent_files.h"
#include "app/resource.h"
#include "app/status_text.h"
#include "app/window_placement.h"
#include "model/editing.h"
#include "model/transform.h"
#include "platform/win32.h"
#include "view/map_input.h"
#include "view/map_view_win32.h"
#include "view/view3d_mode.h"
#include "view/view_navigation.h"

namespace {

const wchar_t* const kFrameClass = L"Keldra";
constexpr int kToolBarId = 100;
constexpr int kStatusBarId = 101;

HINSTANCE instance = nullptr;
HWND mapView = nullptr;
int toolBarHeight = 0;
int statusBarHeight = 0;

struct ToolButton {
    int image;  // -1: a separator
    int command;
    BYTE style;
};
const ToolButton kToolButtons[] = {
    {0, IDM_NEW, BTNS_BUTTON},
    {1, IDM_OPEN, BTNS_BUTTON},
    {2, IDM_SAVE, BTNS_BUTTON},
    {-1, 0, BTNS_SEP},
    {3, IDM_EDIT_SELECTION, BTNS_BUTTON},
    {4, IDM_DELETE_SELECTION, BTNS_BUTTON},
    {-1, 0, BTNS_SEP},
    {5, IDM_GRID_BUTTON, BTNS_BUTTON},
    {6, IDM_AXES, BTNS_CHECK},
    {-1, 0, BTNS_SEP},
    {7, IDM_BUILD, BTNS_BUTTON},
    {8, IDM_PLAY, BTNS_BUTTON},
    {-1, 0, BTNS_SEP},
    {9, IDM_DEFAULT_TEXTURES, BTNS_BUTTON},
    {10, IDM_DEFAULT_SECTOR, BTNS_BUTTON},
    {-1, 0, BTNS_SEP},
    {11, IDM_HELP, BTNS_BUTTON},
};
constexpr int kNumToolButtons = sizeof kToolButtons / sizeof kToolButtons[0];

int Height(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

HWND CreateToolBar(HWND frame) {
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 0, 0, frame,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolBarId)), instance, nullptr);
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The pictures are drawn on magenta, which the image list makes transparent.
    HIMAGELIST images = ImageList_Create(24, 24, ILC_COLOR32 | ILC_MASK, 12, 0);
    auto picture = static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDB_TOOLBAR), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ImageList_AddMasked(images, picture, RGB(255, 0, 255));
    DeleteObject(picture);
    SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    TBBUTTON buttons[kNumToolButtons] = {};
    for (int i = 0; i < kNumToolButtons; ++i) {
        const ToolButton& b = kToolButtons[i];
        buttons[i].iBitmap = b.image < 0 ? 0 : b.image;
        buttons[i].idCommand = b.command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = static_cast<BYTE>(b.style | (b.image < 0 ? 0 : BTNS_AUTOSIZE));
    }
    SendMessageW(bar, TB_ADDBUTTONSW, kNumToolButtons, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(bar, TB_SETINDENT, 10, 0);
    SendMessageW(bar, TB_AUTOSIZE, 0, 0);
    return bar;
}

// One tool tip per button, its text the string resource of the command.
void CreateToolTips(HWND frame, HWND bar) {
    HWND tips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame, nullptr, instance, nullptr);
    for (int i = 0; i < kNumToolButtons; ++i) {
        if (kToolButtons[i].image < 0) continue;
        TOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V1_SIZE;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = bar;
        tool.uId = static_cast<UINT_PTR>(kToolButtons[i].command);
        tool.hinst = instance;
        tool.lpszText = MAKEINTRESOURCEW(kToolButtons[i].command);
        SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool.rect));
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SendMessageW(bar, TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips), 0);
}

// The menu's marks and the axes button follow the state the commands changed.
void ShowViewOptions() {
    HMENU menu = GetMenu(shellWindows.main);
    CheckMenuRadioItem(menu, IDM_GRID_NONE, IDM_GRID_64, GridCommandOf(gridSize), MF_BYCOMMAND);
    CheckMenuItem(menu, IDM_AXES, MF_BYCOMMAND | (showAxes ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_BSP_LINES, MF_BYCOMMAND | (showBspLines ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_PVS_TEST, MF_BYCOMMAND | (mapMode == MapMode::kPvsTest ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_VIEW3D, MF_BYCOMMAND | (view3d.active ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_VIEW3D_HIGH, MF_BYCOMMAND | (view3d.scale == 2 ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_MOVE_THINGS, MF_BYCOMMAND | (selectionMovesThings ? MF_CHECKED : MF_UNCHECKED));
    SendMessageW(shellWindows.toolBar, TB_SETSTATE, IDM_AXES,
                 MAKELONG(TBSTATE_ENABLED | (showAxes ? TBSTATE_CHECKED : 0), 0));
}

void RedrawView() { InvalidateRect(mapView, nullptr, FALSE); }

POINT CursorInView() {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(mapView, &p);
    return p;
}

// Wine reports the left and right keys where Windows reports the generic one.
bool IsAlt(WPARAM key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }

FrameKey KeyOf(WPARAM key) {
    switch (key) {
        case VK_RETURN:
            return FrameKey::kEnter;
        case VK_CONTROL:
            return FrameKey::kControl;
        case VK_ESCAPE:
            return FrameKey::kEscape;
        case VK_LEFT:
            return FrameKey::kLeft;
        case VK_UP:
            return FrameKey::kUp;
        case VK_RIGHT:
            return FrameKey::kRight;
        case VK_DOWN:
            return FrameKey::kDown;
        case VK_DELETE:
            return FrameKey::kDelete;
        case 'A':
            return FrameKey::kA;
        case 'C':
            return FrameKey::kC;
        case 'F':
            return FrameKey::kF;
        case 'I':
            return FrameKey::kI;
        case 'N':
            return FrameKey::kN;
        case 'O':
            return FrameKey::kO;
        case 'R':
            return FrameKey::kR;
        case 'S':
            return FrameKey::kS;
        case 'Y':
            return FrameKey::kY;
        case 'Z':
            return FrameKey::kZ;
        case 'X':
            return FrameKey::kX;
        case 'V':
            return FrameKey::kV;
        case 'D':
            return FrameKey::kD;
        case 'E':
            return FrameKey::kE;
        case 'Q':
            return FrameKey::kQ;
        case 'H':
            return FrameKey::kH;
        case 'T':
            return FrameKey::kT;
        case 'M':
            return FrameKey::kM;
        case 'W':
            return FrameKey::kW;
        case VK_TAB:
            return FrameKey::kTab;
        case VK_PRIOR:
            return FrameKey::kPageUp;
        case VK_NEXT:
            return FrameKey::kPageDown;
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
            return FrameKey::kShift;
        case VK_F1:
            return FrameKey::kF1;
        case VK_F7:
            return FrameKey::kF7;
        case VK_F8:
            return FrameKey::kF8;
        case VK_F9:
            return FrameKey::kF9;
        default:
            return FrameKey::kOther;
    }
}

constexpr UINT_PTR kBackupTimer = 1;
// The 3D view walks while keys are held: the tics due are counted often.
constexpr UINT_PTR kWalkTimer = 2;

double Seconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void WalkTimerTick() {
    if (!view3d.active || frameBusy) return;
    if (AdvanceView3d(Seconds())) {
        RedrawView();
        UpdateStatusBar();
    }
}

LRESULT OnCreate(HWND frame) {
    shellWindows.main = frame;
    SetTitleWindow(frame);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    shellWindows.toolBar = CreateToolBar(frame);
    toolBarHeight = Height(shellWindows.toolBar);
    CreateToolTips(frame, shellWindows.toolBar);
    shellWindows.gridMenu = GetSubMenu(GetSubMenu(GetMenu(frame), 2), 0);
    shellWindows.gridButton = IDM_GRID_BUTTON;
    shellWindows.statusBar =
        CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)), instance, nullptr);
    statusBarHeight = Height(shellWindows.statusBar);
    SendMessageW(shellWindows.statusBar, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    RECT client;
    GetClientRect(frame, &client);
    const MapViewFrame viewFrame = {[] { return frameBusy == 0; },
                                    [] {
                                        UpdateStatusBar();
                                        RedrawView();
                                    },
                                    UpdateHoverStatus};
    mapView = CreateMapView(frame, instance, 0, toolBarHeight, client.right,
                            client.bottom - statusBarHeight - toolBarHeight, viewFrame);
    ShowViewOptions();
    DragAcceptFiles(frame, TRUE);
    // Backups are looked at every second; the interval itself is in minutes.
    SetTimer(frame, kBackupTimer, 1000, nullptr);
    SetTimer(frame, kWalkTimer, 10, nullptr);
    return 0;
}

LRESULT OnSize(int width, int height) {
    const int edges[kStatusParts] = {width - 660, width - 520, width - 430, width - 100, -1};
    SendMessageW(shellWindows.statusBar, SB_SETPARTS, kStatusParts, reinterpret_cast<LPARAM>(edges));
    MoveWindow(shellWindows.statusBar, 0, height - statusBarHeight, width, statusBarHeight, TRUE);
    UpdateStatusBar();
    SendMessageW(shellWindows.toolBar, TB_AUTOSIZE, 0, 0);
    MoveWindow(mapView, 0, toolBarHeight, width, height - statusBarHeight - toolBarHeight, TRUE);
    return 0;
}

LRESULT OnKeyDown(WPARAM key) {
    const POINT cursor = CursorInView();
    // The modifiers as they were when this key went down, not as they are
    // now: a quick Ctrl+V may be released before its message is handled.
    FrameKeyDown(KeyOf(key), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, cursor.x, cursor.y);
    ShowViewOptions();
    RedrawView();
    return 0;
}

LRESULT OnKeyUp(WPARAM key) {
    // Alt released while a menu was opening arrives as a plain key release.
    if (key == VK_MENU)
        FrameAltUp();
    else
        FrameKeyUp(KeyOf(key));
    RedrawView();
    return 0;
}

// Alt is vertex insertion; every other system key (Alt+F4, Alt with a menu
// letter, F10) is the system's.
bool OnSysKey(WPARAM key, bool down) {
    if (!IsAlt(key)) return false;
    if (down) {
        const POINT cursor = CursorInView();
        FrameAltDown(cursor.x, cursor.y);
    } else {
        FrameAltUp();
    }
    RedrawView();
    return true;
}

LRESULT OnCommand(int id) {
    if (!RunCommand(id)) UpdateStatusBar();
    ShowViewOptions();
    RedrawView();
    return 0;
}

LRESULT OnKeyboardLost() {
    FrameKeyboardLost();
    RedrawView();
    return 0;
}

// The recent files after the File menu's last item: the old entries and
// their separator go, the list's come.
void ShowRecentFiles(HMENU fileMenu) {
    for (int i = GetMenuItemCount(fileMenu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(fileMenu, i);
        if (id >= IDM_RECENT_1 && id <= IDM_RECENT_8) DeleteMenu(fileMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    const int last = GetMenuItemCount(fileMenu) - 1;
    if (last > 0 && GetMenuItemID(fileMenu, last - 1) == IDM_EXIT) DeleteMenu(fileMenu, last, MF_BYPOSITION);
    if (recentFiles.empty()) return;
    AppendMenuW(fileMenu, MF_SEPARATOR, 0, nullptr);
    for (int i = 0; i < static_cast<int>(recentFiles.size()) && i < kMaxRecentFiles; ++i) {
        AppendMenuW(fileMenu, MF_STRING, static_cast<UINT_PTR>(IDM_RECENT_1 + i),
                    Widen(RecentMenuText(i, recentFiles[static_cast<std::size_t>(i)])).c_str());
    }
}

// Menu items that do not apply now are greyed.
LRESULT OnInitMenuPopup(HMENU menu) {
    if (menu == GetSubMenu(GetMenu(shellWindows.main), 0)) ShowRecentFiles(menu);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        EnableMenuItem(menu, id, MF_BYCOMMAND | (CommandApplies(static_cast<int32_t>(id)) ? MF_ENABLED : MF_GRAYED));
    }
    return 0;
}

// The first file dropped opens as a file named on the command line would.
LRESULT OnDropFiles(HDROP drop) {
    // While a box or dialog is open the frame is disabled: the open map is not
    // to change under it, so the drop is let go.
    if (!IsWindowEnabled(shellWindows.main)) {
        DragFinish(drop);
        return 0;
    }
    std::wstring path(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
    const UINT length = DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size()));
    DragFinish(drop);
    if (length == 0) return 0;
    path.resize(length);
    SetForegroundWindow(shellWindows.main);
    OpenGivenFile(Narrow(path));
    ShowViewOptions();
    RedrawView();
    return 0;
}

// Monitor rectangles for the placement rule: every work area, and the
// primary one's.
struct WorkAreas {
    std::vector<ScreenRect> all;
    ScreenRect primary;
};

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    auto* areas = reinterpret_cast<WorkAreas*>(data);
    areas->all.push_back(FromRect(info.rcWork));
    if (info.dwFlags & MONITORINFOF_PRIMARY) areas->primary = FromRect(info.rcWork);
    return TRUE;
}

// A window's normal rectangle is kept in workspace coordinates, which start
// at the primary work area's corner; keldra.cfg holds screen coordinates.
POINT WorkspaceOrigin() {
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.left, work.top};
}

void KeepPlacement(HWND frame) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(frame, &placement)) return;
    const POINT origin = WorkspaceOrigin();
    KeepExitPlacement({FromRect(placement.rcNormalPosition), origin.x, origin.y, placement.showCmd == SW_SHOWMAXIMIZED,
                       placement.showCmd == SW_SHOWMINIMIZED, (placement.flags & WPF_RESTORETOMAXIMIZED) != 0});
}

// Closing (the box, Alt+F4): app/frame_close.h decides, also during a build.
LRESULT OnClose() {
    CloseFrame();
    return 0;
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return OnCreate(frame);
        case WM_SIZE:
            return OnSize(LOWORD(lParam), HIWORD(lParam));
        case WM_KEYDOWN:
            return OnKeyDown(wParam);
        case WM_KEYUP:
            return OnKeyUp(wParam);
        case WM_SYSKEYDOWN:
            if (OnSysKey(wParam, true)) return 0;
            break;
        case WM_SYSKEYUP:
            if (OnSysKey(wParam, false)) return 0;
            break;
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam));
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) KeepCheckWindowAboveFrame();
            break;
        case WM_MOUSEWHEEL:
            return SendMessageW(mapView, message, wParam, lParam);
        case WM_INITMENUPOPUP:
            return OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        case WM_ENTERMENULOOP:
        case WM_KILLFOCUS:
            return OnKeyboardLost();
        case WM_CLOSE:
            return OnClose();
        case WM_TIMER:
            if (wParam == kBackupTimer) FrameTimerTick(static_cast<double>(GetTickCount64()) / 1000.0);
            if (wParam == kWalkTimer) WalkTimerTick();
            return 0;
        case WM_DRAWITEM:
            if (DrawStatusPart(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_DROPFILES:
            return OnDropFiles(reinterpret_cast<HDROP>(wParam));
        case WM_DESTROY:
            KeepPlacement(frame);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

}  // namespace

HWND CreateFrameWindow(HINSTANCE programInstance) {
    instance = programInstance;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KELDRA));
    wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KELDRA_SMALL));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszMenuName = L"menubar";
    wc.lpszClassName = kFrameClass;
    if (!RegisterClassExW(&wc)) return nullptr;
    // Where the last run left it, brought onto a screen; at first nearly maximized.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ScreenRect place =
        FirstWindowRect(FromRect(work), GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED));
    ScreenRect kept;
    if (KeptWindowRect(kept)) {
        WorkAreas areas;
        areas.primary = FromRect(work);
        EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
        place = PlaceOnScreen(kept, areas.all, areas.primary);
    }
    return CreateWindowExW(0, kFrameClass, L"Keldra", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top,
                           place.Width(), place.Height(), nullptr, nullptr, instance, nullptr);
}

int FrameShowCommand(int showCommand) {
    const bool plain = showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT || showCommand == SW_SHOW;
    return OpensMaximized(plain) ? SW_SHOWMAXIMIZED : showCommand;
}
