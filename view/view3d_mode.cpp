// The 3D mode's level, camera and frame.
#include "view/view3d_mode.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "base/report.h"
#include "model/map.h"
#include "model/map_history.h"
#include "render/game_level.h"
#include "view/view_navigation.h"
#include "view/view_transform.h"

// The one mode state the functions below read and change.
View3dMode view3d;

namespace {

// The built level; null before the first build and after ForgetView3dLevel, and then the next sync
// builds.
std::unique_ptr<GameLevel> level;
// The geometry key of the map when the level was last built, compared to choose a refresh over a
// build.
uint64_t levelGeometry = 0;
// The map state number the level last matched; -1 when none does.
int64_t levelState = -1;
// The last frame drawn, handed out until the camera, scale, skill or map changes.
RenderedFrame frame;
RenderedFrame countsFrame;  // at 640x400, the same view at 320x200 for its counts
RenderCounts counts;
// What the frame was drawn with; a difference in any of these draws it again.
ViewCamera frameCamera;
int32_t frameScale = 0;
int32_t frameSkill = 0;
// Forces the next View3dFrame to draw even with an unchanged camera; set after every sync, on
// entering and on forgetting the level.
bool frameStale = true;
View3dLevelStats levelStats;

// Map units to 16.16, rounded: 1.5 gives 98304.
int32_t ToFixed(float v) { return static_cast<int32_t>(std::lround(static_cast<double>(v) * 65536.0)); }

int32_t LevelFloorAt(int32_t x, int32_t y) {
    if (!level) return 0;
    // The floor is the camera height CameraAt gives at that whole-unit point less the eye height;
    // with no level it is 0.
    return CameraAt(*level, x >> 16, y >> 16, 0).z - (kViewHeight << 16);
}

// The level follows the map: a new build when the geometry changed, a
// refresh for any other change. False, with the build's reason in error,
// when the map cannot be built.
bool SyncLevel(std::string& error) {
    const int64_t state = MapStateNumber();
    // An unchanged state number with a level means nothing to do, so the geometry key is computed
    // only after the map changed.
    if (level && state == levelState) return true;
    const uint64_t geometry = LevelGeometryKey();
    if (level && geometry == levelGeometry) {
        RefreshGameLevel(*level);
        ++levelStats.refreshes;
    } else {
        std::unique_ptr<GameLevel> built = BuildGameLevel(&error);
        // A failed build keeps the old level and its state, so every later call tries the build
        // again.
        if (!built) return false;
        level = std::move(built);
        ++levelStats.builds;
        levelGeometry = geometry;
    }
    levelState = state;
    frameStale = true;
    return true;
}

uint32_t StartAngle() {
    if (lastDrag.made) {
        return AngleOfDirection(static_cast<double>(lastDrag.x1) - lastDrag.x0,
                                static_cast<double>(lastDrag.y1) - lastDrag.y0);
    }
    // The last player 1 start is the one the game plays from.
    uint32_t angle = 0;
    for (const Thing* t = things; t; t = t->next) {
        // Degrees to a binary angle: 90 gives 0x40000000. The loop keeps overwriting, so the last
        // matching thing wins; none leaves 0, east.
        if (t->type == 1) angle = static_cast<uint32_t>((static_cast<int64_t>(t->angle) * 0x100000000ll) / 360);
    }
    return angle;
}

void WarnBuildRefused(const std::string& error) { ShowWarning("3D 表示のためのビルドが出来ません: %s", error.c_str()); }

}  // namespace

bool EnterView3d(float x, float y) {
    std::string error;
    // The level is synced first; on failure no mode state changes.
    if (!SyncLevel(error)) {
        WarnBuildRefused(error);
        return false;
    }
    view3d.active = true;
    // A fresh walker drops momentum, rise, the turn count and any held key.
    view3d.walker = Walker{};
    view3d.walker.camera.x = ToFixed(x);
    view3d.walker.camera.y = ToFixed(y);
    view3d.walker.camera.angle = StartAngle();
    view3d.walker.camera.z = LevelFloorAt(view3d.walker.camera.x, view3d.walker.camera.y) + (kViewHeight << 16);
    view3d.picked = View3dPick{};
    view3d.hovered = View3dPick{};
    view3d.turning = false;
    // -1 makes the first AdvanceView3d only record the time.
    view3d.lastTime = -1;
    frameStale = true;
    return true;
}

void LeaveView3d() {
    if (!view3d.active) return;
    view3d.active = false;
    view3d.turning = false;
    // No held key outlives the mode.
    view3d.walker.held = {};
    viewCentreX = static_cast<float>(view3d.walker.camera.x / 65536.0);
    viewCentreY = static_cast<float>(view3d.walker.camera.y / 65536.0);
    ScrollView(0, 0);
}

