// The clipboard format, field by field and little-endian, and the paste.
//
// Layout: "KDMC", the format version (1), the counts of vertices, sectors,
// linedefs and things, then the records in that order. Vertex: x, y (f32).
// Sector: floor, ceiling, floor flat[8], ceiling flat[8], light, special,
// tag. Linedef: start and end vertex indexes, flags, special, tag, then the
// right and the left side: x offset, y offset, upper[8], lower[8],
// middle[8], sector index (-1: none, left side only). Thing: x, y (f32),
// angle, type, flags, thing table row.
#include "model/clipboard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/little_endian.h"
#include "base/report.h"
#include "model/contact.h"
#include "model/editing.h"
#include "model/geometry.h"
#include "model/sector_drawing.h"
#include "model/sector_references.h"
#include "model/selection.h"
#include "model/transform.h"
#include "resources/thing_types.h"

namespace {

constexpr char kMagic[4] = {'K', 'D', 'M', 'C'};
constexpr uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kVertexSize = 8;
constexpr std::size_t kSectorSize = 36;
constexpr std::size_t kSideSize = 36;
constexpr std::size_t kLinedefSize = 20 + 2 * kSideSize;
constexpr std::size_t kThingSize = 24;
// Farther from the origin than any level the game can hold, by far: a copy
// whose coordinates go beyond is damaged.
constexpr float kCoordinateLimit = 1048576;

void PutName(std::string& out, const char* name) { out.append(name, 8); }

void PutSide(std::string& out, const Sidedef& side, int32_t sector) {
    PutI32(out, side.xOffset);
    PutI32(out, side.yOffset);
    PutName(out, side.upper);
    PutName(out, side.lower);
    PutName(out, side.middle);
    PutI32(out, sector);
}

struct Reader {
    const std::string& bytes;
    std::size_t pos = 0;
    int32_t I32() {
        pos += 4;
        return ReadI32(bytes, pos - 4);
    }
    float F32() {
        pos += 4;
        return ReadF32(bytes, pos - 4);
    }
    void Name(char* to) {
        std::memcpy(to, bytes.data() + pos, 8);
        pos += 8;
    }
    void Side(Sidedef& side, int32_t& sector) {
        side.xOffset = I32();
        side.yOffset = I32();
        Name(side.upper);
        Name(side.lower);
        Name(side.middle);
        side.sector = nullptr;
        sector = I32();
    }
};

bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= kCoordinateLimit; }

}  // namespace

std::string EncodeClipboardObjects(const ClipboardObjects& objects) {
    std::string out(kMagic, 4);
    PutU32(out, kVersion);
    PutI32(out, static_cast<int32_t>(objects.vertices.size()));
    PutI32(out, static_cast<int32_t>(objects.sectors.size()));
    PutI32(out, static_cast<int32_t>(objects.linedefs.size()));
    PutI32(out, static_cast<int32_t>(objects.things.size()));
    for (const auto& v : objects.vertices) {
        PutF32(out, v.x);
        PutF32(out, v.y);
    }
    for (const Sector& s : objects.sectors) {
        PutI32(out, s.floorHeight);
        PutI32(out, s.ceilingHeight);
        PutName(out, s.floorFlat);
        PutName(out, s.ceilingFlat);
        PutI32(out, s.light);
        PutI32(out, s.special);
        PutI32(out, s.tag);
    }
    for (const ClipboardLinedef& l : objects.linedefs) {
        PutI32(out, l.start);
        PutI32(out, l.end);
        PutI32(out, l.flags);
        PutI32(out, l.special);
        PutI32(out, l.tag);
        PutSide(out, l.right, l.rightSector);
        PutSide(out, l.left, l.leftSector);
    }
    for (const Thing& t : objects.things) {
        PutF32(out, t.x);
        PutF32(out, t.y);
        PutI32(out, t.angle);
        PutI32(out, t.type);
        PutI32(out, t.flags);
        PutI32(out, t.typeIndex);
    }
    return out;
}

