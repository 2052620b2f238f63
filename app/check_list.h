// The findings list of the map check, decided without a window: what the
// list shows (grouped by severity), the finding chosen in it, and what its
// commands do (show, fix, hide for this map); the findings hidden for a map,
// kept in a file beside the map file; and the question before a build of a
// map with errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checks/map_check.h"

struct CheckList {
    bool open = false;              // the window shows the list
    bool stale = false;             // the map was replaced since the last check: check again
    std::vector<Finding> findings;  // the findings not hidden, in CheckMap's order
    int32_t hiddenCount = 0;        // findings of the last check left out as hidden
    int32_t selected = -1;          // index into findings, -1 for none
    int64_t checkedState = -1;      // the map's state (MapStateNumber) the findings are of
};
extern CheckList checkList;

// The checker the list and the build's question run: CheckMap (a test may
// give its own findings).
extern std::vector<Finding> (*listChecker)(const CheckOptions& options);

// Called after the list changed (and when it opened or closed); the Windows
// side installs it to show the window and fill it. Null: nothing to show.
extern void (*checkListChanged)();

// One row of the list: a severity's heading, or a finding under it.
struct CheckListRow {
    bool heading;
    Severity severity;
    int32_t finding;           // index into checkList.findings; -1 for a heading
    std::string text;          // a heading's text: "エラー (2 件)"
    std::string severityText;  // "エラー", "警告", "注意"
    std::string check;         // the check's id
    std::string object;        // "頂点 3", "Linedef 12", "セクター 0", "Thing 7", "マップ"
    std::string message;       // the finding's message
    bool fixable;              // the finding has an automatic fix
};

// The rows: for each severity that has findings, its heading, then its
// findings in the list's order. Empty when nothing was found.
std::vector<CheckListRow> CheckListRows();
// The line under the list: how many were found and hidden.
std::string CheckListSummary();
// The window's title.
const char* CheckListTitle();  // "マップのチェック"

// Japanese names the list shows.
const char* SeverityText(Severity severity);
std::string ObjectText(int32_t kind, int32_t number);

// What the checks of the editor look at: the game's art when it was loaded,
// and the vanilla limits.
CheckOptions EditorCheckOptions();

// The map check command: checks the map and opens the list.
void CheckMapCommand();
// Checks again; the finding chosen stays chosen when it is still found.
void RefreshCheckList();
// Checks again when the list is open and the map changed since its check
// (an edit in the view, a command): when the list's window is activated.
void RefreshCheckListIfMapChanged();
// Chooses a finding of the list (-1: none); false when there is no such finding.
bool SelectFinding(int32_t index);
// Closes the list (Esc, the close box, the close button).
void CloseCheckList();
// The map was replaced (loaded, new, undo): the list is checked again when
// a command next runs while it is open.
void NoteCheckListMapReplaced();

bool HasSelectedFinding();
bool SelectedFindingFixable();
bool HasHiddenFindings();
// Show: selects the finding's object and centres the view on it (the
// whole map fits for a finding of the map).
void ShowFindingCommand();
// Fix: the chosen finding's fix (the command is one step to undo), then the
// list is checked again and the next finding chosen.
void FixFindingCommand();
// Hide: the chosen finding leaves the list for this map, kept in the file
// beside the map file.
void HideFindingCommand();
// Brings the findings hidden for this map back into the list.
void UnhideFindingsCommand();

// The file beside the map file that keeps the hidden findings: "a.kdm" gives
// "a.kdm.hidden". UTF-8 text, one line per finding: its check and its object
// named by where it lies, so that renumbering keeps it.
std::string HiddenFindingsPath(const std::string& mapPath);
// A finding as the hidden file names it, from the current map's records.
std::string HiddenFindingKey(const Finding& finding);

// Before a build (and so before a play): when the map has error findings
// (hidden ones too), the list shows them and the user is asked whether to
// build; with the keldra.cfg setting "checkrefuse" on, the build is refused
// with a warning. True when the build goes on. A play from a chosen place
// puts a player 1 start there itself: waivePlayerStart leaves out the
// finding that the map has none.
bool ConfirmBuildOfMapWithErrors(bool waivePlayerStart = false);
