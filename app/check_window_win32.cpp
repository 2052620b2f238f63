// The map check's findings window: a non-modal tool window the frame owns,
// filled from the portable list (app/check_list.h); its buttons, Enter and a
// double-click send their commands to the frame, as the menu does.
#include "app/check_window_win32.h"

#include <commctrl.h>

#include <vector>

#include "app/check_list.h"
#include "app/commands.h"
#include "app/resource.h"
#include "platform/win32.h"

namespace {

HWND window = nullptr;
// Posted by the frame's activation: raised after the frame's own raise.
constexpr UINT kRaiseMessage = WM_APP + 1;
HINSTANCE instance = nullptr;
// While the list is filled its selection messages are the window's own.
bool filling = false;
// The finding of each list row, -1 for a heading.
std::vector<int32_t> rowFindings;

// Where the controls were in the template's client area, to follow a resize:
// the list grows with the window, the line under it and the buttons keep to
// the bottom, the close button to the right corner.
struct Anchored {
    int id;
    RECT at;
};
std::vector<Anchored> layout;
SIZE templateSize = {0, 0};
POINT minimumTrack = {0, 0};

HWND List() { return GetDlgItem(window, IDC_FINDINGS_LIST); }

// The frame runs the command, which refreshes the view and the status bar;
// nothing runs while a box or dialog of the frame is open.
void SendToFrame(int command) {
    HWND frame = GetWindow(window, GW_OWNER);
    if (frame && IsWindowEnabled(frame)) SendMessageW(frame, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void EnableButtons() {
    for (int command : {IDM_CHECK_SHOW, IDM_CHECK_FIX, IDM_CHECK_HIDE, IDM_CHECK_UNHIDE, IDM_CHECK_AGAIN})
        EnableWindow(GetDlgItem(window, command), CommandApplies(command));
    // A button that went grey with the keyboard on it hands it to the list
    // (the system may have taken it from the button already, to no window).
    HWND focus = GetFocus();
    if (GetActiveWindow() == window && (!focus || (IsChild(window, focus) && !IsWindowEnabled(focus))))
        SetFocus(List());
}

void AddColumns() {
    static const struct {
        const wchar_t* title;
        int width;
    } kColumns[] = {{L"重大度", 110}, {L"チェック", 130}, {L"対象", 90}, {L"内容", 520}};
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    for (int i = 0; i < 4; ++i) {
        column.pszText = const_cast<wchar_t*>(kColumns[i].title);
        column.cx = kColumns[i].width;
        column.iSubItem = i;
        SendMessageW(List(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

void SetCell(int row, int column, const std::string& utf8) {
    std::wstring text = Widen(utf8);
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text.data();
    SendMessageW(List(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void Fill() {
    filling = true;
    HWND list = List();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    rowFindings.clear();
    int selectedRow = -1;
    for (const CheckListRow& row : CheckListRows()) {
        const int at = static_cast<int>(rowFindings.size());
        // A heading names its severity and count; its finding's rows follow it.
        std::wstring first = Widen(row.heading ? "■ " + row.text : "    " + row.severityText);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = at;
        item.pszText = first.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (!row.heading) {
            SetCell(at, 1, row.check);
            SetCell(at, 2, row.object);
            SetCell(at, 3, row.message + (row.fixable ? "  (修正できます)" : ""));
        }
        rowFindings.push_back(row.finding);
        if (!row.heading && row.finding == checkList.selected) selectedRow = at;
    }
    if (selectedRow >= 0) {
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(selectedRow), reinterpret_cast<LPARAM>(&state));
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selectedRow), FALSE);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    SetDlgItemTextW(window, IDC_FINDINGS_SUMMARY, Widen(CheckListSummary()).c_str());
    filling = false;
    EnableButtons();
}

// The list's chosen row becomes the portable list's chosen finding.
void SelectionChanged() {
    const int row = static_cast<int>(SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    SelectFinding(row >= 0 && row < static_cast<int>(rowFindings.size()) ? rowFindings[static_cast<std::size_t>(row)]
                                                                         : -1);
    EnableButtons();
}

void KeepLayout(HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    templateSize = {client.right, client.bottom};
    RECT outer;
    GetWindowRect(dialog, &outer);
    // No narrower than the row of buttons needs.
    minimumTrack = {outer.right - outer.left, (outer.bottom - outer.top) * 2 / 3};
    for (int id : {IDC_FINDINGS_LIST, IDC_FINDINGS_SUMMARY, IDM_CHECK_SHOW, IDM_CHECK_FIX, IDM_CHECK_HIDE,
                   IDM_CHECK_UNHIDE, IDM_CHECK_AGAIN, IDCANCEL}) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        layout.push_back({id, r});
    }
}

void Resize(HWND dialog, int width, int height) {
    const int dx = width - templateSize.cx, dy = height - templateSize.cy;
    HDWP moves = BeginDeferWindowPos(static_cast<int>(layout.size()));
    for (const Anchored& a : layout) {
        RECT r = a.at;
        if (a.id == IDC_FINDINGS_LIST) {
            r.right += dx;
            r.bottom += dy;
        } else if (a.id == IDC_FINDINGS_SUMMARY) {
            OffsetRect(&r, 0, dy);
            r.right += dx;
        } else {
            OffsetRect(&r, a.id == IDCANCEL ? dx : 0, dy);
        }
        moves = DeferWindowPos(moves, GetDlgItem(dialog, a.id), nullptr, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EndDeferWindowPos(moves);
    InvalidateRect(dialog, nullptr, TRUE);
}

// At the frame's right edge, inside the screen's work area.
void PlaceBesideFrame() {
    RECT frame, own, work;
    GetWindowRect(GetWindow(window, GW_OWNER), &frame);
    GetWindowRect(window, &own);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = own.right - own.left, height = own.bottom - own.top;
    int x = frame.right - width - 24, y = frame.bottom - height - 48;
    if (x + width > work.right) x = work.right - width;
    if (y + height > work.bottom) y = work.bottom - height;
    if (x < work.left) x = work.left;
    if (y < work.top) y = work.top;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CheckWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            window = dialog;
            SendMessageW(List(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
            AddColumns();
            KeepLayout(dialog);
            return TRUE;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && !layout.empty()) Resize(dialog, LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_GETMINMAXINFO:
            if (minimumTrack.x > 0) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = minimumTrack;
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            // Esc and the close button: the list closes, the frame keeps the keyboard.
            if (id == IDCANCEL) {
                SendToFrame(IDM_CHECK_CLOSE);
                return TRUE;
            }
            // Enter runs the default button, Show.
            if (id == IDOK) {
                SendToFrame(IDM_CHECK_SHOW);
                return TRUE;
            }
            if (id >= IDM_CHECK_MAP && id <= IDM_CHECK_CLOSE && HIWORD(wParam) == BN_CLICKED) {
                SendToFrame(id);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom != IDC_FINDINGS_LIST) return FALSE;
            if (header->code == LVN_ITEMCHANGED && !filling) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
                if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED))
                    SelectionChanged();
            } else if (header->code == NM_DBLCLK) {
                SelectionChanged();
                SendToFrame(IDM_CHECK_SHOW);
            }
            return TRUE;
        }
        case WM_CLOSE:
            SendToFrame(IDM_CHECK_CLOSE);
            return TRUE;
        case WM_ACTIVATE:
            // Back from editing in the frame: the list shows the map as it is now.
            if (LOWORD(wParam) != WA_INACTIVE) RefreshCheckListIfMapChanged();
            return FALSE;
        case kRaiseMessage:
            // Through the topmost band and back: the window system restacks it
            // even where it believes the window is above the frame already.
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return TRUE;
        default:
            return FALSE;
    }
}

void CheckListChanged() {
    if (!checkList.open) {
        if (window && IsWindowVisible(window)) {
            // The frame gets the keyboard back from the window that held it.
            const bool hadFocus = IsChild(window, GetFocus()) || GetFocus() == window;
            ShowWindow(window, SW_HIDE);
            if (hadFocus) SetFocus(GetWindow(window, GW_OWNER));
        }
        return;
    }
    if (!window) {
        CreateDialogParamW(instance, L"checkmap", OwnerWindow(), CheckWindowProc, 0);
        if (!window) return;
        SetWindowTextW(window, Widen(CheckListTitle()).c_str());
        PlaceBesideFrame();
    }
    Fill();
    if (!IsWindowVisible(window)) {
        ShowWindow(window, SW_SHOW);
        SetFocus(List());
    }
}

}  // namespace

void InstallCheckWindow(HINSTANCE programInstance) {
    instance = programInstance;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    checkListChanged = CheckListChanged;
}

void KeepCheckWindowAboveFrame() {
    if (window && IsWindowVisible(window)) PostMessageW(window, kRaiseMessage, 0, 0);
}

bool CheckWindowMessage(MSG* message) {
    if (!window || !IsWindowVisible(window)) return false;
    if (message->hwnd != window && !IsChild(window, message->hwnd)) return false;
    // The frame's command keys work here too, as in the frame: the function
    // keys (build, check, play, help) and Ctrl with a key (undo, redo, save).
    if (message->message == WM_KEYDOWN) {
        const WPARAM key = message->wParam;
        const bool function = key >= VK_F1 && key <= VK_F12;
        const bool control = GetKeyState(VK_CONTROL) < 0 && key != VK_CONTROL && key != VK_TAB;
        if (function || control) {
            SendMessageW(GetWindow(window, GW_OWNER), WM_KEYDOWN, key, message->lParam);
            return true;
        }
    }
    return IsDialogMessageW(window, message) != 0;
}
