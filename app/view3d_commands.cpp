// The 3D view's commands: switching to it and back, its size, the edits of
// the wall, floor or ceiling clicked in it (offsets, texture copy and
// paste), and playing from the camera.
#include "app/command_handlers.h"
#include "app/config.h"
#include "app/play_here.h"
#include "model/map.h"
#include "model/sector_drawing.h"
#include "view/map_input.h"
#include "view/view3d.h"
#include "view/view3d_mode.h"

namespace {

bool PickIsWall() {
    const View3dPick& p = view3d.picked;
    return p.kind == PixelObject::kWall && LinedefForNum(p.linedef) != nullptr;
}

bool PickIsPlane() {
    const View3dPick& p = view3d.picked;
    return (p.kind == PixelObject::kFloor || p.kind == PixelObject::kCeiling) && SectorForNum(p.sector) != nullptr;
}

}  // namespace

void View3dCommand() {
    if (view3d.active) {
        LeaveView3d();
        return;
    }
    // A room being drawn is abandoned: the clicks go to the 3D view.
    numDrawPoints = 0;
    mapMode = MapMode::kSelect;
    view3d.skill = PlaySkill();
    EnterView3d(lastMouseX, lastMouseY);
}

bool CanView3d() { return view3d.active || linedefs != nullptr; }

void View3dHighCommand() { view3d.scale = view3d.scale == 2 ? 1 : 2; }

bool InView3dWithWall() { return view3d.active && PickIsWall(); }

void MoveTextureCommand(int32_t dx, int32_t dy) { MoveWallTexture(view3d.picked, dx, dy); }

bool CanCopyTexture() { return view3d.active && (PickIsWall() || PickIsPlane()); }

void CopyTextureCommand() {
    const std::string name = PickTextureName(view3d.picked);
    if (name.empty() || name == "-") {
        view3d.note = " コピーするテクスチャがありません";
        return;
    }
    (PickIsWall() ? view3d.copiedTexture : view3d.copiedFlat) = name;
    view3d.note = " " + name + " をコピーしました";
}

bool CanPasteTexture() {
    if (!view3d.active) return false;
    if (PickIsWall()) return !view3d.copiedTexture.empty();
    return PickIsPlane() && !view3d.copiedFlat.empty();
}

void PasteTextureCommand() {
    SetPickTextureName(view3d.picked, PickIsWall() ? view3d.copiedTexture : view3d.copiedFlat);
}

bool InView3d() { return view3d.active; }

void PlayCameraCommand() {
    // The keys held would still walk when the game gives the keyboard back.
    view3d.walker.held = {};
    PlayFromCamera(view3d.walker.camera);
}
