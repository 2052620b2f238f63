// Sectors that do not close, sides that name another sector than the one
// the geometry puts there, sectors without area, and ceilings below floors.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checks/check_context.h"
#include "model/sector_references.h"

namespace {

// What bounds each sector: the linedefs that name it on one side only, as
// the game's floor and ceiling are drawn between them.
struct Boundary {
    std::vector<const Linedef*> lines;
    bool named = false;  // some side names it, bounding or not
};

std::vector<Boundary> SectorBoundaries(const CheckContext& c) {
    std::vector<Boundary> boundaries(c.sectors.size());
    for (const Linedef* l : c.linedefs) {
        for (const Sector* s : {l->right.sector, l->left.sector}) {
            const int32_t n = c.Number(s);
            if (n >= 0) boundaries[static_cast<std::size_t>(n)].named = true;
        }
        if (l->right.sector == l->left.sector) continue;
        for (const Sector* s : {l->right.sector, l->left.sector}) {
            const int32_t n = c.Number(s);
            if (n >= 0) boundaries[static_cast<std::size_t>(n)].lines.push_back(l);
        }
    }
    return boundaries;
}

// The lowest-numbered vertex at a place where an odd number of the
// boundary's linedefs end (a closed boundary has an even number at each);
// -1 when it closes.
int32_t OpenVertex(const CheckContext& c, const Boundary& b) {
    struct End {
        Place place;
        int32_t vertex;
        bool operator<(const End& o) const { return std::tie(place, vertex) < std::tie(o.place, o.vertex); }
    };
    std::vector<End> ends;
    ends.reserve(b.lines.size() * 2);
    for (const Linedef* l : b.lines) {
        for (const Vertex* v : {l->startVertex, l->endVertex}) ends.push_back({PwadPlace(v), c.Number(v)});
    }
    std::sort(ends.begin(), ends.end());
    int32_t open = -1;
    for (std::size_t i = 0; i < ends.size();) {
        std::size_t next = i;
        while (next < ends.size() && ends[next].place == ends[i].place) ++next;
        // The first of a run is its lowest-numbered vertex.
        if ((next - i) % 2 != 0 && (open < 0 || ends[i].vertex < open)) open = ends[i].vertex;
        i = next;
    }
    return open;
}

// Whether every vertex of the boundary lies on one straight line (or the
// boundary has none): the sector has no area the game could draw.
bool WithoutArea(const Boundary& b) {
    std::vector<Place> places;
    for (const Linedef* l : b.lines) {
        places.push_back(PwadPlace(l->startVertex));
        places.push_back(PwadPlace(l->endVertex));
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    if (places.size() < 3) return true;
    const auto [ax, ay] = places.front();
    const auto [bx, by] = places.back();
    for (const auto& [x, y] : places) {
        if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) != 0) return false;
    }
    return true;
}

// Whether the side breaks the rule by its own cast, and the sector it
// should name instead.
bool WrongSide(const SectorReferenceIndex& index, const MapSide& side, Sector*& expected) {
    if (index.Check(side) != SectorReference::kBroken) return false;
    return index.ExpectedSector(side, expected) && expected != side.Side().sector;
}

// Which sectors a special moves: those tagged by a linedef's special, and
// those behind a linedef with a special that works on its back (doors).
std::vector<bool> MovedSectors(const CheckContext& c) {
    std::set<int32_t> tags;
    std::vector<bool> moved(c.sectors.size(), false);
    for (const Linedef* l : c.linedefs) {
        if (l->special == 0) continue;
        if (l->tag != 0) tags.insert(l->tag);
        const int32_t back = c.Number(l->left.sector);
        if (back >= 0) moved[static_cast<std::size_t>(back)] = true;
    }
    for (std::size_t i = 0; i < c.sectors.size(); ++i) {
        if (tags.count(c.sectors[i]->tag)) moved[i] = true;
    }
    return moved;
}

// A sector on both sides of a linedef inside another, both of them closed
// without it, is the known trick of a floor or a ceiling shown where it is
// not; the same sector on both sides of a wall between two sectors leaves
// them open.
bool LooksLikeATrick(const CheckContext& c, const std::vector<Boundary>& boundaries, const Linedef* l,
                     const Sector* expected) {
    if (l->right.sector != l->left.sector) return false;
    for (const Sector* s : {static_cast<const Sector*>(l->right.sector), expected}) {
        const int32_t n = c.Number(s);
        if (n >= 0 && OpenVertex(c, boundaries[static_cast<std::size_t>(n)]) >= 0) return false;
    }
    return true;
}