namespace {

// The selection's objects, records numbered by their place in the copy.
ClipboardObjects CopySelection() {
    ClipboardObjects copy;
    std::unordered_map<const Vertex*, int32_t> vertexIndex;
    for (const Vertex* v : SelectedVertexClosure()) {
        vertexIndex[v] = static_cast<int32_t>(copy.vertices.size());
        copy.vertices.push_back({v->x, v->y});
    }
    std::vector<const Linedef*> lines;
    std::unordered_map<const Sector*, int32_t> sectorIndex;
    const bool anyLines = selection.Count(kObjectLinedef) || selection.Count(kObjectSector);
    for (const Linedef* l = linedefs; anyLines && l; l = l->next) {
        if (!selection.Contains(MapObject{kObjectLinedef, const_cast<Linedef*>(l)}) &&
            !selection.Contains(MapObject{kObjectSector, l->right.sector}) &&
            !selection.Contains(MapObject{kObjectSector, l->left.sector})) {
            continue;
        }
        lines.push_back(l);
        sectorIndex[l->right.sector] = 0;
        if (l->left.sector) sectorIndex[l->left.sector] = 0;
    }
    // Sectors in list order, so that a copy pasted into an empty map lists
    // them as the original did.
    for (const Sector* s = sectors; s; s = s->next) {
        auto found = sectorIndex.find(s);
        if (found == sectorIndex.end()) continue;
        found->second = static_cast<int32_t>(copy.sectors.size());
        copy.sectors.push_back(*s);
        copy.sectors.back().next = nullptr;
    }
    for (const Linedef* l : lines) {
        ClipboardLinedef c{};
        c.start = vertexIndex.at(l->startVertex);
        c.end = vertexIndex.at(l->endVertex);
        c.flags = l->flags;
        c.special = l->special;
        c.tag = l->tag;
        c.right = l->right;
        c.left = l->left;
        c.right.sector = c.left.sector = nullptr;
        c.rightSector = sectorIndex.at(l->right.sector);
        c.leftSector = l->left.sector ? sectorIndex.at(l->left.sector) : -1;
        copy.linedefs.push_back(c);
    }
    for (const Thing* t : SelectedThingClosure(selectionMovesThings)) {
        copy.things.push_back(*t);
        copy.things.back().next = nullptr;
    }
    return copy;
}

}  // namespace

std::string EncodeSelection() {
    if (selection.Empty()) return "";
    return EncodeClipboardObjects(CopySelection());
}

