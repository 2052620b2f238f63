// Whether each side names the sector the geometry puts there, by rays cast
// through a grid of the linedefs.
#include "model/sector_references.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/geometry.h"

namespace {

// The points of a side tried in turn: the middle, then the quarters, the
// eighths and the sixteenths.
const double kAlong[] = {0.5,      0.25,     0.75,     0.125,    0.375,     0.625,     0.875,    1.0 / 16,
                         3.0 / 16, 5.0 / 16, 7.0 / 16, 9.0 / 16, 11.0 / 16, 13.0 / 16, 15.0 / 16};

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = kOnLineTolerance;

}  // namespace

SectorReferenceIndex::SectorReferenceIndex() {
    double right = -INFINITY, top = -INFINITY;
    left_ = bottom_ = INFINITY;
    for (Linedef* l = linedefs; l; l = l->next) {
        const Line line{l->startVertex->x, l->startVertex->y, l->endVertex->x, l->endVertex->y, l};
        lines_.push_back(line);
        left_ = std::min({left_, line.x1, line.x2}), right = std::max({right, line.x1, line.x2});
        bottom_ = std::min({bottom_, line.y1, line.y2}), top = std::max({top, line.y1, line.y2});
    }
    seen_.assign(lines_.size(), 0);
    regionOf_.assign(lines_.size() * 2, -1);
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) lineOf_[lines_[static_cast<std::size_t>(i)].linedef] = i;
    if (lines_.empty()) {
        cellStart_ = {0, 0};
        return;
    }
    // A margin, so that every hit within the tolerance of a linedef lies
    // inside the grid.
    left_ -= 1, bottom_ -= 1, right += 1, top += 1;
    // About one cell per linedef, none smaller than 16 units.
    const double area = (right - left_) * (top - bottom_);
    cell_ = std::max(16.0, std::sqrt(area / static_cast<double>(lines_.size())));
    columns_ = static_cast<int>((right - left_) / cell_) + 1;
    rows_ = static_cast<int>((top - bottom_) / cell_) + 1;
    auto column = [&](double x) { return std::clamp(static_cast<int>((x - left_) / cell_), 0, columns_ - 1); };
    auto row = [&](double y) { return std::clamp(static_cast<int>((y - bottom_) / cell_), 0, rows_ - 1); };

    // Each linedef goes into the cells its box (widened by the tolerance)
    // touches that the linedef, so widened, passes through.
    std::vector<std::pair<int, int>> entries;  // cell, line
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        const int c0 = column(std::min(line.x1, line.x2) - kTolerance);
        const int c1 = column(std::max(line.x1, line.x2) + kTolerance);
        const int r0 = row(std::min(line.y1, line.y2) - kTolerance);
        const int r1 = row(std::max(line.y1, line.y2) + kTolerance);
        const double ex = line.x2 - line.x1, ey = line.y2 - line.y1;
        const double length = std::hypot(ex, ey);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                if ((c1 - c0) > 1 && (r1 - r0) > 1 && length > 0) {
                    // Leave out a cell whose corners all lie on one side of
                    // the line, further than the tolerance.
                    const double x0 = left_ + c * cell_, y0 = bottom_ + r * cell_;
                    double low = INFINITY, high = -INFINITY;
                    for (const auto& [x, y] :
                         {std::pair{x0, y0}, {x0 + cell_, y0}, {x0, y0 + cell_}, {x0 + cell_, y0 + cell_}}) {
                        const double d = (ex * (y - line.y1) - ey * (x - line.x1)) / length;
                        low = std::min(low, d), high = std::max(high, d);
                    }
                    if (low > kTolerance || high < -kTolerance) continue;
                }
                entries.emplace_back(r * columns_ + c, i);
            }
        }
    }
    std::vector<int> count(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    for (const auto& [c, i] : entries) ++count[static_cast<std::size_t>(c) + 1];
    for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    cellStart_ = count;
    cellLines_.resize(entries.size());
    for (const auto& [c, i] : entries) cellLines_[static_cast<std::size_t>(count[static_cast<std::size_t>(c)]++)] = i;
}

int SectorReferenceIndex::LineOf(const Linedef* linedef) const {
    const auto at = lineOf_.find(linedef);
    return at == lineOf_.end() ? -1 : at->second;
}