bool AdvanceView3d(double now) {
    if (!view3d.active) return false;
    const double before = view3d.lastTime;
    view3d.lastTime = now;
    // The first call after entering records the time and walks nothing.
    if (before < 0) return false;
    // A long pause (a dialog, a build) walks no more than a second.
    int32_t tics = TicsBetween(before, now);
    // From 2.0 s to 2.1 s three tics walk; after a pause of 3 s the 105 due are cut to 35.
    if (tics > kTicsPerSecond) tics = kTicsPerSecond;
    const ViewCamera was = view3d.walker.camera;
    for (int32_t i = 0; i < tics; ++i) WalkTic(view3d.walker, LevelFloorAt);
    const ViewCamera& is = view3d.walker.camera;
    return is.x != was.x || is.y != was.y || is.z != was.z || is.angle != was.angle;
}

void WalkView3dTics(int32_t tics) {
    // Not capped and not tied to lastTime; stops as soon as the mode is left.
    for (int32_t i = 0; i < tics && view3d.active; ++i) WalkTic(view3d.walker, LevelFloorAt);
}

void PlaceView3dCamera(float x, float y, int32_t angleDegrees) {
    // Momentum and rise go, but held keys and the turn count stay.
    view3d.walker.momentumX = view3d.walker.momentumY = 0;
    view3d.walker.rise = 0;
    view3d.walker.camera.x = ToFixed(x);
    view3d.walker.camera.y = ToFixed(y);
    // Adding 360 makes negatives positive and the cast wraps the rest: -90 gives 270, so
    // 0xC0000000; 450 gives 450, so 5368709120, which wraps to 0x40000000.
    view3d.walker.camera.angle =
        static_cast<uint32_t>((static_cast<int64_t>(angleDegrees % 360 + 360) * 0x100000000ll) / 360);
    view3d.walker.camera.z = LevelFloorAt(view3d.walker.camera.x, view3d.walker.camera.y) + (kViewHeight << 16);
}

const RenderedFrame& View3dFrame() {
    // An empty frame, returned whenever nothing is shown.
    static const RenderedFrame kNone;
    if (!view3d.active) return kNone;
    std::string error;
    if (!SyncLevel(error)) {
        // The map no longer builds (an edit in a dialog): back to 2D, before
        // the warning, whose box lets the view paint again meanwhile.
        LeaveView3d();
        WarnBuildRefused(error);
        return kNone;
    }
    const ViewCamera& c = view3d.walker.camera;
    if (frameStale || frameScale != view3d.scale || frameSkill != view3d.skill || c.x != frameCamera.x ||
        c.y != frameCamera.y || c.z != frameCamera.z || c.angle != frameCamera.angle) {
        RenderOptions options;
        options.scale = view3d.scale;
        options.skill = view3d.skill;
        RenderGameView(*level, c, options, frame);
        counts = frame.counts;
        // Counts come from a second frame drawn with default options apart from skill, without
        // pixel owners; frame keeps the large picture.
        if (view3d.scale != 1) {
            // The limits are those of the game's 320x200 screen: counted there.
            RenderOptions game;
            game.owners = false;
            game.skill = view3d.skill;
            RenderGameView(*level, c, game, countsFrame);
            counts = countsFrame.counts;
        }
        // Recorded so that an unchanged camera and settings reuse frame.
        frameCamera = c;
        frameScale = view3d.scale;
        frameSkill = view3d.skill;
        frameStale = false;
    }
    return frame;
}

const RenderCounts& View3dCounts() {
    // Drawn first so the counts match the camera; when the mode is off they stay those of the last
    // frame drawn.
    View3dFrame();
    return counts;
}

View3dLevelStats View3dLevelStatistics() { return levelStats; }

void ForgetView3dLevel() {
    level.reset();
    levelState = -1;
    frameStale = true;
}