bool DecodeClipboard(const std::string& bytes, ClipboardObjects& objects, std::string& error) {
    objects = {};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "クリップボードの内容は Keldra のオブジェクトではありません";
        return false;
    }
    if (ReadU32(bytes, 4) != kVersion) {
        error = "クリップボードの内容は別の版の Keldra のもので、読めません";
        return false;
    }
    if (bytes.size() < kHeaderSize) {
        error = "クリップボードの内容が途中で終わっています";
        return false;
    }
    Reader in{bytes, 8};
    int32_t counts[4];
    for (int32_t& c : counts) c = in.I32();
    const std::size_t sizes[4] = {kVertexSize, kSectorSize, kLinedefSize, kThingSize};
    uint64_t expected = kHeaderSize;
    for (int i = 0; i < 4; ++i) {
        if (counts[i] < 0) {
            error = "クリップボードの内容が壊れています";
            return false;
        }
        expected += static_cast<uint64_t>(counts[i]) * sizes[i];
    }
    if (expected != bytes.size()) {
        error = expected > bytes.size() ? "クリップボードの内容が途中で終わっています"
                                        : "クリップボードの内容が壊れています";
        return false;
    }
    if (counts[0] == 0 && counts[3] == 0) {
        error = "クリップボードに貼り付けるオブジェクトがありません";
        return false;
    }
    const auto fail = [&](const char* why) {
        error = why;
        objects = {};
        return false;
    };
    for (int32_t i = 0; i < counts[0]; ++i) {
        const float x = in.F32(), y = in.F32();
        if (!Usable(x) || !Usable(y)) return fail("クリップボードの VERTEX の座標が壊れています");
        objects.vertices.push_back({x, y});
    }
    for (int32_t i = 0; i < counts[1]; ++i) {
        Sector s{};
        s.floorHeight = in.I32();
        s.ceilingHeight = in.I32();
        in.Name(s.floorFlat);
        in.Name(s.ceilingFlat);
        s.light = in.I32();
        s.special = in.I32();
        s.tag = in.I32();
        objects.sectors.push_back(s);
    }
    std::vector<bool> faced(objects.sectors.size(), false);
    for (int32_t i = 0; i < counts[2]; ++i) {
        ClipboardLinedef l{};
        l.start = in.I32();
        l.end = in.I32();
        l.flags = in.I32();
        l.special = in.I32();
        l.tag = in.I32();
        in.Side(l.right, l.rightSector);
        in.Side(l.left, l.leftSector);
        if (l.start < 0 || l.start >= counts[0] || l.end < 0 || l.end >= counts[0])
            return fail("クリップボードの LINEDEF の VERTEX が壊れています");
        const auto& a = objects.vertices[static_cast<std::size_t>(l.start)];
        const auto& b = objects.vertices[static_cast<std::size_t>(l.end)];
        if (a.x == b.x && a.y == b.y) return fail("クリップボードの LINEDEF の長さが 0 です");
        if (l.rightSector < 0 || l.rightSector >= counts[1] || l.leftSector < -1 || l.leftSector >= counts[1])
            return fail("クリップボードの SIDEDEF の SECTOR が壊れています");
        faced[static_cast<std::size_t>(l.rightSector)] = true;
        if (l.leftSector >= 0) faced[static_cast<std::size_t>(l.leftSector)] = true;
        objects.linedefs.push_back(l);
    }
    if (std::find(faced.begin(), faced.end(), false) != faced.end())
        return fail("クリップボードにどの SIDEDEF も向いていない SECTOR があります");
    for (int32_t i = 0; i < counts[3]; ++i) {
        Thing t{};
        t.x = in.F32();
        t.y = in.F32();
        t.angle = in.I32();
        t.type = in.I32();
        t.flags = in.I32();
        t.typeIndex = in.I32();
        if (!Usable(t.x) || !Usable(t.y)) return fail("クリップボードの THING の座標が壊れています");
        if (t.typeIndex < 0 || t.typeIndex >= kNumThingTypes)
            return fail("クリップボードの THING の種類が壊れています");
        objects.things.push_back(t);
    }
    return true;
}

void PasteOffset(float centreX, float centreY, float x, float y, float& dx, float& dy) {
    const float step = gridSize > 0 ? static_cast<float>(gridSize) : 1.0f;
    dx = std::round((x - centreX) / step) * step;
    dy = std::round((y - centreY) / step) * step;
}

void ClipboardCentre(const ClipboardObjects& objects, float& x, float& y) {
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    const auto take = [&](float px, float py) {
        left = std::min(left, px);
        right = std::max(right, px);
        bottom = std::min(bottom, py);
        top = std::max(top, py);
    };
    for (const auto& v : objects.vertices) take(v.x, v.y);
    for (const Thing& t : objects.things) take(t.x, t.y);
    x = objects.vertices.empty() && objects.things.empty() ? 0 : (left + right) * 0.5f;
    y = objects.vertices.empty() && objects.things.empty() ? 0 : (bottom + top) * 0.5f;
}

