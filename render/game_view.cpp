// A frame of the 3D view: the game's R_RenderPlayerView step by step, and
// the cameras the view starts from.
#include "render/game_view.h"

#include <algorithm>

#include "render/fixed_point.h"
#include "render/game_level.h"
#include "render/render_frame.h"
#include "resources/catalogue.h"

namespace {

// Without COLORMAP every light is the palette itself.
const uint8_t* Colormaps() {
    if (catalogue.colormap.size() >= 34 * 256) return reinterpret_cast<const uint8_t*>(catalogue.colormap.data());
    static const std::vector<uint8_t> identity = [] {
        std::vector<uint8_t> maps(34 * 256);
        for (std::size_t i = 0; i < maps.size(); ++i) maps[i] = static_cast<uint8_t>(i % 256);
        return maps;
    }();
    return identity.data();
}

// The eye of a player standing at (x, y): 41 above the floor, but never
// closer than 4 under the ceiling (p_user.c P_CalcHeight).
int32_t EyeAt(const GameLevel& level, int32_t x, int32_t y) {
    if (level.subsectors.empty()) return kViewHeight * kFracUnit;
    const LevelSector& sector = level.sectors[level.subsectors[PointInSubsector(level, x, y)].sector];
    return std::min(sector.floorHeight + kViewHeight * kFracUnit, sector.ceilingHeight - 4 * kFracUnit);
}

}  // namespace

int32_t LightIndex(int32_t light) { return std::clamp(light >> kLightSegShift, 0, kLightLevels - 1); }

int32_t PointOnSegSide(const GameLevel& level, int32_t x, int32_t y, const LevelSeg& seg) {
    const LevelVertex& v1 = level.vertexes[seg.v1];
    const LevelVertex& v2 = level.vertexes[seg.v2];
    LevelNode line{};
    line.x = v1.x;
    line.y = v1.y;
    line.dx = v2.x - v1.x;
    line.dy = v2.y - v1.y;
    return PointOnNodeSide(x, y, line);
}

void RenderGameView(const GameLevel& level, const ViewCamera& camera, const RenderOptions& options,
                    RenderedFrame& frame) {
    // The game's lists, kept between frames so that a frame allocates
    // nothing once the first has run.
    thread_local FrameState s;
    s.level = &level;
    s.options = options;
    s.tables = &TablesForScale(options.scale == 2 ? 2 : 1);
    s.frame = &frame;
    s.colormaps = Colormaps();
    const ViewTables& t = *s.tables;

    frame.width = t.width;
    frame.height = t.height;
    frame.pixels.assign(static_cast<std::size_t>(t.width) * t.height, 0);
    if (options.owners)
        frame.owners.assign(frame.pixels.size(), PixelOwner{});
    else
        frame.owners.clear();
    frame.counts = RenderCounts{};
    if (level.sectors.empty() || level.subsectors.empty()) return;

    // R_SetupFrame.
    s.viewX = camera.x;
    s.viewY = camera.y;
    s.viewZ = camera.z;
    s.viewAngle = camera.angle;
    s.viewSin = FineSine(camera.angle >> kAngleToFineShift);
    s.viewCos = FineCosine(camera.angle >> kAngleToFineShift);

    ClearClipSegs(s);
    s.drawSegs.clear();
    s.drawSegsWanted = 0;
    // The openings list starts with the two fixed lists: the screen's
    // height and -1, which walls that hide everything clip sprites by.
    s.openings.assign(static_cast<std::size_t>(t.width) * 2 + static_cast<std::size_t>(t.width) * 64, 0);
    std::fill_n(s.openings.begin(), t.width, static_cast<int16_t>(t.height));
    std::fill_n(s.openings.begin() + t.width, t.width, static_cast<int16_t>(-1));
    s.screenHeightClip = 0;
    s.negativeOneClip = t.width;
    s.lastOpening = 2 * t.width;
    ClearPlanes(s);
    s.visSprites.clear();
    s.visSpritesWanted = 0;
    s.sectorSpritesAdded.assign(level.sectors.size(), 0);
    s.lastPlayerStart = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(level.things.size()); ++i) {
        if (level.things[i].type == 1) s.lastPlayerStart = i;
    }
    s.fuzzPosition = 0;

    RenderBspNode(s, level.nodes.empty() ? 0xFFFF : static_cast<int32_t>(level.nodes.size()) - 1);
    DrawPlanes(s);
    DrawMasked(s);

    frame.counts.visplanes = s.lastVisplane;
    frame.counts.drawsegs = s.drawSegsWanted;
    frame.counts.vissprites = s.visSpritesWanted;
    // Measured against the game's 320-wide list: at twice the size every
    // wall range holds twice the columns.
    frame.counts.openings = (s.lastOpening - 2 * t.width) / (options.scale == 2 ? 2 : 1);
}

bool StartCamera(const GameLevel& level, ViewCamera& camera) {
    // Every player 1 start spawns a player; the last one is the one played.
    const LevelThing* start = nullptr;
    for (const LevelThing& thing : level.things) {
        if (thing.type == 1) start = &thing;
    }
    if (!start) return false;
    camera.x = start->x;
    camera.y = start->y;
    camera.z = EyeAt(level, start->x, start->y);
    camera.angle = kAngle45 * static_cast<uint32_t>(start->angle / 45);
    return true;
}

ViewCamera CameraAt(const GameLevel& level, int32_t x, int32_t y, int32_t angleDegrees) {
    ViewCamera camera;
    camera.x = x * kFracUnit;
    camera.y = y * kFracUnit;
    camera.z = EyeAt(level, camera.x, camera.y);
    // As the game turns a thing's angle: whole eighths of a turn.
    camera.angle = kAngle45 * static_cast<uint32_t>(angleDegrees / 45);
    return camera;
}
