// The command table and its dispatch; the build and play commands.
#include "app/commands.h"

#include <chrono>

#include "app/check_list.h"
#include "app/command_handlers.h"
#include "app/config.h"
#include "app/frame_close.h"
#include "app/frame_state.h"
#include "app/game_launch.h"
#include "app/play_here.h"
#include "app/resource.h"
#include "app/status_text.h"
#include "app/title.h"
#include "app/wad_levels.h"
#include "base/report.h"
#include "model/editing.h"
#include "model/make_sector.h"
#include "model/map_history.h"
#include "model/sector_join.h"
#include "model/selection.h"
#include "model/selection_delete.h"
#include "nodes/build.h"
#include "nodes/pvs.h"
#include "platform/shell.h"
#include "view/map_input.h"
#include "view/view3d_mode.h"

namespace {

// The PVS pass reports after every subsector: the window is served and the
// percentage shown a few dozen times a second, not thousands of times.
bool PvsProgress(int32_t done, int32_t total) {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point next;
    const Clock::time_point now = Clock::now();
    if (done == 0 || now >= next) {
        next = now + std::chrono::milliseconds(40);
        PlatformSetStatusText(0, PvsProgressText(done, total));
        PlatformPumpMessages();
    }
    return !cancelRequested;
}

void Save() { SaveCommand(); }
void SaveAs() { SaveAsCommand(); }
void Build() { BuildCommand(); }

void Play() {
    if (BuildCommand()) LaunchGame();
}

bool MapHasSectors() { return sectors != nullptr; }

void Delete() { DeleteSelection(); }
void SelectAllCommand() { SelectAll(); }
void SelectNoneCommand() { selection.Clear(); }
void InvertCommand() { InvertSelection(); }
bool MapHasRecords() { return vertices || things; }
void Flip() { FlipSelection(); }
void SplitLines() { SplitSelectedLinedefs(); }
void JoinSectors() { JoinSelectedSectors(false); }
void MergeSectors() { JoinSelectedSectors(true); }
// Where the mouse was last seen over the view, as a paste: M runs it where
// the mouse points.
void MakeSectorHere() { MakeSectorAt(lastMouseX, lastMouseY); }
bool MapHasLinedefs() { return linedefs != nullptr; }
void Grid0() { GridCommand(0); }
void Grid8() { GridCommand(8); }
void Grid16() { GridCommand(16); }
void Grid32() { GridCommand(32); }
void Grid64() { GridCommand(64); }
void BuildOptionsDialog() { RunDialog("buildoption"); }
void PlayOptionsDialog() {
    RunDialog("playoption");
    view3d.skill = PlaySkill();  // the 3D view shows the things of the skill played
}
void DefaultTexturesDialog() { RunDialog("deftex"); }
void DefaultSectorDialog() { RunDialog("defsec"); }
void MapSlotDialog() {
    if (RunDialog("changemap")) UpdateTitle();
}
void GameExecutableDialog() { RunDialog("locategame"); }
void Help() { PlatformShowHelp("keldra.chm"); }
bool IsCheckListOpen() { return checkList.open; }

template <int32_t dx, int32_t dy>
void MoveTexture() {
    MoveTextureCommand(dx, dy);
}

template <int index>
void OpenRecent() {
    OpenRecentFileCommand(index);
}
template <int index>
bool HasRecent() {
    return HasRecentFile(index);
}

}  // namespace