namespace {

// The records a paste makes, owned here until the paste is accepted.
struct PastedRecords {
    std::vector<std::unique_ptr<Vertex>> vertices;
    std::vector<std::unique_ptr<Sector>> sectors;
    std::vector<std::unique_ptr<Linedef>> linedefs;
    std::vector<std::unique_ptr<Thing>> things;
};

PastedRecords MakeRecords(const ClipboardObjects& copy, float dx, float dy) {
    PastedRecords made;
    for (const auto& p : copy.vertices) {
        auto v = std::make_unique<Vertex>();
        *v = Vertex{p.x + dx, p.y + dy, {}, nullptr};
        made.vertices.push_back(std::move(v));
    }
    for (const Sector& s : copy.sectors) {
        made.sectors.push_back(std::make_unique<Sector>(s));
        made.sectors.back()->next = nullptr;
    }
    for (const ClipboardLinedef& c : copy.linedefs) {
        auto l = std::make_unique<Linedef>();
        l->startVertex = made.vertices[static_cast<std::size_t>(c.start)].get();
        l->endVertex = made.vertices[static_cast<std::size_t>(c.end)].get();
        l->flags = c.flags;
        l->special = c.special;
        l->tag = c.tag;
        l->right = c.right;
        l->left = c.left;
        l->right.sector = made.sectors[static_cast<std::size_t>(c.rightSector)].get();
        l->left.sector = c.leftSector >= 0 ? made.sectors[static_cast<std::size_t>(c.leftSector)].get() : nullptr;
        l->next = nullptr;
        made.linedefs.push_back(std::move(l));
    }
    for (const Thing& t : copy.things) {
        made.things.push_back(std::make_unique<Thing>(t));
        made.things.back()->x += dx;
        made.things.back()->y += dy;
        made.things.back()->next = nullptr;
    }
    return made;
}

// The copied sectors the copy holds whole: their boundary (the linedefs that
// name them on one side only) closes at every vertex, and every side that
// names one faces it among the copy's own linedefs. A sector copied in part
// (some of its walls, or a wall it shares with a copied room) is not one.
std::unordered_set<const Sector*> WholeSectors(const PastedRecords& made) {
    SectorBoundaryMap boundaries;
    std::unordered_map<const Sector*, std::unordered_map<const Vertex*, int>> ends;
    for (const auto& l : made.linedefs) {
        if (l->right.sector == l->left.sector) continue;
        for (const Sector* s : {l->right.sector, l->left.sector}) {
            if (!s) continue;
            boundaries[s].push_back(l.get());
            ++ends[s][l->startVertex];
            ++ends[s][l->endVertex];
        }
    }
    std::unordered_set<const Sector*> whole;
    for (const auto& [sector, at] : ends) {
        if (std::all_of(at.begin(), at.end(), [](const auto& end) { return end.second % 2 == 0; }))
            whole.insert(sector);
    }
    for (const auto& l : made.linedefs) {
        for (const int sign : {1, -1}) {
            const Sector* s = sign > 0 ? l->right.sector : l->left.sector;
            const Sector* other = sign > 0 ? l->left.sector : l->right.sector;
            if (!s || !whole.count(s)) continue;
            double x = 0, y = 0, ox = 0, oy = 0;
            SidePoint(l.get(), sign, x, y);
            SidePoint(l.get(), -sign, ox, oy);
            if (!InsideSector(boundaries, x, y, s) || (other != s && InsideSector(boundaries, ox, oy, s)))
                whole.erase(s);
        }
    }
    return whole;
}

// Leaves the sides that name a sector copied in part naming none: what lies
// where they land is found after the join.
void OpenPartSectors(PastedRecords& made) {
    const std::unordered_set<const Sector*> whole = WholeSectors(made);
    for (auto& l : made.linedefs) {
        for (Sector** s : {&l->right.sector, &l->left.sector}) {
            if (*s && !whole.count(*s)) *s = nullptr;
        }
    }
}

bool SamePlace(const Vertex* a, const Vertex* b) {
    return std::fabs(a->x - b->x) < kOnLineTolerance && std::fabs(a->y - b->y) < kOnLineTolerance;
}

// Whether (x, y) is inside the region the linedefs bound by the even-odd
// rule (as PointInSector counts).
bool InsideOf(const std::vector<const Linedef*>& boundary, float x, float y) {
    bool inside = false;
    for (const Linedef* l : boundary) {
        if (EdgeCrossesRay(l->startVertex->x - x, l->startVertex->y - y, l->endVertex->x - x, l->endVertex->y - y))
            inside = !inside;
    }
    return inside;
}

const char* const kOverlap = "貼り付けるとセクターが既存のセクターに重なるので、貼り付けは出来ません";

// Whether an existing vertex lies strictly inside a pasted sector (a room
// pasted round an existing one): one on a pasted vertex or linedef is joined
// to it instead.
bool AnyExistingVertexInside(const PastedRecords& made, float left, float right, float bottom, float top) {
    std::unordered_map<const Sector*, std::vector<const Linedef*>> pastedBoundaries;
    for (const auto& l : made.linedefs) {
        if (l->right.sector == l->left.sector) continue;
        if (l->right.sector) pastedBoundaries[l->right.sector].push_back(l.get());
        if (l->left.sector) pastedBoundaries[l->left.sector].push_back(l.get());
    }
    for (const Vertex* e = vertices; e; e = e->next) {
        if (e->x < left || e->x > right || e->y < bottom || e->y > top) continue;
        const DrawPoint p = {e->x, e->y, kDrawFree, nullptr};
        bool touches = false;
        for (const auto& l : made.linedefs) touches = touches || PointOnLinedef(p, l.get());
        for (const auto& v : made.vertices) touches = touches || SamePlace(e, v.get());
        if (touches) continue;
        for (const auto& [sector, boundary] : pastedBoundaries) {
            if (InsideOf(boundary, e->x, e->y)) return true;
        }
    }
    return false;
}

// Why the pasted records cannot join the map at all; null when they may be
// tried (what they touch is joined to them, and checked, after).
const char* PasteProblem(const PastedRecords& made) {
    // The range a built map can hold.
    constexpr float kLimit = 32767;
    const auto outside = [&](float x, float y) { return std::fabs(x) > kLimit || std::fabs(y) > kLimit; };
    for (const auto& v : made.vertices) {
        if (outside(v->x, v->y)) return "マップの範囲 (±32767) を超えるので、貼り付けは出来ません";
    }
    for (const auto& t : made.things) {
        if (outside(t->x, t->y)) return "マップの範囲 (±32767) を超えるので、貼り付けは出来ません";
    }
    for (const auto& l : made.linedefs) {
        // The offset's rounding may bring two ends of a linedef together.
        if (l->startVertex->x == l->endVertex->x && l->startVertex->y == l->endVertex->y)
            return "貼り付けると長さが 0 になる LINEDEF があるので、貼り付けは出来ません";
    }
    // Two linedefs joining the same two vertices (copied from a level that
    // has them) lie over each other: joining them to the map would merge
    // them and drop what they bound, so such a copy is refused whole.
    std::set<std::pair<const Vertex*, const Vertex*>> joined;
    for (const auto& l : made.linedefs) {
        if (!joined.insert(std::minmax<const Vertex*>(l->startVertex, l->endVertex)).second)
            return "貼り付ける LINEDEF が 2 本で同じ VERTEX を結んでいるので、貼り付けは出来ません";
    }
    return nullptr;
}

// Whether the pasted records would lie round an existing vertex.
bool PastedRound(const PastedRecords& made) {
    if (made.vertices.empty()) return false;
    // Only existing objects near the pasted vertices' box can lie inside.
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const auto& v : made.vertices) {
        left = std::min(left, v->x - kOnLineTolerance);
        right = std::max(right, v->x + kOnLineTolerance);
        bottom = std::min(bottom, v->y - kOnLineTolerance);
        top = std::max(top, v->y + kOnLineTolerance);
    }
    return AnyExistingVertexInside(made, left, right, bottom, top);
}

