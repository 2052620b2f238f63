// The map check's findings list and its commands, without a window.
#include "app/check_list.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/config.h"
#include "base/report.h"
#include "model/map.h"
#include "model/map_history.h"
#include "model/selection.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "resources/catalogue.h"
#include "view/view_navigation.h"
#include "view/view_transform.h"

CheckList checkList;
void (*checkListChanged)() = nullptr;
std::vector<Finding> (*listChecker)(const CheckOptions& options) = CheckMap;

namespace {

// The hidden findings of the map at hiddenPath; loaded again from the file
// after the map was replaced.
std::set<std::string> hidden;
std::string hiddenPath;
bool hiddenLoaded = false;

constexpr Severity kSeverities[] = {Severity::kError, Severity::kWarning, Severity::kNote};

void Changed() {
    if (checkListChanged) checkListChanged();
}

std::string Coordinates(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", static_cast<double>(x), static_cast<double>(y));
    return text;
}

// A sector named by the first linedef that has a side facing it.
const Linedef* FirstLinedefOf(const Sector* sector) {
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->right.sector == sector || l->left.sector == sector) return l;
    }
    return nullptr;
}

std::string HiddenFileText() {
    std::string text;
    for (const std::string& line : hidden) text += line + "\n";
    return text;
}

void WriteHidden() {
    const std::string path = HiddenFindingsPath(mapFilePath);
    if (hidden.empty()) {
        if (FileExists(path)) RemoveFile(path);
        return;
    }
    if (!WriteWholeFile(path, HiddenFileText(), true))
        ShowWarning("%s に隠した問題を書き込めませんでした", path.c_str());
}

// The set belongs to the map file the map has now: read from its file after
// the map was replaced; carried to the new name after a save under another.
void UseHiddenOfThisMap() {
    if (hiddenLoaded && hiddenPath == mapFilePath) return;
    if (hiddenLoaded && !hidden.empty()) {
        hiddenPath = mapFilePath;
        WriteHidden();
        return;
    }
    hidden.clear();
    hiddenPath = mapFilePath;
    hiddenLoaded = true;
    std::string bytes;
    if (!ReadWholeFile(HiddenFindingsPath(mapFilePath), bytes)) return;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) hidden.insert(line);
        start = end + 1;
    }
}

const Finding* Selected() {
    if (checkList.selected < 0 || checkList.selected >= static_cast<int32_t>(checkList.findings.size())) return nullptr;
    return &checkList.findings[static_cast<std::size_t>(checkList.selected)];
}

// Checks the map (or takes the findings of a check just made); the finding
// chosen stays chosen when it is found again, otherwise the one now at its
// place in the list.
void CheckAgain(int32_t keepIndex, const std::string& keepKey, std::vector<Finding> found = {}, bool checked = false) {
    // A fix made just now is its command's step already, so that the list
    // knows the state it was checked on.
    CommitMapChange();
    checkList.checkedState = MapStateNumber();
    UseHiddenOfThisMap();
    checkList.findings.clear();
    checkList.hiddenCount = 0;
    if (!checked) found = listChecker(EditorCheckOptions());
    for (Finding& f : found) {
        if (hidden.count(HiddenFindingKey(f)))
            ++checkList.hiddenCount;
        else
            checkList.findings.push_back(std::move(f));
    }
    checkList.stale = false;
    const int32_t count = static_cast<int32_t>(checkList.findings.size());
    checkList.selected = -1;
    for (int32_t i = 0; i < count && !keepKey.empty(); ++i) {
        if (HiddenFindingKey(checkList.findings[static_cast<std::size_t>(i)]) == keepKey) checkList.selected = i;
    }
    if (checkList.selected < 0 && count > 0) checkList.selected = std::clamp(keepIndex, 0, count - 1);
}

void CheckAgainKeepingChoice() {
    const Finding* f = Selected();
    CheckAgain(checkList.selected, f ? HiddenFindingKey(*f) : std::string());
}

}  // namespace

const char* SeverityText(Severity severity) {
    switch (severity) {
        case Severity::kError:
            return "エラー";
        case Severity::kWarning:
            return "警告";
        case Severity::kNote:
            return "注意";
    }
    return "?";
}