bool SectorReferenceIndex::Nearest(double x, double y, double dx, double dy, int skip, Hit& nearest) const {
    if (lines_.empty()) return false;
    if (++cast_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        cast_ = 1;
    }
    bool found = false;
    bool tie = false;  // a second hit within the tolerance of the nearest
    auto consider = [&](const Hit& hit) {
        if (!found || hit.t < nearest.t - kTolerance) {
            tie = found && nearest.t < hit.t + kTolerance;
            nearest = hit;
            found = true;
        } else if (hit.t < nearest.t + kTolerance) {
            tie = true;
            if (hit.t < nearest.t) nearest = hit;
        }
    };
    auto test = [&](int i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        // Signed distances of the ends from the ray's line, and how far
        // along the ray they lie.
        const double ax = line.x1 - x, ay = line.y1 - y, bx = line.x2 - x, by = line.y2 - y;
        const double da = dx * ay - dy * ax, db = dx * by - dy * bx;
        const double ta = dx * ax + dy * ay, tb = dx * bx + dy * by;
        const bool aOn = std::abs(da) <= kTolerance, bOn = std::abs(db) <= kTolerance;
        if (aOn || bOn) {
            // An end on the ray: a hit at that end, or a linedef along the
            // ray; either way ambiguous.
            double t = INFINITY;
            if (aOn && ta > -kTolerance) t = std::min(t, ta);
            if (bOn && tb > -kTolerance) t = std::min(t, tb);
            if (aOn && bOn && std::max(ta, tb) > -kTolerance) t = std::max(0.0, std::min(ta, tb));
            if (t < INFINITY) consider({std::max(t, 0.0), i, true});
            return;
        }
        if ((da > 0) == (db > 0)) return;
        const double t = ta + (tb - ta) * da / (da - db);
        if (t < -kTolerance) return;
        // Something crosses at the start, or the start lies so near the
        // linedef's line that the side facing it cannot be told.
        const double ex = line.x2 - line.x1, ey = line.y2 - line.y1;
        const double off = std::abs(ex * (y - line.y1) - ey * (x - line.x1)) / std::hypot(ex, ey);
        consider({std::max(t, 0.0), i, t <= kTolerance || off <= kTolerance});
    };

    // The cells along the ray, in order (a digital differential analyser),
    // until the nearest hit lies before the cell being left.
    double px = (x - left_) / cell_, py = (y - bottom_) / cell_;
    int c = std::clamp(static_cast<int>(std::floor(px)), 0, columns_ - 1);
    int r = std::clamp(static_cast<int>(std::floor(py)), 0, rows_ - 1);
    const int stepC = dx > 0 ? 1 : -1, stepR = dy > 0 ? 1 : -1;
    const double deltaC = dx != 0 ? cell_ / std::abs(dx) : INFINITY;
    const double deltaR = dy != 0 ? cell_ / std::abs(dy) : INFINITY;
    double nextC = dx != 0 ? ((dx > 0 ? c + 1 - px : px - c) * cell_) / std::abs(dx) : INFINITY;
    double nextR = dy != 0 ? ((dy > 0 ? r + 1 - py : py - r) * cell_) / std::abs(dy) : INFINITY;
    while (true) {
        const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + c;
        for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            const int i = cellLines_[static_cast<std::size_t>(k)];
            if (i == skip || seen_[static_cast<std::size_t>(i)] == cast_) continue;
            seen_[static_cast<std::size_t>(i)] = cast_;
            test(i);
        }
        const double exit = std::min(nextC, nextR);
        if (found && nearest.t + kTolerance < exit) break;
        if (nextC < nextR) {
            c += stepC;
            nextC += deltaC;
        } else {
            r += stepR;
            nextR += deltaR;
        }
        if (c < 0 || c >= columns_ || r < 0 || r >= rows_) break;
    }
    if (found && tie) nearest.ambiguous = true;
    return found;
}

