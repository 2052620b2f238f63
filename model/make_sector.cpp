// Making a sector in a closed region of void: the region is found among the
// walks round every region of the map, its islands with it.
#include "model/make_sector.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/report.h"
#include "model/faces.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/sector_drawing.h"
#include "model/selection.h"

namespace {

using Walk = std::vector<MapSide>;

// Every walk of the map, each once: every side belongs to exactly one.
std::vector<Walk> AllWalks(const VertexLinks& links) {
    std::unordered_map<const Linedef*, uint8_t> walked;  // bit 0 the right side, bit 1 the left
    std::vector<Walk> walks;
    for (Linedef* l = linedefs; l; l = l->next) {
        for (const bool left : {false, true}) {
            const uint8_t bit = left ? 2 : 1;
            if (walked[l] & bit) continue;
            Walk walk = WalkRegion({l, left}, links);
            for (const MapSide& s : walk) walked[s.linedef] |= s.left ? 2 : 1;
            walks.push_back(std::move(walk));
        }
    }
    return walks;
}

// The sides round the region (x, y) lies in: its outer walk, and the walks
// round the islands inside it. Empty when no walk goes clockwise round the
// point: it lies in the void outside everything.
//
// The outer walk is the smallest clockwise walk round the point: any other
// one round it goes round that one too. An island (a walk that goes
// counter-clockwise, or round a tree of linedefs enclosing nothing) belongs
// to the region when the region's outer walk is the smallest clockwise walk
// round a point beside it. A ray cast from the point would not do alone: it
// can meet an island before any wall of the region.
Walk RegionAround(double x, double y) {
    const VertexLinks links;
    const std::vector<Walk> walks = AllWalks(links);
    std::vector<double> areas;
    areas.reserve(walks.size());
    for (const Walk& w : walks) areas.push_back(WalkArea(w));

    auto smallestRound = [&](double px, double py) {
        std::size_t best = walks.size();
        for (std::size_t i = 0; i < walks.size(); ++i) {
            if (areas[i] <= 0 || (best < walks.size() && areas[i] >= areas[best])) continue;
            if (PointInWalk(px, py, walks[i])) best = i;
        }
        return best;
    };
    const std::size_t outer = smallestRound(x, y);
    if (outer == walks.size()) return {};

    Walk region = walks[outer];
    for (std::size_t i = 0; i < walks.size(); ++i) {
        if (areas[i] > 0) continue;
        double bx, by;
        PointBeside(walks[i].front(), bx, by);
        // The cheap test first: most islands lie outside the region.
        if (!PointInWalk(bx, by, walks[outer]) || smallestRound(bx, by) != outer) continue;
        region.insert(region.end(), walks[i].begin(), walks[i].end());
    }
    return region;
}

}  // namespace

bool MakeSectorAt(float x, float y) {
    if (FindLinedefAt({x, y, kDrawFree, nullptr})) {
        ShowWarning("LINEDEF の上にはセクターを作れません。LINEDEF に囲まれた内側を指してください");
        return false;
    }
    const Walk region = RegionAround(x, y);
    if (region.empty()) {
        ShowWarning("ここは LINEDEF で閉じられていないのでセクターを作れません");
        return false;
    }
    for (const MapSide& s : region) {
        if (s.SectorRef()) {
            ShowWarning("ここには既にセクターがあります");
            return false;
        }
    }

    auto* created = new Sector(defaultSector);
    created->next = nullptr;
    AppendSector(created);
    std::vector<Linedef*> changed;
    std::unordered_set<const Linedef*> seen;
    for (const MapSide& s : region) {
        s.SectorRef() = created;
        if (seen.insert(s.linedef).second) changed.push_back(s.linedef);
    }
    for (Linedef* l : changed) {
        // The right side is the one every linedef must have a sector on.
        if (!l->right.sector) {
            std::swap(l->startVertex, l->endVertex);
            std::swap(l->right, l->left);
        }
        AssignSideTextures(l);
    }
    selection.Set({kObjectSector, created});
    MarkModified();
    return true;
}