std::string ObjectText(int32_t kind, int32_t number) {
    const std::string n = std::to_string(number);
    switch (kind) {
        case kObjectVertex:
            return "頂点 " + n;
        case kObjectLinedef:
            return "Linedef " + n;
        case kObjectSector:
            return "セクター " + n;
        case kObjectThing:
            return "Thing " + n;
        default:
            return "マップ";
    }
}

std::vector<CheckListRow> CheckListRows() {
    std::vector<CheckListRow> rows;
    for (Severity severity : kSeverities) {
        int32_t count = 0;
        for (const Finding& f : checkList.findings) count += f.severity == severity ? 1 : 0;
        if (count == 0) continue;
        CheckListRow heading{true,
                             severity,
                             -1,
                             std::string(SeverityText(severity)) + " (" + std::to_string(count) + " 件)",
                             SeverityText(severity),
                             "",
                             "",
                             "",
                             false};
        rows.push_back(heading);
        for (std::size_t i = 0; i < checkList.findings.size(); ++i) {
            const Finding& f = checkList.findings[i];
            if (f.severity != severity) continue;
            rows.push_back(CheckListRow{false, severity, static_cast<int32_t>(i), "", SeverityText(severity), f.check,
                                        ObjectText(f.kind, f.number), f.message, f.fixable});
        }
    }
    return rows;
}

std::string CheckListSummary() {
    std::string text = checkList.findings.empty()
                           ? std::string("問題は見つかりませんでした")
                           : std::to_string(checkList.findings.size()) + " 件の問題が見つかりました";
    if (checkList.hiddenCount > 0) text += " (ほかに隠した問題 " + std::to_string(checkList.hiddenCount) + " 件)";
    return text;
}

const char* CheckListTitle() { return "マップのチェック"; }

CheckOptions EditorCheckOptions() {
    CheckOptions options;
    options.art = catalogue.textures.empty() ? nullptr : &catalogue;
    options.limits = true;
    return options;
}

void CheckMapCommand() {
    CheckAgain(0, "");
    checkList.open = true;
    Changed();
}

void RefreshCheckList() {
    CheckAgainKeepingChoice();
    Changed();
}

void RefreshCheckListIfMapChanged() {
    if (checkList.open && (checkList.stale || checkList.checkedState != MapStateNumber())) RefreshCheckList();
}

bool SelectFinding(int32_t index) {
    if (index < -1 || index >= static_cast<int32_t>(checkList.findings.size())) return false;
    checkList.selected = index;
    return true;
}

void CloseCheckList() {
    if (!checkList.open) return;
    checkList.open = false;
    Changed();
}

void NoteCheckListMapReplaced() {
    checkList.stale = true;
    hiddenLoaded = false;
}

bool HasSelectedFinding() { return checkList.open && Selected() != nullptr; }
bool SelectedFindingFixable() { return HasSelectedFinding() && Selected()->fixable; }
bool HasHiddenFindings() { return checkList.open && checkList.hiddenCount > 0; }

void ShowFindingCommand() {
    const Finding* f = Selected();
    if (!f) return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    MapObject object{kObjectNone, nullptr};
    switch (f->kind) {
        case kObjectVertex:
            if (Vertex* v = VertexForNum(f->number)) {
                object = {kObjectVertex, v};
                x0 = x1 = v->x;
                y0 = y1 = v->y;
            }
            break;
        case kObjectLinedef:
            if (Linedef* l = LinedefForNum(f->number)) {
                object = {kObjectLinedef, l};
                x0 = std::min(l->startVertex->x, l->endVertex->x);
                x1 = std::max(l->startVertex->x, l->endVertex->x);
                y0 = std::min(l->startVertex->y, l->endVertex->y);
                y1 = std::max(l->startVertex->y, l->endVertex->y);
            }
            break;
        case kObjectSector:
            if (Sector* s = SectorForNum(f->number)) {
                object = {kObjectSector, s};
                bool first = true;
                for (const Linedef* l = linedefs; l; l = l->next) {
                    if (l->right.sector != s && l->left.sector != s) continue;
                    for (const Vertex* v : {l->startVertex, l->endVertex}) {
                        x0 = first ? v->x : std::min(x0, v->x);
                        x1 = first ? v->x : std::max(x1, v->x);
                        y0 = first ? v->y : std::min(y0, v->y);
                        y1 = first ? v->y : std::max(y1, v->y);
                        first = false;
                    }
                }
            }
            break;
        case kObjectThing:
            if (Thing* t = ThingForNum(f->number)) {
                object = {kObjectThing, t};
                x0 = x1 = t->x;
                y0 = y1 = t->y;
            }
            break;
        default:
            break;
    }
    if (!object.object) {
        // The map as a whole, or an object the map no longer has.
        selection.Clear();
        FitView();
        return;
    }
    selection.Set(object);
    viewCentreX = (x0 + x1) / 2;
    viewCentreY = (y0 + y1) / 2;
    ScrollView(0, 0);
}

