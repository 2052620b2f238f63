// Laying drawn paths into the map and deriving the sectors again.
#include "model/drawn_path.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/report.h"
#include "model/faces.h"
#include "model/map_events.h"
#include "model/map_file.h"
#include "model/sector_drawing.h"

namespace {

const char* const kDividesNothing = "この線はどの領域も閉じず、どのセクターも分けません";
const char* const kNoSector = "両側とも void space になる LINEDEF は作れません";
const char* const kTooShort = "PWAD の整数の座標では長さが 0 になる LINEDEF が出来てしまいます";
const char* const kPartlyAlong = "既存の LINEDEF に一部だけ重なる線は引けません";

// Whether the point is on the linedef or is one of its vertices.
bool OnLinedef(const DrawPoint& p, const Linedef* l) {
    if (p.kind == kDrawOnVertex && (p.object == l->startVertex || p.object == l->endVertex)) return true;
    return PointOnLinedef(p, l);
}

// The linedefs a segment end is snapped to, or meets at its vertex, which
// the segment cannot cross.
bool Excludes(const DrawPoint& p, const Linedef* l) {
    if (p.kind == kDrawOnLinedef) return p.object == l;
    if (p.kind == kDrawOnVertex) return p.object == l->startVertex || p.object == l->endVertex;
    return false;
}

// Appends to out, in order from a to b, the points strictly between them
// where the segment passes over a vertex or crosses a linedef.
void AppendCuts(const DrawPoint& a, const DrawPoint& b, std::vector<DrawPoint>& out) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) return;
    auto inside = [&](double t) { return t * length > kOnLineTolerance && (1 - t) * length > kOnLineTolerance; };
    std::vector<std::pair<double, DrawPoint>> cuts;
    for (Vertex* v = vertices; v; v = v->next) {
        if (a.object == v || b.object == v) continue;
        const double vx = static_cast<double>(v->x) - a.x;
        const double vy = static_cast<double>(v->y) - a.y;
        const double t = (vx * dx + vy * dy) / (length * length);
        const double distance = std::abs(vx * dy - vy * dx) / length;
        if (distance < kOnLineTolerance && inside(t)) cuts.emplace_back(t, PointAtVertex(v));
    }
    for (Linedef* l = linedefs; l; l = l->next) {
        if (Excludes(a, l) || Excludes(b, l)) continue;
        const Vertex* s = l->startVertex;
        const Vertex* e = l->endVertex;
        if (!SegmentsCross(a.x, a.y, b.x, b.y, s->x, s->y, e->x, e->y)) continue;
        const double ex = static_cast<double>(e->x) - s->x;
        const double ey = static_cast<double>(e->y) - s->y;
        const double denominator = dx * ey - dy * ex;
        if (denominator == 0) continue;
        const double t =
            ((s->x - static_cast<double>(a.x)) * ey - (s->y - static_cast<double>(a.y)) * ex) / denominator;
        const double x = a.x + t * dx;
        const double y = a.y + t * dy;
        // A crossing at one of the linedef's ends is the cut at that vertex.
        if (std::hypot(x - s->x, y - s->y) < kOnLineTolerance || std::hypot(x - e->x, y - e->y) < kOnLineTolerance) {
            continue;
        }
        if (!inside(t)) continue;
        cuts.emplace_back(t, DrawPoint{static_cast<float>(x), static_cast<float>(y), kDrawOnLinedef, l});
    }
    std::sort(cuts.begin(), cuts.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    DrawPoint last = a;
    for (const auto& [t, p] : cuts) {
        if (std::hypot(static_cast<double>(p.x) - last.x, static_cast<double>(p.y) - last.y) <= kOnLineTolerance) {
            continue;
        }
        out.push_back(p);
        last = p;
    }
}

// The vertex for a point of the path: its vertex, the one made by splitting
// the linedef it lies on, or a new one.
Vertex* VertexFor(const DrawPoint& p) {
    if (p.kind == kDrawOnVertex) return static_cast<Vertex*>(p.object);
    if (Vertex* v = FindVertexAt(p.x, p.y)) return v;
    if (p.kind == kDrawOnLinedef) {
        // An earlier split may have left the point on the linedef's copy.
        auto* l = static_cast<Linedef*>(p.object);
        if (!PointOnLinedef(p, l)) l = FindLinedefAt(p);
        if (l) return SplitLinedef(p, l)->startVertex;
    }
    return MakeVertex(p.x, p.y);
}

