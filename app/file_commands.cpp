// The map file commands: new, open, the recent files, save, save as, clear
// and exit, each asking before unsaved changes or an existing file are
// thrown away.
#include "app/command_handlers.h"
#include "app/commands.h"
#include "app/frame_state.h"
#include "app/recent_files.h"
#include "app/resource.h"
#include "base/paths.h"
#include "base/report.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace {

// The save dialog; a file that is there already is replaced only when the
// user says so.
bool ChooseSavePath(std::string& path) {
    if (!PlatformChooseMapFile(true, path)) return false;
    if (!FileExists(path)) return true;
    return PlatformAsk(FileNameOf(path) + " は既に存在します。\n置き換えますか？", "名前を付けて保存",
                       AskButtons::kYesNo) == Answer::kYes;
}

// The map file just opened or saved goes to the top of the recent files.
void RememberMapFile() { AddRecentFile(recentFiles, AbsoluteMapPath(mapFilePath, PlatformCurrentDirectory())); }

bool SaveToMapFile() {
    if (!SaveMapFile()) return false;
    savedNote = true;
    RememberMapFile();
    return true;
}

bool LoadAndRemember(const std::string& path) {
    if (!LoadMapFile(path)) return false;
    RememberMapFile();
    return true;
}

}  // namespace

bool ConfirmDiscard() {
    if (!mapModified) return true;
    switch (PlatformAsk("マップに保存していない変更があります。保存しますか？", "Keldra", AskButtons::kYesNoCancel)) {
        case Answer::kYes:
            return SaveCommand();
        case Answer::kNo:
            return true;
        default:
            return false;
    }
}

bool SaveAsCommand() {
    std::string path;
    if (!ChooseSavePath(path)) return false;
    // A save that fails leaves the map under its old name, as it was.
    const std::string previous = mapFilePath;
    SetMapFileName(path);
    if (SaveToMapFile()) return true;
    SetMapFileName(previous);
    return false;
}

bool SaveCommand() {
    if (mapFilePath == "untitled.kdm" && saveCount == 0 &&
        PlatformAsk("マップファイルの名前と保存場所がデフォルトのままです。変更しますか？", "上書き保存",
                    AskButtons::kYesNo) == Answer::kYes) {
        return SaveAsCommand();
    }
    return SaveToMapFile();
}

void NewCommand() {
    if (!ConfirmDiscard()) return;
    std::string path;
    if (!ChooseSavePath(path)) return;
    // The new map is written at once, so that the file named in the title
    // holds what the editor shows.
    ClearMap();
    SetMapFileName(path);
    ResetMapHistory();  // a new map: the old one's steps are not its own
    SaveToMapFile();
    RunCommand(IDM_MAP_SLOT);
}

void OpenCommand() {
    if (!ConfirmDiscard()) return;
    std::string path;
    if (PlatformChooseMapFile(false, path)) LoadAndRemember(path);
}

bool OpenMapFileAt(const std::string& path) {
    if (!FileExists(path)) {
        ShowWarning("%s が見つかりません", path.c_str());
        return false;
    }
    return ConfirmDiscard() && LoadAndRemember(path);
}

void OpenRecentFileCommand(int index) {
    if (index < 0 || index >= static_cast<int>(recentFiles.size())) return;
    const std::string path = recentFiles[index];
    if (!FileExists(path)) {
        ShowWarning("%s が見つかりません。最近使ったファイルの一覧から外します", path.c_str());
        RemoveRecentFile(recentFiles, path);
        return;
    }
    OpenMapFileAt(path);
}

bool HasRecentFile(int index) { return index < static_cast<int>(recentFiles.size()); }

void ClearCommand() {
    if (ConfirmDiscard()) ClearMap();
}

void ExitCommand() {
    if (ConfirmDiscard()) PlatformCloseMainWindow();
}