const char* ContactMessage(ContactProblem problem) {
    switch (problem) {
        case ContactProblem::kNone:
            return nullptr;
        case ContactProblem::kNoLength:
            return "貼り付けると長さが 0 になる LINEDEF があるので、貼り付けは出来ません";
        case ContactProblem::kCrossing:
            return "貼り付ける LINEDEF が既存の LINEDEF と交差するので、貼り付けは出来ません";
        default:
            return kOverlap;
    }
}

const char* const kWrongSector =
    "貼り付けると SIDEDEF の SECTOR がその場所にあるセクターと合わなくなるので、貼り付けは出来ません";
const char* const kFacesNothing = "貼り付ける LINEDEF の両側にセクターがなくなるので、貼り付けは出来ません";

// How each side of the existing linedefs stood with the sector-reference
// rule before the paste, and what it named.
struct SidesBefore {
    struct Sides {
        std::array<Sector*, 2> sector;  // right, left
        std::array<bool, 2> held;
    };
    std::unordered_map<const Linedef*, Sides> lines;
    // Whether each linedef was two-sided: an existing one before the paste,
    // a pasted one in the copy.
    std::unordered_map<const Linedef*, bool> twoSided;
    SidesBefore() {
        const SectorReferenceIndex index;
        for (Linedef* l = linedefs; l; l = l->next) {
            Sides& sides = lines[l];
            twoSided[l] = l->left.sector != nullptr;
            for (const bool left : {false, true}) {
                sides.sector[left] = left ? l->left.sector : l->right.sector;
                sides.held[left] = index.Check({l, left}) == SectorReference::kHolds;
            }
        }
    }
};