Linedef* LinedefJoining(const Vertex* a, const Vertex* b) {
    for (Linedef* l = linedefs; l; l = l->next) {
        if ((l->startVertex == a && l->endVertex == b) || (l->startVertex == b && l->endVertex == a)) return l;
    }
    return nullptr;
}

// Puts the map back from its bytes; the drawing's points that were snapped
// to records are snapped to what is at their place again.
void PutMapBack(const std::string& bytes) {
    int32_t kinds[kMaxDrawPoints + 1];
    for (int32_t i = 0; i <= numDrawPoints && i <= kMaxDrawPoints; ++i) kinds[i] = drawPoints[i].kind;
    RestoreMapBytes(bytes);
    for (int32_t i = 0; i <= numDrawPoints && i <= kMaxDrawPoints; ++i) {
        DrawPoint& p = drawPoints[i];
        if (kinds[i] == kDrawFree) continue;
        p.kind = kDrawFree;
        p.object = nullptr;
        SnapToWhatIsThere(p);
    }
}

// A region after the path divided it: the walk round its outer edge, the
// sector it had, and the sector it has now.
struct DividedPart {
    std::vector<MapSide> walk;
    double area;
    double minX, minY, maxX, maxY;
    Sector* region;
    Sector* made;
};

DividedPart PartOf(const std::vector<MapSide>& walk, double area, Sector* region, Sector* made) {
    DividedPart part = {walk, area, 1e9, 1e9, -1e9, -1e9, region, made};
    for (const MapSide& s : walk) {
        part.minX = std::min<double>(part.minX, s.From()->x);
        part.minY = std::min<double>(part.minY, s.From()->y);
        part.maxX = std::max<double>(part.maxX, s.From()->x);
        part.maxY = std::max<double>(part.maxY, s.From()->y);
    }
    return part;
}

bool PartHolds(const DividedPart& part, double x, double y) {
    return x >= part.minX && x <= part.maxX && y >= part.minY && y <= part.maxY && PointInWalk(x, y, part.walk);
}

}  // namespace

bool RunsAlongLinedef(const DrawPoint& a, const DrawPoint& b) {
    const DrawPoint middle = {a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f, kDrawFree, nullptr};
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (PointOnLinedef(middle, l) && OnLinedef(a, l) && OnLinedef(b, l)) return true;
    }
    return false;
}

bool PathMeetsMap(const DrawPoint* points, int32_t n, bool closed) {
    std::vector<DrawPoint> cuts;
    for (int32_t i = 0; i < (closed ? n : n - 1) && cuts.empty(); ++i) AppendCuts(points[i], points[(i + 1) % n], cuts);
    if (!cuts.empty()) return true;
    if (!closed) return false;
    // A vertex inside the polygon (not one of its corners) is part of
    // something the polygon goes round.
    for (const Vertex* v = vertices; v; v = v->next) {
        bool corner = false;
        for (int32_t i = 0; i < n && !corner; ++i) corner = points[i].x == v->x && points[i].y == v->y;
        if (!corner && PointInPolygon(points, n, v->x, v->y)) return true;
    }
    return false;
}

