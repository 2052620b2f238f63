// The vanilla limits: the numbers of a build of the map in memory as the
// game reads them, the map's reach from the blockmap's origin, and the
// specials that fill the game's fixed lists (scrolling walls, platforms, the
// list of higher floors around a raised floor).
#include "checks/limit_checks.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/little_endian.h"
#include "nodes/bsp_output.h"
#include "nodes/build.h"
#include "resources/special_kinds.h"
#include "resources/wad_file.h"

namespace {

// Only linedefs with this flag lead to a neighbouring sector in WalkHigherFloors; a linedef with a
// left sector but no flag is passed over, as the game's neighbour lookup does.
constexpr int32_t kTwoSidedFlag = 4;  // ML_TWOSIDED

// Counts scrolling linedefs in linedef order and names only the first one past the limit. For
// example, with maxScrollers 3, the fourth scroller is reported and the fifth is not.
void CheckScrollers(CheckContext& c, const GameLimits& g) {
    int32_t count = 0;
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        if (!(LinedefSpecialKinds(c.linedefs[i]->special) & kSpecialScroller)) continue;
        // Testing for equality rather than greater-than makes the error fire once, however many
        // scrollers follow.
        if (++count == g.maxScrollers + 1) {
            const auto n = static_cast<int32_t>(i);
            c.Report(
                "limit-scrollers", Severity::kError, kObjectLinedef, n, false,
                "LINEDEF %d は %d 本目の流れる壁 (特殊効果 48) で、ゲームの上限 %d 本を超えるのでゲームが止まります", n,
                count, g.maxScrollers);
        }
    }
}

// A platform special moves every sector carrying its tag. Each such linedef whose tag alone
// exceeds the limit is an error. Otherwise the sectors of all distinct platform tags are summed
// for a warning. For example, with maxPlats 30, tag 1 on 20 sectors and tag 2 on 15 sectors gives
// no error but a total of 35, so a warning.
void CheckPlats(CheckContext& c, const GameLimits& g) {
    std::unordered_map<int32_t, int32_t> sectorsOfTag;
    for (const Sector* s : c.sectors) ++sectorsOfTag[s->tag];
    std::unordered_set<int32_t> platTags;
    bool reported = false;
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        const Linedef* l = c.linedefs[i];
        if (!(LinedefSpecialKinds(l->special) & kSpecialPlatform)) continue;
        platTags.insert(l->tag);
        // The map's operator[] yields 0 for a tag no sector carries, so such a linedef moves
        // nothing.
        const int32_t moved = sectorsOfTag[l->tag];
        if (moved > g.maxPlats) {
            const auto n = static_cast<int32_t>(i);
            c.Report("limit-plats", Severity::kError, kObjectLinedef, n, false,
                     "LINEDEF %d の特殊効果 %d はタグ %d の %d 個のセクターを一度に動かし、ゲームの上限 %d "
                     "を超えるのでゲームが止まります",
                     n, l->special, l->tag, moved, g.maxPlats);
            reported = true;
        }
    }
    // Once any linedef is an error, the weaker whole-map warning is not added.
    if (reported) return;
    int32_t total = 0;
    // platTags is a set, so a tag used by several platform linedefs counts its sectors once.
    for (int32_t tag : platTags) total += sectorsOfTag[tag];
    if (total > g.maxPlats) {
        // Each lift leaves the list when it stops, a perpetual one never.
        c.Report("limit-plats", Severity::kWarning, kObjectNone, 0, false,
                 "リフトなどで動くセクターが %d 個あり、同時に %d 個より多く動くとゲームが止まります", total,
                 g.maxPlats);
    }
}

// How P_FindNextHighestFloor fares on a sector: the floors it stores past
// its list, and whether it reaches the store that crashes the game. It
// walks the sector's linedefs in linedef order, as P_GroupLines lists them.
struct HigherFloors {
    // The number of higher neighbouring floors found, including those past the list's end.
    int32_t stores = 0;
    // Set when the walk reaches the store two past the list's end.
    bool crashes = false;
};

