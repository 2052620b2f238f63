// Play from here: a built copy of the map with player 1's start moved,
// played from the temporary folder.
#include "app/play_here.h"

#include <cmath>

#include "app/check_list.h"
#include "app/frame_state.h"
#include "app/game_launch.h"
#include "base/report.h"
#include "model/geometry.h"
#include "model/map.h"
#include "nodes/build.h"
#include "platform/files.h"
#include "render/game_view.h"
#include "resources/map_lumps.h"
#include "resources/wad_file.h"
#include "view/map_input.h"

namespace {

constexpr int16_t kPlayer1Start = 1;
// The temporary PWAD's name in the temporary folder.
constexpr const char* kPlayPwadName = "keldra-play.wad";

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
    return last == '\\' || last == '/' ? folder + name : folder + separator + name;
}

}  // namespace

int32_t NearestGameAngle(int32_t angleDegrees) {
    const int32_t turned = ((angleDegrees % 360) + 360) % 360;
    return (turned + 22) / 45 % 8 * 45;
}

bool MovePlayerStart(std::string& wad, int32_t x, int32_t y, int32_t angleDegrees) {
    WadFile file;
    std::string problem;
    if (!ParseWad(wad, file, problem)) return false;
    const int thingsLump = FindLump(file, "THINGS");
    if (thingsLump < 0) return false;
    std::vector<ThingRecord> records = ReadRecords(LumpBytes(file, thingsLump), ReadThingRecord);
    const ThingRecord moved{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(angleDegrees),
                            kPlayer1Start, 7};
    auto last = records.rend();
    for (auto r = records.rbegin(); r != records.rend() && last == records.rend(); ++r) {
        if (r->type == kPlayer1Start) last = r;
    }
    if (last != records.rend()) {
        last->x = moved.x;
        last->y = moved.y;
        last->angle = moved.angle;
    } else {
        records.push_back(moved);
    }
    WadWriter writer;
    for (int i = 0; i < static_cast<int>(file.lumps.size()); ++i) {
        AppendLump(writer, file.lumps[i].name,
                   i == thingsLump ? RecordsLump(records, AppendThingRecord) : LumpBytes(file, i));
    }
    wad = FinishWad(writer, file.kind);
    return true;
}

bool PlayFromHere(float x, float y, int32_t angleDegrees) {
    if (frameBusy) return false;  // a build or a game is running
    const auto wholeX = static_cast<int32_t>(std::lround(x));
    const auto wholeY = static_cast<int32_t>(std::lround(y));
    if (!FindSectorAt({static_cast<float>(wholeX), static_cast<float>(wholeY), kDrawFree, nullptr})) {
        ShowWarning("プレイヤー 1 のスタートを置く場所 (%d, %d) がどのセクターの中でもありません。", wholeX, wholeY);
        return false;
    }
    if (!ConfirmBuildOfMapWithErrors(true)) return false;
    std::string wad;
    BuildStats stats{};
    frameBusy = true;
    const bool built = BuildPwad(BuildOptions{}, wad, stats);
    frameBusy = false;
    if (!built) return false;
    if (!MovePlayerStart(wad, wholeX, wholeY, NearestGameAngle(angleDegrees))) {
        ShowWarning("PlayFromHere: ビルドした PWAD に THINGS lump がありません");
        return false;
    }
    const std::string path = InFolder(TemporaryFolder(), kPlayPwadName);
    if (!WriteWholeFile(path, wad, false)) {
        ShowWarning("PlayFromHere: 一時ファイル %s に書き込めません", path.c_str());
        return false;
    }
    const bool played = LaunchGame(path);
    RemoveFile(path);
    return played;
}

bool PlayFromCamera(const ViewCamera& camera) {
    // The camera's facing in whole degrees; NearestGameAngle picks the game's.
    const double degrees = static_cast<double>(camera.angle) * 360.0 / 4294967296.0;
    return PlayFromHere(static_cast<float>(camera.x / 65536.0), static_cast<float>(camera.y / 65536.0),
                        static_cast<int32_t>(std::lround(degrees)));
}

void PlayHereCommand() {
    int32_t angle = 90;
    for (const Thing* t = things; t; t = t->next) {
        if (t->type == kPlayer1Start) angle = t->angle;
    }
    PlayFromHere(lastMouseX, lastMouseY, angle);
}