// Gives every open side the paste leaves (a pasted side that names no
// sector, or named a sector copied in part, and an existing side near the
// paste that faces the void) the sector that lies there: the sides facing
// one region are found from one another (casts to the nearest linedef and
// the walk along the region's boundary) and take the sector the other sides
// of the region name, or none where a cast reaches the void. Then each
// linedef changed is made one- or two-sided as its sides now are, and every
// side the paste made or changed, and every side that followed the rule
// before, must follow it. Why not, or null.
const char* GiveOpenSidesTheirSectors(SidesBefore& before, float left, float right, float bottom, float top) {
    std::vector<Linedef*> lines;
    std::unordered_map<const Linedef*, int> lineOf;
    for (Linedef* l = linedefs; l; l = l->next) {
        lineOf[l] = static_cast<int>(lines.size());
        lines.push_back(l);
    }
    const auto sideOf = [&](int key) { return MapSide{lines[static_cast<std::size_t>(key / 2)], key % 2 != 0}; };
    const auto keyOf = [&](const MapSide& side) { return lineOf.at(side.linedef) * 2 + (side.left ? 1 : 0); };
    std::vector<char> open(lines.size() * 2, 0);
    std::unordered_set<const Vertex*> openEnds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Linedef* l = lines[i];
        const bool made = !before.lines.count(l);
        const bool near = std::max(l->startVertex->x, l->endVertex->x) >= left &&
                          std::min(l->startVertex->x, l->endVertex->x) <= right &&
                          std::max(l->startVertex->y, l->endVertex->y) >= bottom &&
                          std::min(l->startVertex->y, l->endVertex->y) <= top;
        open[i * 2] = made && !l->right.sector;
        open[i * 2 + 1] = (made || near) && !l->left.sector;
        if (open[i * 2] || open[i * 2 + 1]) openEnds.insert({l->startVertex, l->endVertex});
    }

    // The open sides in groups that face one region, and what the other
    // sides of each region say lies there.
    std::vector<int> group(open.size());
    std::iota(group.begin(), group.end(), 0);
    const auto root = [&](int k) {
        while (group[static_cast<std::size_t>(k)] != k) k = group[static_cast<std::size_t>(k)];
        return k;
    };
    std::vector<std::pair<int, Sector*>> evidence;
    const auto together = [&](int a, int b) {
        const bool openA = open[static_cast<std::size_t>(a)], openB = open[static_cast<std::size_t>(b)];
        if (openA && openB) {
            group[static_cast<std::size_t>(root(a))] = root(b);
        } else if (openA != openB) {
            const int known = openA ? b : a;
            evidence.emplace_back(openA ? a : b, sideOf(known).Side().sector);
        }
    };
    const SectorReferenceIndex index;
    for (int key = 0; key < static_cast<int>(open.size()); ++key) {
        const MapSide side = sideOf(key);
        if (!openEnds.count(side.linedef->startVertex) && !openEnds.count(side.linedef->endVertex)) continue;
        together(key, keyOf(index.NextAlongBoundary(side)));
        const SideCast cast = index.Cast(side);
        if (cast.facing == SideFacing::kVoid && open[static_cast<std::size_t>(key)])
            evidence.emplace_back(key, nullptr);
        if (cast.facing == SideFacing::kSector) together(key, keyOf({cast.hit, cast.hitLeft}));
    }
    std::unordered_map<int, Sector*> found;
    for (const auto& [key, sector] : evidence) {
        const auto [at, added] = found.emplace(root(key), sector);
        if (!added && at->second != sector) return kWrongSector;  // the region's sides disagree
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        Linedef* l = lines[i];
        bool gained = false;
        for (const bool side : {false, true}) {
            const int key = static_cast<int>(i * 2) + side;
            if (!open[static_cast<std::size_t>(key)]) continue;
            const auto at = found.find(root(key));
            Sector* sector = at == found.end() ? nullptr : at->second;  // a region closed by open sides alone
            (side ? l->left.sector : l->right.sector) = sector;
            gained = gained || sector;
        }
        if (!l->right.sector && !l->left.sector) return kFacesNothing;
        if (!l->right.sector) {
            std::swap(l->startVertex, l->endVertex);
            std::swap(l->right, l->left);
        }
        const bool twoSided = l->left.sector != nullptr;
        const auto was = before.twoSided.find(l);  // not found: a piece of a linedef split
        const bool wasTwoSided = was == before.twoSided.end() ? (l->flags & 4) != 0 : was->second;
        if (twoSided != wasTwoSided || (twoSided && gained)) {
            // Two-sided and passable, or a solid wall, with textures as
            // drawing gives them.
            l->flags = twoSided ? (l->flags | 4) & ~1 : (l->flags | 1) & ~4;
            AssignSideTextures(l);
        }
    }

    const SectorReferenceIndex after;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Linedef* l = lines[i];
        const auto was = before.lines.find(l);
        for (const bool side : {false, true}) {
            const Sector* now = side ? l->left.sector : l->right.sector;
            const bool mustHold = was == before.lines.end() || open[i * 2 + side] || was->second.sector[side] != now ||
                                  was->second.held[side];
            if (mustHold && after.Check({l, side}) == SectorReference::kBroken) return kWrongSector;
        }
    }
    return nullptr;
}