bool LayDrawnPath(const DrawPoint* points, int32_t n, bool closed) {
    if (n < 2) return false;
    // The path's points with the cuts between them; a free point on a
    // vertex or a linedef is on it.
    std::vector<DrawPoint> placed(points, points + n);
    for (DrawPoint& p : placed) SnapToWhatIsThere(p);
    points = placed.data();
    std::vector<DrawPoint> path;
    const int32_t segments = closed ? n : n - 1;
    for (int32_t i = 0; i < segments; ++i) {
        path.push_back(points[i]);
        AppendCuts(points[i], points[(i + 1) % n], path);
    }
    if (!closed) path.push_back(points[n - 1]);
    // New points on linedefs go to whole 1/512ths of a map unit, where turns
    // and mirrors of the selection are exact.
    for (DrawPoint& p : path) {
        if (p.kind != kDrawOnLinedef) continue;
        p.x = std::round(p.x * 512) / 512;
        p.y = std::round(p.y * 512) / 512;
    }
    const std::size_t pieces = closed ? path.size() : path.size() - 1;

    // What lies under every piece of the path, before anything changes.
    struct Under {
        bool along;
        Sector* region;
    };
    std::vector<Under> under(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        const DrawPoint& a = path[i];
        const DrawPoint& b = path[(i + 1) % path.size()];
        const DrawPoint middle = {a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f, kDrawFree, nullptr};
        if (FindLinedefAt(middle)) {
            if (!RunsAlongLinedef(a, b)) {
                ShowWarning("%s", kPartlyAlong);
                return false;
            }
            under[i] = {true, nullptr};
        } else {
            under[i] = {false, FindSectorAt(middle)};
        }
    }

    const std::string before = EncodeMapFile();
    const bool wasModified = mapModified;
    auto refuse = [&before, wasModified](const char* message) {
        PutMapBack(before);
        if (mapModified != wasModified) {
            mapModified = wasModified;
            NotifyMapEvent(MapEvent::kStateChanged);
        }
        ShowWarning("%s", message);
        return false;
    };

    std::vector<Vertex*> chain;
    for (const DrawPoint& p : path) chain.push_back(VertexFor(p));
    std::vector<Linedef*> created;
    std::unordered_map<const Linedef*, Sector*> regionOf;
    for (std::size_t i = 0; i < pieces; ++i) {
        Vertex* a = chain[i];
        Vertex* b = chain[(i + 1) % chain.size()];
        if (a == b || LinedefJoining(a, b)) continue;  // a piece along a linedef is that linedef
        if (under[i].along) return refuse(kPartlyAlong);
        auto* l = new Linedef{};
        l->startVertex = a;
        l->endVertex = b;
        l->right.sector = l->left.sector = under[i].region;
        AppendLinedef(l);
        created.push_back(l);
        regionOf[l] = under[i].region;
    }
    if (created.empty()) return refuse(kDividesNothing);

    const VertexLinks links;
    for (const Vertex* v : chain) {
        for (const Linedef* l : links.At(v)) {
            if (NoLengthInPwad(l)) return refuse(kTooShort);
        }
    }

    // Walk round every region a new linedef faces.
    std::vector<std::vector<MapSide>> walks;
    std::unordered_map<const Linedef*, int> rightWalk, leftWalk;
    auto walkOf = [&](const MapSide& s) {
        const auto& index = s.left ? leftWalk : rightWalk;
        const auto found = index.find(s.linedef);
        return found == index.end() ? -1 : found->second;
    };
    auto walkFrom = [&](const MapSide& s) {
        walks.push_back(WalkRegion(s, links));
        const int number = static_cast<int>(walks.size()) - 1;
        for (const MapSide& side : walks.back()) (side.left ? leftWalk : rightWalk)[side.linedef] = number;
    };
    std::vector<Sector*> walkRegion;
    for (Linedef* l : created) {
        for (const bool left : {false, true}) {
            if (walkOf({l, left}) >= 0) continue;
            walkFrom({l, left});
            walkRegion.push_back(regionOf[l]);
        }
    }
    for (Linedef* l : created) {
        if (walkOf({l, false}) == walkOf({l, true})) return refuse(kDividesNothing);
    }
    const int newWalks = static_cast<int>(walks.size());
    std::vector<double> area(newWalks);
    for (int w = 0; w < newWalks; ++w) area[w] = WalkArea(walks[w]);

    // Share out every divided region. A walk round an island of linedefs
    // belongs to the smallest new outer edge around it; the part that keeps
    // the region is the one round the region's own edges, else the largest.
    std::unordered_map<Linedef*, bool> changed;  // -> whether it was two-sided
    auto change = [&changed](const MapSide& s, Sector* sector) {
        changed.emplace(s.linedef, s.linedef->left.sector != nullptr);
        s.SectorRef() = sector;
    };
    auto give = [&change](const std::vector<MapSide>& walk, Sector* sector) {
        for (const MapSide& s : walk) {
            if (s.SectorRef() != sector) change(s, sector);
        }
    };
    // A closed path drawn counter-clockwise cuts void out of what it covers.
    const bool cutsVoid = closed && PolygonTwiceArea(points, n) > 0;
    // Whether a walk goes round a part inside the closed path: its new sides
    // face inwards.
    auto insideDrawing = [&](int w) {
        if (!closed) return false;
        for (const MapSide& side : walks[w]) {
            if (!regionOf.contains(side.linedef)) continue;
            double x, y;
            PointBeside(side, x, y);
            return PointInPolygon(points, n, x, y);
        }
        return false;
    };
    std::vector<DividedPart> madeParts;
    std::vector<Sector*> regions;
    for (Sector* r : walkRegion) {
        if (std::find(regions.begin(), regions.end(), r) == regions.end()) regions.push_back(r);
    }
    for (Sector* region : regions) {
        std::vector<int> outer, inner;
        for (int w = 0; w < newWalks; ++w) {
            if (walkRegion[w] != region) continue;
            (area[w] > 0 ? outer : inner).push_back(w);
        }
        std::unordered_map<int, int> holder;  // inner walk -> outer walk
        bool regionKeepsAPart = false;
        for (int w : inner) {
            double x, y;
            PointBeside(walks[w].front(), x, y);
            int best = -1;
            for (int o : outer) {
                if (PointInWalk(x, y, walks[o]) && (best < 0 || area[o] < area[best])) best = o;
            }
            if (best < 0)
                regionKeepsAPart = true;
            else
                holder[w] = best;
        }
        // Of a closed path, the parts inside it are what was drawn; one
        // outside it keeps the region.
        int keeper = -1;
        if (!regionKeepsAPart) {
            for (const bool anyPart : {false, true}) {
                for (int o : outer) {
                    if ((anyPart || !insideDrawing(o)) && (keeper < 0 || area[o] > area[keeper])) keeper = o;
                }
                if (keeper >= 0) break;
            }
        }
        for (int o : outer) {
            if (o == keeper) continue;
            Sector* made = nullptr;
            if (!insideDrawing(o) || !cutsVoid) {
                made = new Sector(region && !insideDrawing(o) ? *region : defaultSector);
                made->next = nullptr;
                AppendSector(made);
            }
            give(walks[o], made);
            for (const auto& [w, h] : holder) {
                if (h == o) give(walks[w], made);
            }
            madeParts.push_back(PartOf(walks[o], area[o], region, made));
        }
    }

    // Islands no new linedef touches lie in the part around them: the walk
    // round each one's outside is the only one with no positive area. One
    // that a region of another island encloses first (rings inside rings)
    // stays with that region.
    if (!madeParts.empty()) {
        std::vector<DividedPart> untouchedRegions;
        std::vector<int> islands;
        for (Linedef* l = linedefs; l; l = l->next) {
            for (const bool left : {false, true}) {
                if (walkOf({l, left}) >= 0) continue;
                walkFrom({l, left});
                const double walkArea = WalkArea(walks.back());
                if (walkArea > 0)
                    untouchedRegions.push_back(PartOf(walks.back(), walkArea, nullptr, nullptr));
                else
                    islands.push_back(static_cast<int>(walks.size()) - 1);
            }
        }
        for (const int island : islands) {
            double x, y;
            PointBeside(walks[island].front(), x, y);
            const DividedPart* around = nullptr;
            for (const DividedPart& part : madeParts) {
                if (PartHolds(part, x, y) && (!around || part.area < around->area)) around = &part;
            }
            if (!around) continue;
            bool enclosedFirst = false;
            for (const DividedPart& region : untouchedRegions) {
                enclosedFirst = enclosedFirst || (region.area < around->area && PartHolds(region, x, y));
            }
            if (enclosedFirst) continue;
            for (const MapSide& s : walks[island]) {
                if (s.SectorRef() == around->region) change(s, around->made);
            }
        }
    }

    for (Linedef* l : created) changed.emplace(l, false);
    for (auto& [l, wasTwoSided] : changed) {
        if (!l->right.sector && !l->left.sector) return refuse(kNoSector);
        if (!l->right.sector) {
            std::swap(l->startVertex, l->endVertex);
            std::swap(l->right, l->left);
        }
    }
    // New linedefs, and walls that became two-sided, get textures as a
    // drawn room's walls do.
    for (Linedef* l : created) AssignSideTextures(l);
    for (auto& [l, wasTwoSided] : changed) {
        if (!regionOf.contains(l) && wasTwoSided != (l->left.sector != nullptr)) AssignSideTextures(l);
    }
    MarkModified();
    return true;
}
