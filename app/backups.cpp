// Backups while the map is modified, and their recovery.
#include "app/backups.h"

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "base/paths.h"
#include "base/report.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "platform/files.h"
#include "platform/shell.h"

float backupMinutes = 3;
const char* const kRecoveryNote = "keldra.recovery";

namespace {

constexpr int kMaxEditors = 99;
const char* const kFallbackFolder = "backups";

int editorNumber = 0;  // 0: not taken yet
std::unique_ptr<FileLock> editorLock;

bool waiting = false;  // the map is modified and a backup is due at dueAt
double dueAt = 0;
int lastNumber = 0;                // the backup written last, 1 to 3; 0 for none this run
std::string lastBytes;             // what it holds; empty once the map file is the truth again
std::vector<std::string> recent;   // the backups the note names, newest first
std::vector<std::string> written;  // every backup path of this run, removed at a clean exit
std::set<std::string> warned;      // the folders already said to refuse backups
bool writing = false;              // a warning's box lets the timer in again

std::string NotePath(int number) {
    return number == 1 ? kRecoveryNote : "keldra-" + std::to_string(number) + ".recovery";
}

std::string LockPath(int number) { return number == 1 ? "keldra.lock" : "keldra-" + std::to_string(number) + ".lock"; }

// The lowest number no running editor holds, taken for this run.
int EditorNumber() {
    for (int number = 1; editorNumber == 0 && number <= kMaxEditors; ++number) {
        editorLock = LockFile(LockPath(number));
        if (editorLock) editorNumber = number;
    }
    if (editorNumber == 0) editorNumber = kMaxEditors + 1;  // every number held: one past them, unlocked
    return editorNumber;
}

std::string BackupName(const std::string& mapPath, int number) {
    const int editor = EditorNumber();
    std::string name = mapPath;
    if (editor != 1) name += '.' + std::to_string(editor);
    return name + ".bak" + std::to_string(number);
}

// The editor's own folder for backups, as the user would look for it.
std::string FallbackFolderShown() {
    const std::string here = PlatformCurrentDirectory();
    return here + (here.find('\\') != std::string::npos ? "\\" : "/") + kFallbackFolder;
}

void Remember(const std::string& path) {
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    recent.insert(recent.begin(), path);
    if (std::find(written.begin(), written.end(), path) == written.end()) written.push_back(path);
}

void WriteNote(const std::string& mapPath) {
    std::string note = mapPath + "\n";
    for (const std::string& path : recent) {
        if (FileExists(path)) note += path + "\n";
    }
    const std::string notePath = NotePath(EditorNumber());
    if (!WriteWholeFile(notePath, note, false) && warned.insert(notePath).second)
        ShowWarning(
            "BackupIfDue: %s に書き込めません\n正しく終了しなかったとき、自動バックアップからの復元が提案されません",
            notePath.c_str());
}

// Writes the bytes as backup number of the map: beside it, else (saying so
// once per folder) in the editor's own folder. The path written, or empty.
std::string WriteBackup(const std::string& bytes, int number) {
    const std::string beside = BackupName(mapFilePath, number);
    if (WriteWholeFile(beside, bytes, false)) return beside;
    LogDebug("BackupIfDue: %s に書き込めません\n", beside.c_str());
    const std::string fallback = std::string(kFallbackFolder) + "/" + BackupName(FileNameOf(mapFilePath), number);
    const bool fallbackWritten = MakeFolder(kFallbackFolder) && WriteWholeFile(fallback, bytes, false);
    const std::string folder =
        mapFilePath.find_first_of("\\/") == std::string::npos ? PlatformCurrentDirectory() : FolderOf(mapFilePath);
    if (warned.insert(folder).second) {
        if (fallbackWritten)
            ShowWarning(
                "自動バックアップをマップファイルのフォルダー %s に書き込めません。\n代わりに %s に書き込みます",
                folder.c_str(), FallbackFolderShown().c_str());
        else
            ShowWarning("自動バックアップをマップファイルのフォルダー %s にも %s にも書き込めません", folder.c_str(),
                        FallbackFolderShown().c_str());
    }
    return fallbackWritten ? fallback : std::string();
}

}  // namespace

