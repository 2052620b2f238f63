// The editor's start-up order and its clean end.
#include "app/editor_start.h"

#include "app/backups.h"
#include "app/config.h"
#include "app/given_files.h"
#include "app/map_events_app.h"
#include "app/status_text.h"
#include "app/title.h"
#include "base/report.h"
#include "model/map_history.h"
#include "platform/files.h"
#include "resources/catalogue.h"
#include "resources/images.h"

const char* const kStartIwad = "doom2.wad";

void StartEditor() {
    LoadConfig();
    InstallEditorMapEvents();
    if (FileExists("debug.txt")) RemoveFile("debug.txt");
    if (!LoadIwadFile(kStartIwad)) FatalError("%s ファイルの読み込みに失敗しました", kStartIwad);
    BuildPalettes();
}

bool OpenStartingMap(const std::vector<std::string>& arguments) {
    UpdateTitle();
    ResetMapHistory();
    const bool restored = OfferBackupRecovery();
    if (restored) UpdateStatusBar();
    if (!arguments.empty()) OpenStartArguments(arguments);
    return restored || !arguments.empty();
}

void EndEditor() {
    EndBackups();
    SaveConfig();
}