const Command commands[] = {
    {IDM_NEW, "new", NewCommand, nullptr},
    {IDM_OPEN, "open", OpenCommand, nullptr},
    {IDM_OPEN_WAD, "openwad", OpenWadLevelCommand, nullptr},
    {IDM_RECENT_1, "recent1", OpenRecent<0>, HasRecent<0>},
    {IDM_RECENT_1 + 1, "recent2", OpenRecent<1>, HasRecent<1>},
    {IDM_RECENT_1 + 2, "recent3", OpenRecent<2>, HasRecent<2>},
    {IDM_RECENT_1 + 3, "recent4", OpenRecent<3>, HasRecent<3>},
    {IDM_RECENT_1 + 4, "recent5", OpenRecent<4>, HasRecent<4>},
    {IDM_RECENT_1 + 5, "recent6", OpenRecent<5>, HasRecent<5>},
    {IDM_RECENT_1 + 6, "recent7", OpenRecent<6>, HasRecent<6>},
    {IDM_RECENT_8, "recent8", OpenRecent<7>, HasRecent<7>},
    {IDM_SAVE_AS, "saveas", SaveAs, nullptr},
    {IDM_SAVE, "save", Save, nullptr},
    {IDM_CLEAR, "clear", ClearCommand, nullptr},
    {IDM_EXIT, "exit", ExitCommand, nullptr},
    {IDM_EDIT_SELECTION, "edit", EditSelectionCommand, HasEditableSelection},
    {IDM_DELETE_SELECTION, "delete", Delete, HasSelection},
    {IDM_FLIP, "flip", Flip, HasTwoSidedLinedefSelected},
    {IDM_UNDO, "undo", UndoCommand, CanUndo},
    {IDM_REDO, "redo", RedoCommand, CanRedo},
    {IDM_SELECT_ALL, "selectall", SelectAllCommand, MapHasRecords},
    {IDM_SELECT_NONE, "selectnone", SelectNoneCommand, HasSelection},
    {IDM_INVERT_SELECTION, "invert", InvertCommand, MapHasRecords},
    {IDM_COPY, "copy", CopyCommand, CanCopy},
    {IDM_CUT, "cut", CutCommand, CanCopy},
    {IDM_PASTE, "paste", PasteCommand, CanPaste},
    {IDM_DUPLICATE, "duplicate", DuplicateCommand, CanCopy},
    {IDM_ROTATE_CW, "rotatecw", RotateClockwiseCommand, HasSelection},
    {IDM_ROTATE_CCW, "rotateccw", RotateCounterClockwiseCommand, HasSelection},
    {IDM_MIRROR_H, "mirrorh", MirrorLeftRightCommand, HasSelection},
    {IDM_MIRROR_V, "mirrorv", MirrorTopBottomCommand, HasSelection},
    {IDM_TRANSFORM, "transform", TransformCommand, HasSelection},
    {IDM_MOVE_THINGS, "movethings", MoveThingsCommand, nullptr},
    {IDM_SPLIT_LINE, "splitline", SplitLines, HasLinedefSelected},
    {IDM_JOIN_SECTORS, "join", JoinSectors, HasSectorsToJoin},
    {IDM_MERGE_SECTORS, "merge", MergeSectors, HasSectorsToJoin},
    {IDM_MAKE_SECTOR, "makesector", MakeSectorHere, MapHasLinedefs},
    {IDM_GRID_BUTTON, "gridmenu", GridButtonCommand, nullptr},
    {IDM_GRID_NONE, "grid0", Grid0, nullptr},
    {IDM_GRID_8, "grid8", Grid8, nullptr},
    {IDM_GRID_16, "grid16", Grid16, nullptr},
    {IDM_GRID_32, "grid32", Grid32, nullptr},
    {IDM_GRID_64, "grid64", Grid64, nullptr},
    {IDM_AXES, "axes", AxesCommand, nullptr},
    {IDM_BSP_LINES, "bsplines", BspLinesCommand, nullptr},
    {IDM_PVS_TEST, "pvstest", PvsTestCommand, nullptr},
    {IDM_VIEW3D, "view3d", View3dCommand, CanView3d},
    {IDM_VIEW3D_HIGH, "view3dhigh", View3dHighCommand, nullptr},
    {IDM_TEXTURE_LEFT, "textureleft", MoveTexture<-1, 0>, InView3dWithWall},
    {IDM_TEXTURE_RIGHT, "textureright", MoveTexture<1, 0>, InView3dWithWall},
    {IDM_TEXTURE_UP, "textureup", MoveTexture<0, 1>, InView3dWithWall},
    {IDM_TEXTURE_DOWN, "texturedown", MoveTexture<0, -1>, InView3dWithWall},
    {IDM_TEXTURE_LEFT8, "textureleft8", MoveTexture<-8, 0>, InView3dWithWall},
    {IDM_TEXTURE_RIGHT8, "textureright8", MoveTexture<8, 0>, InView3dWithWall},
    {IDM_TEXTURE_UP8, "textureup8", MoveTexture<0, 8>, InView3dWithWall},
    {IDM_TEXTURE_DOWN8, "texturedown8", MoveTexture<0, -8>, InView3dWithWall},
    {IDM_COPY_TEXTURE, "copytexture", CopyTextureCommand, CanCopyTexture},
    {IDM_PASTE_TEXTURE, "pastetexture", PasteTextureCommand, CanPasteTexture},
    {IDM_PLAY_CAMERA, "playcamera", PlayCameraCommand, InView3d},
    {IDM_CHECK_MAP, "checkmap", CheckMapCommand, nullptr},
    {IDM_CHECK_SHOW, "checkshow", ShowFindingCommand, HasSelectedFinding},
    {IDM_CHECK_FIX, "checkfix", FixFindingCommand, SelectedFindingFixable},
    {IDM_CHECK_HIDE, "checkhide", HideFindingCommand, HasSelectedFinding},
    {IDM_CHECK_UNHIDE, "checkunhide", UnhideFindingsCommand, HasHiddenFindings},
    {IDM_CHECK_AGAIN, "checkagain", RefreshCheckList, IsCheckListOpen},
    {IDM_CHECK_CLOSE, "checkclose", CloseCheckList, IsCheckListOpen},
    {IDM_BUILD, "build", Build, nullptr},
    {IDM_PLAY, "play", Play, nullptr},
    {IDM_PLAY_HERE, "playhere", PlayHereCommand, MapHasSectors},
    {IDM_BUILD_OPTIONS, "buildoptions", BuildOptionsDialog, nullptr},
    {IDM_PLAY_OPTIONS, "playoptions", PlayOptionsDialog, nullptr},
    {IDM_DEFAULT_TEXTURES, "deftex", DefaultTexturesDialog, nullptr},
    {IDM_DEFAULT_SECTOR, "defsec", DefaultSectorDialog, nullptr},
    {IDM_MAP_SLOT, "changemap", MapSlotDialog, nullptr},
    {IDM_GAME_EXECUTABLE, "locategame", GameExecutableDialog, nullptr},
    {IDM_HELP, "help", Help, nullptr},
};
const int kNumCommands = static_cast<int>(sizeof commands / sizeof commands[0]);