void RunSectorChecks(CheckContext& c) {
    const std::vector<Boundary> boundaries = SectorBoundaries(c);
    for (std::size_t i = 0; i < c.sectors.size(); ++i) {
        const int32_t n = static_cast<int32_t>(i);
        const Boundary& b = boundaries[i];
        const int32_t open = b.lines.empty() ? -1 : OpenVertex(c, b);
        if (open >= 0) {
            c.Report("unclosed-sector", Severity::kWarning, kObjectSector, n, false,
                     "セクター %d は頂点 %d のところで閉じていません", n, open);
        }
    }

    // Each side by its own cast: sides merely next to a wrong one along
    // their region are left to their own casts, so that a linedef crossing
    // a region (a trigger line) does not join it to another.
    const SectorReferenceIndex index;
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        Linedef* l = c.linedefs[i];
        const int32_t line = static_cast<int32_t>(i);
        bool reported = false;
        for (const bool left : {false, true}) {
            const MapSide side{l, left};
            Sector* expected = nullptr;
            if (!WrongSide(index, side, expected)) continue;
            reported = true;
            const char* which = left ? "左側" : "右側";
            const Sector* named = side.Side().sector;
            if (!named) {
                c.Report("sector-reference", Severity::kWarning, kObjectLinedef, line, false,
                         "LINEDEF %d の%sはセクターを持ちませんが、そこはセクター %d の中です", line, which,
                         c.Number(expected));
            } else if (LooksLikeATrick(c, boundaries, l, expected)) {
                if (left && reported) continue;  // one finding for the linedef
                // Worth a look, never mended.
                c.Report("sector-reference", Severity::kNote, kObjectLinedef, line, false,
                         "LINEDEF %d は両側ともセクター %d ですが、そこは%s (見せかけの床や天井なら正しい)", line,
                         c.Number(named),
                         expected ? ("セクター " + std::to_string(c.Number(expected)) + " です").c_str()
                                  : "どのセクターでもありません");
            } else if (!expected) {
                c.Report("sector-reference", Severity::kWarning, kObjectLinedef, line, false,
                         "LINEDEF %d の%sはセクター %d を指していますが、そこはどのセクターでもありません (外側か、"
                         "閉じていません)",
                         line, which, c.Number(named));
            } else {
                c.Report("sector-reference", Severity::kWarning, kObjectLinedef, line, true,
                         "LINEDEF %d の%sはセクター %d を指していますが、そこはセクター %d です", line, which,
                         c.Number(named), c.Number(expected));
            }
        }
    }

    for (std::size_t i = 0; i < c.sectors.size(); ++i) {
        const int32_t n = static_cast<int32_t>(i);
        const Boundary& b = boundaries[i];
        if (!b.named) {
            c.Report("degenerate-sector", Severity::kNote, kObjectSector, n, true,
                     "セクター %d はどの LINEDEF にも使われていません", n);
        } else if (!b.lines.empty() && WithoutArea(b)) {
            // (One named only on both sides of linedefs bounds nothing: it
            // lends its heights to a trick, which the sides' check notes.)
            c.Report("degenerate-sector", Severity::kWarning, kObjectSector, n, false,
                     "セクター %d は面積がありません (境界の LINEDEF がすべて一直線の上にあります)", n);
        }
    }

    // A door or a lift often waits with its ceiling below its floor; a
    // sector that nothing moves shows such heights as a closed slab.
    const std::vector<bool> moved = MovedSectors(c);
    for (std::size_t i = 0; i < c.sectors.size(); ++i) {
        const Sector* s = c.sectors[i];
        if (s->ceilingHeight >= s->floorHeight || moved[i]) continue;
        const int32_t n = static_cast<int32_t>(i);
        c.Report("ceiling-below-floor", Severity::kNote, kObjectSector, n, false,
                 "セクター %d の天井の高さ %d が床の高さ %d より低くなっています", n, s->ceilingHeight, s->floorHeight);
    }
}

bool NamedByASide(const Sector* s) {
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->right.sector == s || l->left.sector == s) return true;
    }
    return false;
}

bool FixSectorFinding(const Finding& f) {
    if (f.check == "sector-reference") {
        // Each side of the linedef that names a sector where the geometry
        // puts another is given that one.
        Linedef* l = LinedefForNum(f.number);
        if (!l || f.kind != kObjectLinedef) return false;
        const CheckOptions options;
        const CheckContext c(options);
        const SectorReferenceIndex index;
        bool fixed = false;
        for (const bool left : {false, true}) {
            const MapSide side{l, left};
            Sector* expected = nullptr;
            if (!side.Side().sector || !WrongSide(index, side, expected) || !expected ||
                LooksLikeATrick(c, SectorBoundaries(c), l, expected))
                continue;
            side.Side().sector = expected;
            fixed = true;
        }
        return fixed;
    }
    if (f.check == "degenerate-sector") {
        Sector* s = SectorForNum(f.number);
        if (!s || f.kind != kObjectSector || NamedByASide(s)) return false;
        RemoveSector(s);
        return true;
    }
    return false;
}

}  // namespace

const CheckGroup sectorChecks = {
    RunSectorChecks,
    FixSectorFinding,
    {
        {"unclosed-sector", Severity::kWarning, ""},
        {"sector-reference", Severity::kWarning, "側が、形の上でそこにあるセクターを指すようにする"},
        {"degenerate-sector", Severity::kWarning, "どの LINEDEF にも使われていないセクターを消す"},
        {"ceiling-below-floor", Severity::kNote, ""},
    },
};
