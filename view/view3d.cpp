// The 3D mode's walking, picking and wall edits, decided without a window.
#include "view/view3d.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "base/names.h"
#include "model/map.h"
#include "model/selection.h"
#include "nodes/bsp_output.h"
#include "resources/game_limits.h"
#include "resources/trig_tables.h"

namespace {

// Multiplies two 16.16 fixed-point numbers through a 64-bit product, so 0x20000 (2.0) times
// 0x18000 (1.5) gives 0x30000 (3.0) without overflowing on the way.
int32_t FixedMul(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) * static_cast<int64_t>(b)) >> 16);
}

// The cosine reads the same sine table a quarter turn further on; both drop the angle's low bits
// to index the fine table.
int32_t FineCosine(uint32_t angle) { return kFineSine[(angle >> kAngleToFineShift) + kFineAngles / 4]; }
int32_t FineSine(uint32_t angle) { return kFineSine[angle >> kAngleToFineShift]; }

// p_user.c P_Thrust: momentum along the angle.
void Thrust(Walker& walker, uint32_t angle, int32_t move) {
    // Adds to the momentum rather than setting it, so a forward and a strafe thrust in the same
    // tic sum.
    walker.momentumX += FixedMul(move, FineCosine(angle));
    walker.momentumY += FixedMul(move, FineSine(angle));
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// One full turn in binary angle units (2^32), used to go between binary angles and fractions of a
// turn.
constexpr double kTurn = 4294967296.0;

double AngleRadians(uint32_t angle) { return static_cast<double>(angle) / kTurn * 2 * std::numbers::pi; }

// Side 0 is the right sidedef; any other value gives the left one.
Sidedef& SideOf(Linedef* l, int32_t side) { return side == 0 ? l->right : l->left; }

// The distance along the ray from (ox, oy) in direction (dx, dy) to the
// line through the linedef, from the side facing it; negative when the ray
// runs away from it or the eye is behind it. The line, not the linedef: a
// pixel at a wall's end may cast its ray just past the end.
double RayToSide(double ox, double oy, double dx, double dy, const Linedef* l, int32_t side) {
    const double x1 = l->startVertex->x, y1 = l->startVertex->y;
    const double ex = l->endVertex->x - x1, ey = l->endVertex->y - y1;
    // The right side faces a point on the right of start -> end.
    const double cross = ex * (oy - y1) - ey * (ox - x1);
    // The cross product is negative when the eye lies right of start -> end, so side 0 needs it
    // negative and the left side needs it zero or positive; the wrong side gives -1.
    if ((side == 0) != (cross < 0)) return -1;
    const double denominator = dx * ey - dy * ex;
    // A ray parallel to the line never meets it.
    if (std::fabs(denominator) < 1e-12) return -1;
    // Solves origin + t * direction = start + s * (end - start) for t; with a unit direction t is
    // the distance in map units.
    const double t = ((x1 - ox) * ey - (y1 - oy) * ex) / denominator;
    return t > 0 ? t : -1;
}

uint64_t Mix(uint64_t hash, int64_t value) {
    // FNV-1a over the value's eight bytes.
    for (int i = 0; i < 8; ++i) {
        // Takes the value's bytes from the lowest up, so -1 mixes eight 0xFF bytes.
        hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Any part other than upper or lower names the middle texture. The pointer is into the sidedef
// itself, so writing through it changes the map record.
char* TextureField(Sidedef& side, WallPart part) {
    switch (part) {
        case WallPart::kUpper:
            return side.upper;
        case WallPart::kLower:
            return side.lower;
        default:
            return side.middle;
    }
}

}  // namespace

void WalkTic(Walker& walker, const FloorAt& floorAt) {
    const auto& held = walker.held;
    // Row 0 of the movement tables is walking, row 1 running.
    const int speed = held[static_cast<int>(WalkKey::kRun)] ? 1 : 0;
    const bool turning = held[static_cast<int>(WalkKey::kTurnLeft)] || held[static_cast<int>(WalkKey::kTurnRight)];
    // turnHeld counts consecutive tics with a turning key down and restarts at 0 the first tic
    // none is.
    walker.turnHeld = turning ? walker.turnHeld + 1 : 0;
    // For the first kSlowTurnTics tics of a turn the third, slowest entry is used whatever the run
    // key: a walking turn starts at 320/65536 of a turn a tic (about 1.76°) and goes on at 640
    // (about 3.52°).
    const int turnSpeed = walker.turnHeld < kSlowTurnTics ? 2 : speed;
    int32_t turn = 0, forward = 0, side = 0;
    // Opposite keys cancel: both turning keys held give a turn of 0.
    if (held[static_cast<int>(WalkKey::kTurnRight)]) turn -= kAngleTurn[turnSpeed];
    if (held[static_cast<int>(WalkKey::kTurnLeft)]) turn += kAngleTurn[turnSpeed];
    if (held[static_cast<int>(WalkKey::kForward)]) forward += kForwardMove[speed];
    if (held[static_cast<int>(WalkKey::kBack)]) forward -= kForwardMove[speed];
    if (held[static_cast<int>(WalkKey::kStrafeRight)]) side += kSideMove[speed];
    if (held[static_cast<int>(WalkKey::kStrafeLeft)]) side -= kSideMove[speed];
    // The player's think, then its move (p_user.c, then p_mobj.c P_XYMovement).
    ViewCamera& camera = walker.camera;
    // The turn values count in the binary angle's upper 16 bits, hence the shift.
    camera.angle += static_cast<uint32_t>(turn) << 16;
    // Walking forward thrusts 0x19 * 2048 = 51200, about 0.78 units a tic in 16.16.
    if (forward) Thrust(walker, camera.angle, forward * 2048);
    // A quarter turn clockwise from the facing points right; strafing left passes a negative side.
    if (side) Thrust(walker, camera.angle - 0x40000000u, side * 2048);
    // Each axis is clamped on its own, to 30 units a tic, before the camera moves.
    walker.momentumX = Clamp(walker.momentumX, -kMaxMove, kMaxMove);
    walker.momentumY = Clamp(walker.momentumY, -kMaxMove, kMaxMove);
    camera.x += walker.momentumX;
    camera.y += walker.momentumY;
    // The still test uses the momentum before this tic's friction; with no walking key held and
    // both parts under 1/16 unit, the momentum stops dead rather than shrinking forever.
    const bool still = walker.momentumX > -kStopSpeed && walker.momentumX < kStopSpeed &&
                       walker.momentumY > -kStopSpeed && walker.momentumY < kStopSpeed;
    if (still && forward == 0 && side == 0) {
        walker.momentumX = walker.momentumY = 0;
    } else {
        // kFriction is 0xe800 / 0x10000 = 0.90625, so 10 units a tic become about 9.06 on the
        // next.
        walker.momentumX = FixedMul(walker.momentumX, kFriction);
        walker.momentumY = FixedMul(walker.momentumY, kFriction);
    }
    if (held[static_cast<int>(WalkKey::kUp)]) walker.rise += kFlySpeed[speed];
    if (held[static_cast<int>(WalkKey::kDown)]) walker.rise -= kFlySpeed[speed];
    // The floor is read where the camera stands after this tic's move; the clamp below keeps floor
    // + rise within -64..32767 units before the eye goes kViewHeight above it.
    const int32_t floor = floorAt(camera.x, camera.y);
    // The eye never goes far out of the level's 16-bit heights.
    walker.rise = Clamp(walker.rise, -(64 << 16) - floor, (32767 << 16) - floor);
    camera.z = floor + (kViewHeight << 16) + walker.rise;
}

// The unsigned product wraps modulo 2^32, so a negative dx turns counter-clockwise.
void MouseTurn(Walker& walker, int32_t dx) { walker.camera.angle -= static_cast<uint32_t>(dx) * kMouseTurnPerPixel; }

// Counts the 1/35-second boundaries crossed rather than dividing the time: from 2.0 to 2.1 s,
// floor(73.5) - floor(70) gives 3 tics. The negated test also returns 0 for NaN.
int32_t TicsBetween(double from, double to) {
    if (!(to > from)) return 0;
    const double due = std::floor(to * kTicsPerSecond) - std::floor(from * kTicsPerSecond);
    return due > 1e6 ? 1000000 : static_cast<int32_t>(due);
}

uint32_t AngleOfDirection(double dx, double dy) {
    if (dx == 0 && dy == 0) return 0;
    // atan2 gives -π..π; as a fraction of a turn the negatives are moved into 0..1, so (0, -1)
    // gives -0.25, then 0.75, then 0xC0000000.
    double turns = std::atan2(dy, dx) / (2 * std::numbers::pi);
    if (turns < 0) turns += 1;
    // A fraction that rounds to a whole turn gives 2^32, which the mask turns into 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(turns * kTurn)) & 0xFFFFFFFFu);
}

// Walks the linedefs counting their sides, so the cost grows with the level: with linedef 0
// two-sided and linedef 1 one-sided, 0 and 1 are linedef 0's right and left and 2 is linedef 1's
// right. The outputs are written only on success.
bool SideOfOwner(int32_t number, int32_t& linedef, int32_t& side) {
    if (number < 0) return false;
    int32_t n = 0, line = 0;
    for (const Linedef* l = linedefs; l; l = l->next, ++line) {
        for (int32_t i = 0; i < (l->left.sector ? 2 : 1); ++i, ++n) {
            if (n != number) continue;
            linedef = line;
            side = i;
            return true;
        }
    }
    return false;
}

// Sectors are numbered by list position, so the key follows which sector a side faces and not
// where it lives in memory; a side whose sector is not found, such as an absent left one, mixes
// -1.
uint64_t LevelGeometryKey() {
    std::unordered_map<const Sector*, int32_t> sectorNumbers;
    int32_t n = 0;
    for (const Sector* s = sectors; s; s = s->next) sectorNumbers[s] = n++;
    const auto number = [&](const Sector* s) {
        const auto found = sectorNumbers.find(s);
        return found == sectorNumbers.end() ? -1 : found->second;
    };
    // The FNV-1a starting value; the counts go in first, so lists of different lengths differ
    // before any linedef.
    uint64_t hash = 14695981039346656037ull;
    hash = Mix(hash, numsectors);
    hash = Mix(hash, numlinedefs);
    for (const Linedef* l = linedefs; l; l = l->next) {
        // Coordinates are cut to 16 bits, so positions the build writes alike give the same key.
        hash = Mix(hash, TruncateToInt16(l->startVertex->x));
        hash = Mix(hash, TruncateToInt16(l->startVertex->y));
        hash = Mix(hash, TruncateToInt16(l->endVertex->x));
        hash = Mix(hash, TruncateToInt16(l->endVertex->y));
        hash = Mix(hash, number(l->right.sector));
        hash = Mix(hash, number(l->left.sector));
    }
    return hash;
}

View3dPick PickInFrame(const RenderedFrame& frame, const ViewCamera& camera, int32_t px, int32_t py) {
    View3dPick pick;
    // A pick left at its defaults means nothing: kind kNone and every number -1.
    if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) return pick;
    // Owners are stored row by row; the size check covers a frame drawn without owners.
    const std::size_t at =
        static_cast<std::size_t>(py) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(px);
    if (at >= frame.owners.size()) return pick;
    const PixelOwner owner = frame.owners[at];
    switch (owner.kind) {
        case PixelObject::kFloor:
        case PixelObject::kCeiling:
            // An owner whose record no longer exists picks nothing.
            if (!SectorForNum(owner.number)) return pick;
            pick.kind = owner.kind;
            pick.sector = owner.number;
            return pick;
        case PixelObject::kThing:
            if (!ThingForNum(owner.number)) return pick;
            pick.kind = owner.kind;
            pick.thing = owner.number;
            return pick;
        case PixelObject::kWall:
            break;
        default:
            return pick;
    }
    int32_t line = -1, side = 0;
    // The part starts as middle and changes only for a wall with a sector behind it that the ray
    // meets.
    if (!SideOfOwner(owner.number, line, side)) return pick;
    Linedef* l = LinedefForNum(line);
    pick.kind = PixelObject::kWall;
    pick.linedef = line;
    pick.side = side;
    pick.part = WallPart::kMiddle;
    // The ray through the pixel's column, the game's field of view of 90
    // degrees across the frame's width.
    const double half = frame.width / 2.0;
    // The angle of the pixel centre's column from the view centre, positive to the left: at width
    // 320, px 0 gives atan2(159.5, 160), about 44.9°.
    const double across = std::atan2(half - (px + 0.5), half);
    const double direction = AngleRadians(camera.angle) + across;
    const double nearest =
        RayToSide(camera.x / 65536.0, camera.y / 65536.0, std::cos(direction), std::sin(direction), l, side);
    // A one-sided wall has no back sector and stays middle, as does a ray that misses the line
    // (nearest -1).
    const Sector* back = SideOf(l, 1 - pick.side).sector;
    if (back && nearest > 0) {
        // The height the row shows at the wall: the same projection as across.
        const double distance = nearest * std::cos(across);
        // In a 320x200 frame row 0 is 99.5 rows above centre; at depth 160 it shows a height 99.5
        // units above the eye.
        const double z = camera.z / 65536.0 + (frame.height / 2.0 - (py + 0.5)) * distance / half;
        // At or above the back ceiling the pixel falls on the upper texture, at or below the back
        // floor on the lower one.
        if (z >= back->ceilingHeight)
            pick.part = WallPart::kUpper;
        else if (z <= back->floorHeight)
            pick.part = WallPart::kLower;
    }
    return pick;
}

void SelectPick(const View3dPick& pick) {
    // Cleared first, so a pick of nothing, or of a record that is gone, leaves the selection
    // empty.
    selection.Clear();
    switch (pick.kind) {
        case PixelObject::kWall:
            if (Linedef* l = LinedefForNum(pick.linedef)) selection.Add({kObjectLinedef, l});
            break;
        case PixelObject::kFloor:
        case PixelObject::kCeiling:
            if (Sector* s = SectorForNum(pick.sector)) selection.Add({kObjectSector, s});
            break;
        case PixelObject::kThing:
            if (Thing* t = ThingForNum(pick.thing)) selection.Add({kObjectThing, t});
            break;
        default:
            break;
    }
}

bool MoveWallTexture(const View3dPick& pick, int32_t dx, int32_t dy) {
    Linedef* l = pick.kind == PixelObject::kWall ? LinedefForNum(pick.linedef) : nullptr;
    // A left-side pick of a linedef without a left sector is refused like a missing record.
    if (!l || (pick.side == 1 && !l->left.sector)) return false;
    Sidedef& side = SideOf(l, pick.side);
    // A larger x offset shows the texture further left, a larger y offset higher.
    const int32_t x = side.xOffset - dx, y = side.yOffset + dy;
    // The record holds 16 bits.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
    // Both offsets are written only after both pass the check: xOffset 32767 moved with dx -1
    // gives 32768, so false comes back with nothing changed.
    side.xOffset = x;
    side.yOffset = y;
    MarkModified();
    return true;
}

std::string PickTextureName(const View3dPick& pick) {
    switch (pick.kind) {
        case PixelObject::kWall: {
            Linedef* l = LinedefForNum(pick.linedef);
            if (!l || (pick.side == 1 && !l->left.sector)) return "";
            return NameText(TextureField(SideOf(l, pick.side), pick.part));
        }
        case PixelObject::kFloor:
        case PixelObject::kCeiling: {
            const Sector* s = SectorForNum(pick.sector);
            if (!s) return "";
            return NameText(pick.kind == PixelObject::kFloor ? s->floorFlat : s->ceilingFlat);
        }
        default:
            return "";
    }
}

bool SetPickTextureName(const View3dPick& pick, const std::string& name) {
    // Only names of 1 to 8 characters are taken.
    if (name.empty() || name.size() > 8) return false;
    char* field = nullptr;
    if (pick.kind == PixelObject::kWall) {
        Linedef* l = LinedefForNum(pick.linedef);
        if (!l || (pick.side == 1 && !l->left.sector)) return false;
        field = TextureField(SideOf(l, pick.side), pick.part);
    } else if (pick.kind == PixelObject::kFloor || pick.kind == PixelObject::kCeiling) {
        Sector* s = SectorForNum(pick.sector);
        if (!s) return false;
        field = pick.kind == PixelObject::kFloor ? s->floorFlat : s->ceilingFlat;
    } else {
        return false;
    }
    // Putting the same name again returns true without marking the map modified.
    if (NameText(field) == name) return true;
    SetName(field, name.c_str());
    MarkModified();
    return true;
}

std::string CountsText(const RenderCounts& counts) {
    const RendererLimits& l = kVanillaRendererLimits;
    // snprintf cuts the line to fit 200 bytes.
    char text[200];
    std::snprintf(text, sizeof text, " Visplanes %d/%d  Drawsegs %d/%d  Sprites %d/%d  Openings %d/%d  Solidsegs %d/%d",
                  counts.visplanes, l.maxVisplanes, counts.drawsegs, l.maxDrawsegs, counts.vissprites, l.maxVissprites,
                  counts.openings, l.maxOpenings, counts.solidsegs, l.maxSolidsegs);
    std::string result = text;
    // What is past its limit is named again at the end, so that it is read
    // even where the colour is not seen.
    const struct {
        int32_t count, limit;
        const char* name;
    } kPast[] = {{counts.visplanes, l.maxVisplanes, "Visplanes"},
                 {counts.drawsegs, l.maxDrawsegs, "Drawsegs"},
                 {counts.vissprites, l.maxVissprites, "Sprites"},
                 {counts.openings, l.maxOpenings, "Openings"},
                 {counts.solidsegs, l.maxSolidsegs, "Solidsegs"}};
    std::string past;
    for (const auto& p : kPast) {
        // Names are joined by single spaces in the order above, e.g. "Visplanes Drawsegs" when
        // those two are over.
        if (p.count > p.limit) past += std::string(past.empty() ? "" : " ") + p.name;
    }
    if (!past.empty()) result += "  限界超過: " + past;
    return result;
}

// Strictly greater, as in CountsText: a count equal to its limit is not past it.
bool CountsPastLimits(const RenderCounts& counts) {
    const RendererLimits& l = kVanillaRendererLimits;
    return counts.visplanes > l.maxVisplanes || counts.drawsegs > l.maxDrawsegs ||
           counts.vissprites > l.maxVissprites || counts.openings > l.maxOpenings || counts.solidsegs > l.maxSolidsegs;
}