// Each two-sided linedef whose other sector's floor is above the compared height adds a store. The
// store one past the list overwrites the compared height with that floor, so later neighbours must
// top it. For example, with maxAdjoiningSectors 2 and floors 10, 20, 30, 40, 50 around a floor of
// 0, the stores reach 4 at 40, the height becomes 40, and 50 then crashes.
HigherFloors WalkHigherFloors(const Sector* s, const std::vector<const Linedef*>& lines, const GameLimits& g) {
    HigherFloors result;
    int32_t height = s->floorHeight;
    for (const Linedef* l : lines) {
        if (!(l->flags & kTwoSidedFlag)) continue;  // getNextSector
        // If the sector is on the right, the neighbour is the left sector; otherwise it is the
        // right one. A linedef with the sector on both sides compares the sector with itself and
        // is skipped below.
        const Sector* other = l->right.sector == s ? l->left.sector : l->right.sector;
        // A flagged linedef without a left sector gives a null neighbour, which is skipped.
        if (!other || other->floorHeight <= height) continue;
        // The walk must stop at the crashing store without counting it, so stores then equals max
        // + 2.
        if (result.stores == g.maxAdjoiningSectors + 1) {
            height = other->floorHeight;  // the store lands on the compared height
        } else if (result.stores == g.maxAdjoiningSectors + 2) {
            result.crashes = true;
            break;
        }
        ++result.stores;
    }
    return result;
}

// Nothing is built unless some linedef has a next-higher-floor special. Each tagged sector is
// walked once, credited to the first such linedef in linedef order that reaches it.
void CheckHigherFloors(CheckContext& c, const GameLimits& g) {
    std::unordered_map<const Sector*, std::vector<const Linedef*>> linesOf;
    std::unordered_map<int32_t, std::vector<int32_t>> sectorsOfTag;
    bool any = false;
    for (const Linedef* l : c.linedefs) any |= (LinedefSpecialKinds(l->special) & kSpecialNextHigher) != 0;
    if (!any) return;
    for (const Linedef* l : c.linedefs) {
        if (l->right.sector) linesOf[l->right.sector].push_back(l);
        // A linedef with the same sector on both sides is listed once for that sector, not twice.
        if (l->left.sector && l->left.sector != l->right.sector) linesOf[l->left.sector].push_back(l);
    }
    for (std::size_t i = 0; i < c.sectors.size(); ++i)
        sectorsOfTag[c.sectors[i]->tag].push_back(static_cast<int32_t>(i));
    std::unordered_set<int32_t> done;
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        const Linedef* l = c.linedefs[i];
        if (!(LinedefSpecialKinds(l->special) & kSpecialNextHigher)) continue;
        for (int32_t n : sectorsOfTag[l->tag]) {
            // The done set skips a sector already walked for an earlier linedef sharing or
            // overlapping its tag.
            if (!done.insert(n).second) continue;
            const Sector* s = c.sectors[n];
            const HigherFloors walk = WalkHigherFloors(s, linesOf[s], g);
            if (walk.crashes) {
                c.Report("limit-higher-floors", Severity::kError, kObjectSector, n, false,
                         "SECTOR %d を LINEDEF %d が次に高い床まで上げると、周りの高い床が %d "
                         "より多いのでゲームが止まります",
                         n, static_cast<int32_t>(i), g.maxAdjoiningSectors + 2);
            } else if (walk.stores > g.maxAdjoiningSectors) {
                c.Report("limit-higher-floors", Severity::kWarning, kObjectSector, n, false,
                         "SECTOR %d を LINEDEF %d が次に高い床まで上げると、周りの高い床 %d 個がゲームの表 (%d 個) "
                         "からあふれ、行き先の高さが狂うことがあります",
                         n, static_cast<int32_t>(i), walk.stores, g.maxAdjoiningSectors);
            }
        }
    }
}

// The build refuses some numbers no PWAD holds; its reason names the lump.
const char* CheckOfBuildFailure(const std::string& reason) {
    struct Prefix {
        const char* text;
        const char* check;
    };
    static const Prefix kPrefixes[] = {
        {"EmitBsp: SEGS", "limit-segs"},
        {"FindOrAddVertex:", "limit-segs"},
        {"EmitNode: SSECTORS", "limit-subsectors"},
        {"EmitNode: NODES", "limit-nodes"},
        {"BuildBlockmap:", "limit-blockmap"},
        {"AddSidedef: SIDEDEFS", "limit-sidedefs"},
    };
    for (const Prefix& p : kPrefixes) {
        // Calling rfind at position 0 can only match at index 0, so this is a prefix test.
        if (reason.rfind(p.text, 0) == 0) return p.check;
    }
    // A reason matching no prefix gives nullptr, and the caller reports nothing.
    return nullptr;
}