bool SectorReferenceIndex::CastAt(int line, bool left, double along, double angle, SideCast& out) const {
    const Line& l = lines_[static_cast<std::size_t>(line)];
    double ux = l.x2 - l.x1, uy = l.y2 - l.y1;
    const double length = std::hypot(ux, uy);
    if (!(length > 2 * kTolerance)) return false;
    ux /= length, uy /= length;
    // The side's normal: right of start-to-end, or left.
    const double nx = left ? -uy : uy, ny = left ? ux : -ux;
    const double dx = std::cos(angle) * ux + std::sin(angle) * nx;
    const double dy = std::cos(angle) * uy + std::sin(angle) * ny;
    const double x = l.x1 + (l.x2 - l.x1) * along, y = l.y1 + (l.y2 - l.y1) * along;
    // No point within the tolerance of an end.
    if (along * length <= kTolerance || (1 - along) * length <= kTolerance) return false;
    Hit hit{};
    if (!Nearest(x, y, dx, dy, line, hit)) {
        out = {SideFacing::kVoid, nullptr, nullptr, false};
        return true;
    }
    if (hit.ambiguous) return false;
    const Line& h = lines_[static_cast<std::size_t>(hit.line)];
    // The side of the hit linedef that the start lies on faces back.
    const bool hitLeft = (h.x2 - h.x1) * (y - h.y1) - (h.y2 - h.y1) * (x - h.x1) > 0;
    Linedef* hitLinedef = h.linedef;
    out = {SideFacing::kSector, hitLeft ? hitLinedef->left.sector : hitLinedef->right.sector, hitLinedef, hitLeft};
    return true;
}

SideCast SectorReferenceIndex::Cast(const MapSide& side) const {
    const int line = LineOf(side.linedef);
    SideCast out{SideFacing::kUndecided, nullptr, nullptr, false};
    if (line < 0) return out;
    for (const double along : kAlong) {
        if (CastAt(line, side.left, along, kPi / 2, out)) return out;
    }
    return {SideFacing::kUndecided, nullptr, nullptr, false};
}

SectorReference SectorReferenceIndex::Check(const MapSide& side) const {
    const SideCast cast = Cast(side);
    if (cast.facing == SideFacing::kUndecided) return SectorReference::kUndecided;
    return cast.sector == side.Side().sector ? SectorReference::kHolds : SectorReference::kBroken;
}

int SectorReferenceIndex::NextAlongBoundary(int key) const {
    if (linesAt_.empty()) {
        for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
            linesAt_[lines_[static_cast<std::size_t>(i)].linedef->startVertex].push_back(i);
            linesAt_[lines_[static_cast<std::size_t>(i)].linedef->endVertex].push_back(i);
        }
    }
    // Walking with the region on the right: along the linedef for its right
    // side, against it for its left.
    const int line = key / 2;
    const bool left = key % 2 != 0;
    const Line& l = lines_[static_cast<std::size_t>(line)];
    const Vertex* at = left ? l.linedef->startVertex : l.linedef->endVertex;
    const double x = left ? l.x1 : l.x2, y = left ? l.y1 : l.y2;
    // The way back along the linedef; the next side is the first met turning
    // counter-clockwise from it.
    const double back = std::atan2(left ? l.y2 - y : l.y1 - y, left ? l.x2 - x : l.x1 - x);
    int best = key;
    double bestTurn = INFINITY;
    for (const int other : linesAt_.at(at)) {
        const Line& o = lines_[static_cast<std::size_t>(other)];
        for (const bool fromStart : {true, false}) {
            if ((fromStart ? o.linedef->startVertex : o.linedef->endVertex) != at) continue;
            if (other == line) continue;
            const double out = fromStart ? std::atan2(o.y2 - o.y1, o.x2 - o.x1) : std::atan2(o.y1 - o.y2, o.x1 - o.x2);
            double turn = out - back;
            while (turn <= 0) turn += 2 * kPi;
            while (turn > 2 * kPi) turn -= 2 * kPi;
            if (turn < bestTurn) {
                bestTurn = turn;
                best = other * 2 + (fromStart ? 0 : 1);
            }
        }
    }
    // A linedef that ends alone: the boundary comes back along its other side.
    return best == key ? line * 2 + (left ? 0 : 1) : best;
}

MapSide SectorReferenceIndex::NextAlongBoundary(const MapSide& side) const {
    const int line = LineOf(side.linedef);
    if (line < 0) return side;
    const int next = NextAlongBoundary(line * 2 + (side.left ? 1 : 0));
    return {lines_[static_cast<std::size_t>(next / 2)].linedef, next % 2 != 0};
}

