// The build option, play option and game executable dialogs' working copies.
#include "dialogs/option_forms.h"

#include "app/config.h"
#include "base/report.h"
#include "platform/files.h"

const char* const kGameNotSet = "指定されていません";
const char* const kSkillNames[5] = {"1: I'm too young to die", "2: Hey, not too rough", "3: Hurt me plenty",
                                    "4: Ultra-Violence", "5: Nightmare!"};

namespace {

// Why keldra.cfg cannot keep the text as it is, or nothing when it can.
std::optional<std::string> StorageProblem(const std::string& text, std::size_t limit) {
    const std::string stored = Utf8ToCp932(text);
    if (Cp932ToUtf8(stored) != text) return std::string("には keldra.cfg に保存できない文字が含まれています");
    if (stored.size() > limit) {
        return "は " + std::to_string(limit) + " バイトまでにして下さい（全角文字は 2 バイトです）";
    }
    return std::nullopt;
}

std::optional<FieldRefusal> CheckStorable(int control, const char* label, const std::string& text, std::size_t limit) {
    const std::optional<std::string> problem = StorageProblem(text, limit);
    if (!problem) return std::nullopt;
    return FieldRefusal{control, std::string(label) + *problem};
}

std::string FieldText(const std::string& setting) { return setting == kUndesignated ? std::string() : setting; }
std::string SettingText(const std::string& field) { return IsBlankText(field) ? std::string(kUndesignated) : field; }

}  // namespace

bool IsBlankText(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

BuildOptionsForm LoadBuildOptionsForm() { return {buildComputesPvs != 0, buildWritesDebugLog != 0}; }

void ApplyBuildOptionsForm(const BuildOptionsForm& form) {
    buildComputesPvs = form.computePvs ? 1 : 0;
    buildWritesDebugLog = form.writeDebugFile ? 1 : 0;
    SetDebugLogEnabled(form.writeDebugFile);
}

PlayOptionsForm LoadPlayOptionsForm() {
    return {playNoMonsters != 0, playNoMusic != 0, FieldText(playExtraFiles), FieldText(playOtherOptions), PlaySkill()};
}

std::optional<FieldRefusal> ApplyPlayOptionsForm(const PlayOptionsForm& form) {
    const std::string files = SettingText(form.files);
    const std::string others = SettingText(form.others);
    if (auto refusal = CheckStorable(kPlayFilesField, "「-file」の欄", files, kPlayOptionBytes)) return refusal;
    if (auto refusal =
            CheckStorable(kPlayOthersField, "「その他のコマンドラインオプション」の欄", others, kPlayOptionBytes))
        return refusal;
    playNoMonsters = form.noMonsters ? 1 : 0;
    playNoMusic = form.noMusic ? 1 : 0;
    playExtraFiles = files;
    playOtherOptions = others;
    playSkill = form.skill >= 1 && form.skill <= 5 ? form.skill : 3;
    return std::nullopt;
}

GameExecutableForm LoadGameExecutableForm() { return {gamefile}; }

std::string GameExecutableText(const GameExecutableForm& form) {
    return form.path == kUndesignated ? std::string(kGameNotSet) : form.path;
}

std::optional<FieldRefusal> ApplyGameExecutableForm(const GameExecutableForm& form) {
    if (auto refusal = CheckStorable(kChooseGameButton, "ゲーム実行ファイルのパス", form.path, kGamefileBytes))
        return refusal;
    gamefile = form.path;
    return std::nullopt;
}