const Command* FindCommand(int32_t id) {
    for (const Command& c : commands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const Command* FindCommandByName(const std::string& name) {
    for (const Command& c : commands) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

int32_t GridCommandOf(int32_t size) {
    switch (size) {
        case 0:
            return IDM_GRID_NONE;
        case 8:
            return IDM_GRID_8;
        case 16:
            return IDM_GRID_16;
        case 32:
            return IDM_GRID_32;
        default:
            return IDM_GRID_64;
    }
}

bool CommandApplies(int32_t id) {
    const Command* c = FindCommand(id);
    return c && !frameBusy && (!c->applies || c->applies());
}

bool RunDialog(const char* name) {
    const DialogEnd end = PlatformRunDialog(name);
    if (end == DialogEnd::kNoProcedure) FatalError("RunDialog: ダイアログ %s の手続きが登録されていません", name);
    return end == DialogEnd::kOk;
}

bool RunCommand(int32_t id) {
    if (!CommandApplies(id)) return false;
    FindCommand(id)->run();
    // A map loaded or put back by undo is checked again while the list shows.
    if (checkList.open && checkList.stale && id != IDM_CHECK_CLOSE) RefreshCheckList();
    // A command is one step to undo, whatever it changed (a dialog's OK
    // need not say that it did).
    NoteMapChanged();
    CommitMapChange();
    if (id != IDM_HELP) UpdateStatusBar();
    FinishRequestedExit();
    return true;
}

bool BuildCommand() {
    if (!ConfirmBuildOfMapWithErrors()) return false;
    if (!SaveCommand()) return false;
    BuildOptions options;
    options.computePvs = buildComputesPvs != 0;
    options.confirmReplace = [](const std::string& path) {
        return PlatformAsk(path + " はこのマップをビルドした PWAD ではありません。\n置き換えますか？", "ビルド",
                           AskButtons::kYesNo) == Answer::kYes;
    };
    frameBusy = true;
    buildRunning = true;
    cancelRequested = false;
    pvsProgress = PvsProgress;
    const bool built = BuildMap(options);
    pvsProgress = nullptr;
    buildRunning = false;
    frameBusy = false;
    if (built) builtNote = true;
    return built;
}
