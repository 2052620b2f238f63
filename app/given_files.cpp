// Files named on the command line or dropped on the window.
#include "app/given_files.h"

#include "app/commands.h"
#include "app/frame_state.h"
#include "app/recent_files.h"
#include "app/status_text.h"
#include "app/wad_levels.h"
#include "base/report.h"
#include "model/map_history.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace {

bool EndsWithNoCase(const std::string& text, const char* ending) {
    const std::string end = ending;
    if (text.size() < end.size()) return false;
    return SameWindowsPath(text.substr(text.size() - end.size()), end);
}

}  // namespace

GivenFileAction ActionForGivenFile(const std::string& path) {
    if (EndsWithNoCase(path, ".kdm")) return GivenFileAction::kOpenMap;
    if (EndsWithNoCase(path, ".wad")) return GivenFileAction::kChooseWadLevel;
    return GivenFileAction::kRefuse;
}

bool OpenGivenFile(const std::string& path) {
    if (frameBusy) return false;
    switch (ActionForGivenFile(path)) {
        case GivenFileAction::kOpenMap:
            OpenMapFileAt(path);
            break;
        case GivenFileAction::kChooseWadLevel:
            if (!FileExists(path))
                ShowWarning("%s が見つかりません", path.c_str());
            else if (ConfirmDiscard())
                OpenLevelOfWad(path);
            break;
        case GivenFileAction::kRefuse:
            ShowWarning("%s は開けません。マップファイル (.kdm) か WAD ファイル (.wad) を指定してください",
                        path.c_str());
            break;
    }
    // As after a command: what changed is one step, and the status bar shows it.
    NoteMapChanged();
    CommitMapChange();
    UpdateStatusBar();
    return true;
}

void OpenStartArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) return;
    OpenGivenFile(AbsoluteMapPath(arguments[0], PlatformCurrentDirectory()));
}