int SectorReferenceIndex::RegionOf(int key) const {
    if (regionOf_[static_cast<std::size_t>(key)] >= 0) return regionOf_[static_cast<std::size_t>(key)];
    const int id = static_cast<int>(regions_.size());
    regions_.push_back({false, nullptr, {}});
    std::vector<int> members = {key};
    regionOf_[static_cast<std::size_t>(key)] = id;
    bool reachesVoid = false;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const int line = members[k] / 2;
        const bool left = members[k] % 2 != 0;
        const int next = NextAlongBoundary(members[k]);
        if (regionOf_[static_cast<std::size_t>(next)] < 0) {
            regionOf_[static_cast<std::size_t>(next)] = id;
            members.push_back(next);
        }
        for (const double along : {0.5, 0.25, 0.75}) {
            for (const double angle : {kPi / 2, kPi / 4, 3 * kPi / 4}) {
                SideCast cast{};
                if (!CastAt(line, left, along, angle, cast)) continue;
                if (cast.facing == SideFacing::kVoid) {
                    reachesVoid = true;
                    continue;
                }
                const int other = lineOf_.at(cast.hit) * 2 + (cast.hitLeft ? 1 : 0);
                if (regionOf_[static_cast<std::size_t>(other)] >= 0) continue;
                regionOf_[static_cast<std::size_t>(other)] = id;
                members.push_back(other);
            }
        }
    }
    Region& region = regions_[static_cast<std::size_t>(id)];
    if (reachesVoid) {
        region.decided = true;
        region.sector = nullptr;
    } else {
        // The sector most of the region's boundary names, by length.
        std::unordered_map<Sector*, double> votes;
        for (const int member : members) {
            const Line& l = lines_[static_cast<std::size_t>(member / 2)];
            Sector* named = member % 2 ? l.linedef->left.sector : l.linedef->right.sector;
            votes[named] += std::hypot(l.x2 - l.x1, l.y2 - l.y1);
        }
        double best = -1, second = -1;
        for (const auto& [sector, length] : votes) {
            if (length > best) {
                second = best;
                best = length;
                region.sector = sector;
            } else if (length > second) {
                second = length;
            }
        }
        region.decided = best > second;
    }
    region.sides = std::move(members);
    return id;
}

bool SectorReferenceIndex::ExpectedSector(const MapSide& side, Sector*& expected) const {
    const int line = LineOf(side.linedef);
    if (line < 0) return false;
    const Region& region = regions_[static_cast<std::size_t>(RegionOf(line * 2 + (side.left ? 1 : 0)))];
    expected = region.sector;
    return region.decided;
}

// The wrong sides among the given ones (line * 2 + left, in order): the
// regions of those that break the rule are voted on, and the given sides in
// them that differ from the vote are wrong.
std::vector<WrongSectorReference> SectorReferenceIndex::WrongAmong(const std::vector<int>& keys) const {
    std::vector<char> flagged;
    for (const int key : keys) {
        const MapSide side{lines_[static_cast<std::size_t>(key / 2)].linedef, key % 2 != 0};
        if (Check(side) != SectorReference::kBroken) continue;
        const int region = RegionOf(key);
        if (flagged.size() <= static_cast<std::size_t>(region)) flagged.resize(static_cast<std::size_t>(region) + 1, 0);
        flagged[static_cast<std::size_t>(region)] = 1;
    }
    std::vector<WrongSectorReference> wrong;
    for (const int key : keys) {
        const int region = regionOf_[static_cast<std::size_t>(key)];
        if (region < 0 || static_cast<std::size_t>(region) >= flagged.size() ||
            !flagged[static_cast<std::size_t>(region)])
            continue;
        const auto& r = regions_[static_cast<std::size_t>(region)];
        const MapSide side{lines_[static_cast<std::size_t>(key / 2)].linedef, key % 2 != 0};
        if (r.decided && r.sector != side.Side().sector) wrong.push_back({side, side.Side().sector, r.sector});
    }
    return wrong;
}

std::vector<WrongSectorReference> SectorReferenceIndex::Wrong() const {
    std::vector<int> keys(lines_.size() * 2);
    for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = static_cast<int>(k);
    return WrongAmong(keys);
}

std::vector<WrongSectorReference> SectorReferenceIndex::Wrong(const std::vector<MapSide>& sides) const {
    std::vector<int> keys;
    for (const MapSide& side : sides) {
        const int line = LineOf(side.linedef);
        if (line >= 0) keys.push_back(line * 2 + (side.left ? 1 : 0));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return WrongAmong(keys);
}

std::vector<WrongSectorReference> FindWrongSectorReferences() { return SectorReferenceIndex().Wrong(); }

std::vector<WrongSectorReference> FindWrongSectorReferences(const std::vector<MapSide>& sides) {
    return SectorReferenceIndex().Wrong(sides);
}