bool PasteObjects(const ClipboardObjects& copy, float x, float y) {
    float centreX = 0, centreY = 0, dx = 0, dy = 0;
    ClipboardCentre(copy, centreX, centreY);
    PasteOffset(centreX, centreY, x, y, dx, dy);
    PastedRecords made = MakeRecords(copy, dx, dy);
    if (const char* problem = PasteProblem(made)) {
        ShowWarning("%s", problem);
        return false;
    }
    SidesBefore before;
    for (const auto& l : made.linedefs) before.twoSided[l.get()] = l->left.sector != nullptr;
    OpenPartSectors(made);
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const auto& v : made.vertices) {
        left = std::min(left, v->x - kOnLineTolerance), right = std::max(right, v->x + kOnLineTolerance);
        bottom = std::min(bottom, v->y - kOnLineTolerance), top = std::max(top, v->y + kOnLineTolerance);
    }
    // The vertices and linedefs join the map under a trial, which takes
    // them out again when what they touch cannot be joined to them.
    const bool round = PastedRound(made);
    MapTrial trial;
    selection.Clear();
    std::vector<Vertex*> pasted;
    for (auto& v : made.vertices) {
        selection.Add({kObjectVertex, v.get()});
        pasted.push_back(v.get());
        trial.Append(v.release());
    }
    for (auto& l : made.linedefs) {
        selection.Add({kObjectLinedef, l.get()});
        trial.Append(l.release());
    }
    const char* problem = ContactMessage(JoinContacts(pasted, trial, true));
    if (!problem && round) problem = kOverlap;
    if (!problem && !copy.linedefs.empty()) problem = GiveOpenSidesTheirSectors(before, left, right, bottom, top);
    if (problem) {
        trial.Rollback();
        ShowWarning("%s", problem);
        return false;
    }
    trial.Commit();
    // The sectors copied in part, which no side names now, are not made.
    std::unordered_set<const Sector*> named;
    for (const Linedef* l = linedefs; l; l = l->next) named.insert({l->right.sector, l->left.sector});
    for (auto& s : made.sectors) {
        if (!named.count(s.get())) continue;
        selection.Add({kObjectSector, s.get()});
        AppendSector(s.release());
    }
    for (auto& t : made.things) {
        selection.Add({kObjectThing, t.get()});
        AppendThing(t.release());
    }
    MarkModified();
    return true;
}

}  // namespace

bool PasteClipboardBytes(const std::string& bytes, float x, float y) {
    ClipboardObjects copy;
    std::string error;
    if (!DecodeClipboard(bytes, copy, error)) {
        ShowWarning("%s", error.c_str());
        return false;
    }
    return PasteObjects(copy, x, y);
}

bool DuplicateSelectionAt(float x, float y) {
    if (selection.Empty()) return false;
    return PasteObjects(CopySelection(), x, y);
}