void FixFindingCommand() {
    const Finding* f = Selected();
    if (!f) return;
    const Finding finding = *f;
    const int32_t at = checkList.selected;
    if (!FixFinding(finding)) {
        ShowWarning("%s の問題はもうないか、自動では直せません", ObjectText(finding.kind, finding.number).c_str());
    } else {
        // The map's records moved: the selection may name what the fix removed.
        selection.Clear();
    }
    // The next finding takes the fixed one's place in the list.
    CheckAgain(at, "");
    Changed();
}

void HideFindingCommand() {
    const Finding* f = Selected();
    if (!f) return;
    UseHiddenOfThisMap();
    hidden.insert(HiddenFindingKey(*f));
    WriteHidden();
    CheckAgain(checkList.selected, "");
    Changed();
}

void UnhideFindingsCommand() {
    UseHiddenOfThisMap();
    hidden.clear();
    WriteHidden();
    CheckAgainKeepingChoice();
    Changed();
}

std::string HiddenFindingsPath(const std::string& mapPath) { return mapPath + ".hidden"; }

std::string HiddenFindingKey(const Finding& finding) {
    std::string where;
    switch (finding.kind) {
        case kObjectVertex:
            if (const Vertex* v = VertexForNum(finding.number)) where = "vertex " + Coordinates(v->x, v->y);
            break;
        case kObjectLinedef:
            if (const Linedef* l = LinedefForNum(finding.number))
                where = "linedef " + Coordinates(l->startVertex->x, l->startVertex->y) + " " +
                        Coordinates(l->endVertex->x, l->endVertex->y);
            break;
        case kObjectSector:
            if (const Sector* s = SectorForNum(finding.number)) {
                // By a side that faces it: the sector's number changes with deletions.
                if (const Linedef* l = FirstLinedefOf(s))
                    where = std::string("sector ") + (l->right.sector == s ? "right " : "left ") +
                            Coordinates(l->startVertex->x, l->startVertex->y) + " " +
                            Coordinates(l->endVertex->x, l->endVertex->y);
                else
                    where = "sector #" + std::to_string(finding.number);
            }
            break;
        case kObjectThing:
            if (const Thing* t = ThingForNum(finding.number))
                where = "thing " + Coordinates(t->x, t->y) + " " + std::to_string(t->type);
            break;
        default:
            where = "map";
            break;
    }
    if (where.empty()) where = "missing " + std::to_string(finding.kind) + " " + std::to_string(finding.number);
    return finding.check + "\t" + where;
}

bool ConfirmBuildOfMapWithErrors(bool waivePlayerStart) {
    std::vector<Finding> found = listChecker(EditorCheckOptions());
    std::vector<Finding> errors;
    for (const Finding& f : found) {
        if (f.severity == Severity::kError && !(waivePlayerStart && f.check == "no-player-start")) errors.push_back(f);
    }
    if (errors.empty()) return true;
    // The list shows the findings not hidden; the question names every error.
    CheckAgain(0, "", std::move(found), true);
    checkList.open = true;
    Changed();
    constexpr std::size_t kShown = 5;
    std::string text =
        "このマップには、ゲームが止まるおそれのあるエラーが " + std::to_string(errors.size()) + " 件あります。\n\n";
    for (std::size_t i = 0; i < errors.size() && i < kShown; ++i)
        text += ObjectText(errors[i].kind, errors[i].number) + ": " + errors[i].message + "\n";
    if (errors.size() > kShown) text += "ほか " + std::to_string(errors.size() - kShown) + " 件\n";
    if (checkRefusesErrors) {
        ShowWarning("%s\nエラーのあるマップはビルドしない設定です。", text.c_str());
        return false;
    }
    return PlatformAsk(text + "\nそれでもビルドしますか？", "ビルド", AskButtons::kYesNo) == Answer::kYes;
}