// Takes the box of the linedefs' vertices, stops at an error if it leaves 16 bits, builds the map
// in memory, and reads SSECTORS and BLOCKMAP from the result alongside the build's counts.
void CheckBuild(CheckContext& c, const GameLimits& g) {
    // The place of every vertex a linedef uses; the PWAD holds 16 bits.
    float left = 0, right = 0, bottom = 0, top = 0;
    bool first = true;
    for (const Linedef* l : c.linedefs) {
        for (const Vertex* v : {l->startVertex, l->endVertex}) {
            // The first vertex seeds all four edges, so the zero initial values never enter the
            // box.
            left = first ? v->x : std::min(left, v->x);
            right = first ? v->x : std::max(right, v->x);
            bottom = first ? v->y : std::min(bottom, v->y);
            top = first ? v->y : std::max(top, v->y);
            first = false;
        }
    }
    // With no linedefs there is nothing to build.
    if (first) return;
    // Coordinates are cut toward zero, so -32768.5 becomes -32768 and fits, while anything at or
    // below -32769 does not; likewise 32767.9 fits but 32768 does not.
    if (left <= -32769.0f || bottom <= -32769.0f || right >= 32768.0f || top >= 32768.0f) {
        c.Report("map-too-big", Severity::kError, kObjectNone, 0, false,
                 "マップが (%.0f, %.0f) から (%.0f, %.0f) まで広がり、PWAD の座標 -32768 から 32767 に収まりません",
                 static_cast<double>(left), static_cast<double>(bottom), static_cast<double>(right),
                 static_cast<double>(top));
        // Nothing past this point is tried on a map that cannot be written.
        return;
    }

    std::string failure, bytes, error;
    BuildOptions options;
    options.failure = &failure;
    BuildStats stats{};
    // The view keeps showing the subsectors and partition lines of the
    // user's last build.
    std::vector<std::vector<PolygonPoint>> shownSubsectors = std::move(subsectorPolygons);
    std::vector<InvisibleLine> shownPartitions = std::move(invisibleLines);
    const bool built = BuildPwad(options, bytes, stats);
    // The restore runs before the early return, so a refused build leaves the shown data in place
    // as well.
    subsectorPolygons = std::move(shownSubsectors);
    invisibleLines = std::move(shownPartitions);
    if (!built) {
        // Other refusals (a linedef of no length...) are the geometry checks'.
        if (const char* check = CheckOfBuildFailure(failure))
            c.Report(check, Severity::kError, kObjectNone, 0, false, "マップをビルドできません: %s", failure.c_str());
        return;
    }
    WadFile wad;
    // A result that fails to parse adds no finding.
    if (!ParseWad(std::move(bytes), wad, error)) return;

    const std::string subsectors = LumpBytes(wad, FindLump(wad, "SSECTORS"));
    // Each SSECTORS entry is 4 bytes, a seg count then the first seg's number. Only the first
    // entry past the limit is reported, and a trailing partial entry is ignored.
    for (std::size_t at = 0; at + 4 <= subsectors.size(); at += 4) {
        const int32_t firstSeg = ReadU16(subsectors, at + 2);
        if (firstSeg > g.lastSegIndex) {
            c.Report(
                "limit-segs", Severity::kError, kObjectNone, 0, false,
                "SEGS が %d 個になり、SSECTOR %d の最初の SEG の番号 %d がゲームの読む符号付き 16 ビット (%d まで) "
                "を超えるのでゲームが止まります",
                stats.segs, static_cast<int32_t>(at / 4), firstSeg, g.lastSegIndex);
            break;
        }
    }
    // The count minus one is the highest index. For example, with lastVertexIndex 32767, 32769
    // vertices give index 32768 and are reported.
    if (stats.vertexes - 1 > g.lastVertexIndex) {
        c.Report("limit-segs", Severity::kError, kObjectNone, 0, false,
                 "VERTEXES が %d 個になり、SEGS の頂点の番号がゲームの読む符号付き 16 ビット (%d まで) "
                 "を超えるのでゲームが止まります",
                 stats.vertexes, g.lastVertexIndex);
    }
    // Linedef numbers in SEGS follow the map's own linedef list, so the context's count is used.
    if (static_cast<int32_t>(c.linedefs.size()) - 1 > g.lastLinedefIndex) {
        c.Report("limit-segs", Severity::kError, kObjectNone, 0, false,
                 "LINEDEF が %d 本あり、SEGS の LINEDEF の番号がゲームの読む符号付き 16 ビット (%d まで) "
                 "を超えるのでゲームが止まります",
                 static_cast<int32_t>(c.linedefs.size()), g.lastLinedefIndex);
    }
    // Subsectors and nodes are checked as counts against maxima, not as a highest index.
    if (stats.subsectors > g.maxSubsectors) {
        c.Report("limit-subsectors", Severity::kError, kObjectNone, 0, false,
                 "SSECTORS が %d 個になり、ゲームが扱える %d 個を超えるのでゲームが止まります", stats.subsectors,
                 g.maxSubsectors);
    }
    if (stats.nodes > g.maxNodes) {
        c.Report("limit-nodes", Severity::kError, kObjectNone, 0, false,
                 "NODES が %d 個になり、ゲームが扱える %d 個を超えるのでゲームが止まります", stats.nodes, g.maxNodes);
    }
    if (stats.sidedefs - 1 > g.lastSidedefIndex) {
        c.Report("limit-sidedefs", Severity::kError, kObjectNone, 0, false,
                 "SIDEDEFS が %d 個になり、LINEDEF の SIDEDEF の番号がゲームの読む符号付き 16 ビット (%d まで) "
                 "を超えるのでゲームが止まります",
                 stats.sidedefs, g.lastSidedefIndex);
    }

    const std::string blockmap = LumpBytes(wad, FindLump(wad, "BLOCKMAP"));
    // The header is 8 bytes: the origin as signed words, then the columns and rows as unsigned
    // words.
    if (blockmap.size() < 8) return;
    const int32_t originX = ReadI16(blockmap, 0), originY = ReadI16(blockmap, 2);
    const std::size_t blocks = static_cast<std::size_t>(ReadU16(blockmap, 4)) * ReadU16(blockmap, 6);
    int32_t lastOffset = 0;
    // The block offsets follow the header, one word per block. Reading stops at the lump's end if
    // it holds fewer words than columns times rows.
    for (std::size_t b = 0; b < blocks && 8 + 2 * b + 2 <= blockmap.size(); ++b)
        lastOffset = std::max<int32_t>(lastOffset, ReadU16(blockmap, 8 + 2 * b));
    if (lastOffset > g.lastBlockmapOffset) {
        c.Report("limit-blockmap", Severity::kError, kObjectNone, 0, false,
                 "BLOCKMAP が %d ワードになり、ブロックの位置 %d がゲームの読む符号付き 16 ビット (%d まで) "
                 "を超えるので、ゲームが壊れたリストを読みます",
                 static_cast<int32_t>(blockmap.size() / 2), lastOffset, g.lastBlockmapOffset);
    }
    // Whole coordinates, as the PWAD holds them.
    const int32_t reachX = static_cast<int32_t>(right) - originX;
    const int32_t reachY = static_cast<int32_t>(top) - originY;
    // The reach runs from the origin to the right and top edges, cut toward zero as the PWAD
    // stores them.
    if (reachX > g.maxBlockmapReach || reachY > g.maxBlockmapReach) {
        c.Report("map-too-big", Severity::kWarning, kObjectNone, 0, false,
                 "マップが BLOCKMAP の原点から %d 単位まで広がり、ゲームの固定小数点の計算 (%d 単位まで) "
                 "があふれるので、そこでは壁や物との当たりが狂います",
                 std::max(reachX, reachY), g.maxBlockmapReach);
    }
}

// The checker's run entry applies vanilla limits only when the limits option is set.
void RunLimitChecks(CheckContext& c) {
    if (c.options.limits) CheckLimits(c, kVanillaLimits);
}

}  // namespace

// The build check runs last, so its early returns never skip the special-based checks.
void CheckLimits(CheckContext& c, const GameLimits& limits) {
    CheckScrollers(c, limits);
    CheckPlats(c, limits);
    CheckHigherFloors(c, limits);
    CheckBuild(c, limits);
}

// With no fix function, every limit finding is reported as not fixable.
const CheckGroup limitChecks = {
    RunLimitChecks,
    nullptr,
    {
        {"limit-segs", Severity::kError, ""},
        {"limit-subsectors", Severity::kError, ""},
        {"limit-nodes", Severity::kError, ""},
        {"limit-sidedefs", Severity::kError, ""},
        {"limit-blockmap", Severity::kError, ""},
        {"limit-scrollers", Severity::kError, ""},
        {"limit-plats", Severity::kError, ""},
        {"limit-higher-floors", Severity::kError, ""},
        {"map-too-big", Severity::kError, ""},
    },
};