PictureRect PictureRectInView(int32_t areaWidth, int32_t areaHeight, int32_t frameWidth, int32_t frameHeight) {
    // Any empty size gives an empty rectangle, which callers treat as nothing shown.
    if (areaWidth <= 0 || areaHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return {0, 0, 0, 0};
    // The game shows its 320x200 on a 4:3 screen: pixels taller than wide.
    int32_t width = areaWidth, height = static_cast<int32_t>(static_cast<int64_t>(areaWidth) * 3 / 4);
    // Too tall for the area: the height fills it instead. Area 1000x600 gives 1000x750, then
    // 800x600 at (100, 0).
    if (height > areaHeight) {
        height = areaHeight;
        width = static_cast<int32_t>(static_cast<int64_t>(areaHeight) * 4 / 3);
    }
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

void View3dPickAt(int32_t px, int32_t py) {
    // Syncs and draws first, so the pick reads the current frame's owners.
    const RenderedFrame& shown = View3dFrame();
    view3d.picked = PickInFrame(shown, view3d.walker.camera, px, py);
    SelectPick(view3d.picked);
}

namespace {

// What the frame shows at view pixel (x, y); nothing on the bars.
View3dPick PickInView(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight) {
    const RenderedFrame& shown = View3dFrame();
    const PictureRect r = PictureRectInView(areaWidth, areaHeight, shown.width, shown.height);
    // Outside the picture, on the bars, or with an empty frame, nothing is picked.
    if (r.width <= 0 || x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) return {};
    // View pixels scale to frame pixels: with the picture at (100, 0, 800, 600) and a 320x200
    // frame, view (500, 300) is frame (160, 100).
    return PickInFrame(shown, view3d.walker.camera,
                       static_cast<int32_t>(static_cast<int64_t>(x - r.x) * shown.width / r.width),
                       static_cast<int32_t>(static_cast<int64_t>(y - r.y) * shown.height / r.height));
}

bool SamePick(const View3dPick& a, const View3dPick& b) {
    // Every field is compared, so moving between parts of one wall counts as a change.
    return a.kind == b.kind && a.linedef == b.linedef && a.side == b.side && a.part == b.part && a.sector == b.sector &&
           a.thing == b.thing;
}

}  // namespace

void View3dClick(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight) {
    // Replaces the pick even with nothing, and SelectPick then clears the selection.
    view3d.picked = PickInView(x, y, areaWidth, areaHeight);
    SelectPick(view3d.picked);
}

bool View3dMouseMove(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight) {
    const View3dPick pick = PickInView(x, y, areaWidth, areaHeight);
    // True only when the hover differs field by field.
    if (SamePick(pick, view3d.hovered)) return false;
    view3d.hovered = pick;
    return true;
}

std::string View3dHoverText() {
    const View3dPick& p = view3d.hovered;
    switch (p.kind) {
        case PixelObject::kWall:
            // A record deleted since the hover was taken gives a blank.
            return LinedefForNum(p.linedef) ? " Linedef " + std::to_string(p.linedef) : "";
        case PixelObject::kFloor:
        case PixelObject::kCeiling:
            return SectorForNum(p.sector) ? " Sector " + std::to_string(p.sector) : "";
        case PixelObject::kThing:
            return ThingForNum(p.thing) ? " Thing " + std::to_string(p.thing) : "";
        default:
            return "";
    }
}

std::string View3dPickText() {
    const View3dPick& p = view3d.picked;
    // Indexed in WallPart's order: upper, middle, lower.
    static const char* const kParts[] = {"上", "中", "下"};
    char text[160];
    switch (p.kind) {
        case PixelObject::kWall: {
            const Linedef* l = LinedefForNum(p.linedef);
            // A record that is gone falls through to the bare " 3D".
            if (!l) break;
            const Sidedef& s = p.side == 0 ? l->right : l->left;
            std::snprintf(text, sizeof text, " 3D  Linedef %d %s %s  X %d Y %d  %s", p.linedef,
                          p.side == 0 ? "右側" : "左側", kParts[static_cast<int>(p.part)], s.xOffset, s.yOffset,
                          PickTextureName(p).c_str());
            return text;
        }
        case PixelObject::kFloor:
        case PixelObject::kCeiling:
            if (!SectorForNum(p.sector)) break;
            std::snprintf(text, sizeof text, " 3D  Sector %d %s  %s", p.sector,
                          p.kind == PixelObject::kFloor ? "床" : "天井", PickTextureName(p).c_str());
            return text;
        case PixelObject::kThing:
            if (!ThingForNum(p.thing)) break;
            std::snprintf(text, sizeof text, " 3D  Thing %d", p.thing);
            return text;
        default:
            break;
    }
    return " 3D";
}

std::string View3dCameraText() {
    const ViewCamera& c = view3d.walker.camera;
    const double degrees = static_cast<double>(c.angle) * 360.0 / 4294967296.0;
    char text[120];
    // Positions shift down to whole units, so -0.5 shows as -1; the angle is rounded to whole
    // degrees, 0x40000000 showing 90°.
    std::snprintf(text, sizeof text, " X %d Y %d Z %d  %.0f°", c.x >> 16, c.y >> 16, c.z >> 16, degrees);
    return text;
}