std::string BackupPath(const std::string& mapPath, int number) { return BackupName(mapPath, number); }

bool BackupIfDue(double nowSeconds) {
    if (!mapModified || backupMinutes <= 0) {
        waiting = false;
        return false;
    }
    if (!waiting) {
        waiting = true;
        dueAt = nowSeconds + backupMinutes * 60.0;
        return false;
    }
    if (nowSeconds < dueAt || writing) return false;
    std::string bytes = EncodeMapFile();
    // Still due: the first change from here on is written at the next call.
    if (bytes == lastBytes) return false;
    dueAt = nowSeconds + backupMinutes * 60.0;
    writing = true;
    const int number = lastNumber % 3 + 1;
    const std::string path = WriteBackup(bytes, number);
    if (!path.empty()) {
        lastNumber = number;
        lastBytes = std::move(bytes);
        Remember(path);
        WriteNote(mapFilePath);
    }
    writing = false;
    return !path.empty();
}

void ForgetBackups() {
    waiting = false;
    lastBytes.clear();
    recent.clear();
    if (editorNumber == 0) return;  // no note written, and no lock taken just for that
    const std::string note = NotePath(editorNumber);
    if (FileExists(note)) RemoveFile(note);
}

namespace {

// Offers the note's backups; notePath is removed unless a backup was restored.
bool OfferNote(const std::string& notePath) {
    std::string note;
    if (!ReadWholeFile(notePath, note)) return false;
    std::istringstream lines(note);
    std::string mapPath, line;
    std::vector<std::string> backups;  // newest first
    std::getline(lines, mapPath);
    while (std::getline(lines, line)) {
        if (!line.empty() && FileExists(line)) backups.push_back(line);
    }
    if (mapPath.empty() || backups.empty()) {
        RemoveFile(notePath);
        return false;
    }
    const Answer answer =
        PlatformAsk("前回は " + mapPath + " の編集中に正しく終了しませんでした。\n自動バックアップ (" + backups[0] +
                        ") から復元しますか？",
                    "バックアップからの復元", AskButtons::kYesNo);
    if (answer != Answer::kYes) {
        RemoveFile(notePath);
        return false;
    }
    for (std::size_t i = 0; i < backups.size(); ++i) {
        std::string bytes, error = "ファイルが読めません";
        if (!ReadWholeFile(backups[i], bytes) || !CheckMapBytes(bytes, error)) {
            ShowWarning("OfferBackupRecovery: %s から復元できません: %s%s", backups[i].c_str(), error.c_str(),
                        i + 1 < backups.size() ? "\n一つ前のバックアップから復元します" : "");
            continue;
        }
        if (!LoadMapBytes(bytes, mapPath)) continue;
        // The backup is newer than the map file: unsaved work, not the file.
        MarkModified();
        ResetMapHistory();
        // The crashed run's backups now belong to this one: its note names
        // them until a save, and a clean exit takes them.
        lastBytes = bytes;
        for (auto older = backups.rbegin(); older != backups.rend(); ++older) Remember(*older);
        Remember(backups[i]);
        if (notePath != NotePath(EditorNumber())) RemoveFile(notePath);
        WriteNote(mapPath);
        return true;
    }
    RemoveFile(notePath);
    return false;
}

}  // namespace

bool OfferBackupRecovery() {
    const int own = EditorNumber();
    for (int number = 1; number <= kMaxEditors; ++number) {
        const std::string note = NotePath(number);
        if (!FileExists(note)) continue;
        // Another running editor's note is not ours to offer.
        std::unique_ptr<FileLock> crashed;
        if (number != own && !(crashed = LockFile(LockPath(number)))) continue;
        if (OfferNote(note)) return true;
    }
    return false;
}

void EndBackups() {
    ForgetBackups();
    for (const std::string& path : written) {
        if (FileExists(path)) RemoveFile(path);
    }
    written.clear();
    lastNumber = 0;
    warned.clear();
    editorLock.reset();
    editorNumber = 0;
}
