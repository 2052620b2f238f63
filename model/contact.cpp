// Merging and splitting where moved or pasted geometry touches the map, and
// the checks that keep the result sound.
#include "model/contact.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/geometry.h"
#include "model/sector_drawing.h"

MapTrial::MapTrial() : selection_(selection), hover_(hover) {
    for (Vertex* v = vertices; v; v = v->next) vertexOrder_.push_back(v);
    for (Linedef* l = linedefs; l; l = l->next) {
        linedefOrder_.push_back(l);
        linedefValues_.push_back(*l);
    }
}

MapTrial::~MapTrial() {
    if (!done_) Rollback();
}

void MapTrial::Append(Vertex* vertex) {
    madeVertices_.push_back(vertex);
    AppendVertex(vertex);
}

void MapTrial::Append(Linedef* linedef) {
    madeLinedefs_.push_back(linedef);
    AppendLinedef(linedef);
}

void MapTrial::Remove(Vertex* vertex) {
    if (removed_.insert(vertex).second) removedVertices_.push_back(vertex);
}

void MapTrial::Remove(Linedef* linedef) {
    if (removed_.insert(linedef).second) removedLinedefs_.push_back(linedef);
}

void MapTrial::Flush() {
    std::vector<Vertex*> keptVertices;
    for (Vertex* v = vertices; v; v = v->next) {
        if (!removed_.count(v)) keptVertices.push_back(v);
    }
    if (static_cast<int32_t>(keptVertices.size()) != numvertices) RelinkVertices(keptVertices);
    std::vector<Linedef*> keptLinedefs;
    for (Linedef* l = linedefs; l; l = l->next) {
        if (!removed_.count(l)) keptLinedefs.push_back(l);
    }
    if (static_cast<int32_t>(keptLinedefs.size()) != numlinedefs) RelinkLinedefs(keptLinedefs);
}

void MapTrial::Commit() {
    if (done_) return;
    Flush();
    done_ = true;
    // As RemoveVertex and RemoveLinedef do: nothing points at a freed record.
    auto forget = [](const void* record) {
        selection.Remove(record);
        if (hover.object == record) hover = {kObjectNone, nullptr};
        DetachDrawPoints(record);
    };
    for (Vertex* v : removedVertices_) {
        forget(v);
        delete v;
    }
    for (Linedef* l : removedLinedefs_) {
        forget(l);
        delete l;
    }
}

void MapTrial::Rollback() {
    if (done_) return;
    done_ = true;
    RelinkVertices(vertexOrder_);
    RelinkLinedefs(linedefOrder_);
    for (std::size_t i = 0; i < linedefOrder_.size(); ++i) {
        Linedef* next = linedefOrder_[i]->next;
        *linedefOrder_[i] = linedefValues_[i];
        linedefOrder_[i]->next = next;
    }
    for (Vertex* v : madeVertices_) delete v;
    for (Linedef* l : madeLinedefs_) delete l;
    selection = selection_;
    hover = hover_;
}

namespace {

bool SamePlace(const Vertex* a, const Vertex* b) {
    return std::fabs(a->x - b->x) < kOnLineTolerance && std::fabs(a->y - b->y) < kOnLineTolerance;
}

// How far along the linedef (as a share of its squared length times it) the
// vertex lies when it lies on its middle: within kOnLineTolerance of its
// line, strictly between its ends and at neither; else a negative number.
double AlongMiddle(const Vertex* v, const Linedef* l) {
    const Vertex *a = l->startVertex, *b = l->endVertex;
    if (v == a || v == b || SamePlace(v, a) || SamePlace(v, b)) return -1;
    const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y;
    const double px = static_cast<double>(v->x) - a->x, py = static_cast<double>(v->y) - a->y;
    const double length2 = dx * dx + dy * dy;
    const double along = px * dx + py * dy;
    if (!(along > 0 && along < length2)) return -1;
    const double cross = px * dy - py * dx;
    if (cross * cross >= static_cast<double>(kOnLineTolerance) * kOnLineTolerance * length2) return -1;
    return along;
}

// A coarse grid over the map (at most 128 by 128 cells), so that a vertex or
// a linedef is compared only with the linedefs near it.
class LinedefGrid {
public:
    explicit LinedefGrid(const std::vector<Linedef*>& lines) : lines_(lines) {
        if (lines.empty()) return;
        left_ = bottom_ = INFINITY;
        float right = -INFINITY, top = -INFINITY;
        for (const Linedef* l : lines) {
            for (const Vertex* v : {l->startVertex, l->endVertex}) {
                left_ = std::min(left_, v->x);
                right = std::max(right, v->x);
                bottom_ = std::min(bottom_, v->y);
                top = std::max(top, v->y);
            }
        }
        cell_ = std::max({64.0f, (right - left_) / 128, (top - bottom_) / 128});
        columns_ = static_cast<int>((right - left_) / cell_) + 1;
        rows_ = static_cast<int>((top - bottom_) / cell_) + 1;
        cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Linedef* l = lines[i];
            const float t = kOnLineTolerance;
            for (int r = Row(std::min(l->startVertex->y, l->endVertex->y) - t);
                 r <= Row(std::max(l->startVertex->y, l->endVertex->y) + t); ++r) {
                for (int c = Column(std::min(l->startVertex->x, l->endVertex->x) - t);
                     c <= Column(std::max(l->startVertex->x, l->endVertex->x) + t); ++c)
                    cells_[static_cast<std::size_t>(r) * columns_ + c].push_back(static_cast<int32_t>(i));
            }
        }
    }
    // The linedefs whose box, widened by the tolerance, may hold (x, y).
    const std::vector<int32_t>* At(float x, float y) const {
        if (cells_.empty()) return nullptr;
        return &cells_[static_cast<std::size_t>(Row(y)) * columns_ + Column(x)];
    }
    Linedef* operator[](int32_t i) const { return lines_[static_cast<std::size_t>(i)]; }

private:
    int Column(float x) const { return std::clamp(static_cast<int>((x - left_) / cell_), 0, columns_ - 1); }
    int Row(float y) const { return std::clamp(static_cast<int>((y - bottom_) / cell_), 0, rows_ - 1); }
    const std::vector<Linedef*>& lines_;
    float left_ = 0, bottom_ = 0, cell_ = 64;
    int columns_ = 1, rows_ = 1;
    std::vector<std::vector<int32_t>> cells_;
};

using CarryMap = std::unordered_map<const Linedef*, Carry>;

Carry CarryOf(const CarryMap& carry, const Linedef* l) {
    const auto it = carry.find(l);
    return it == carry.end() ? Carry::kStayed : it->second;
}

CarryMap Carried(const std::unordered_set<const Vertex*>& moved) {
    CarryMap carry;
    for (const Linedef* l = linedefs; l; l = l->next) {
        const bool s = moved.count(l->startVertex) != 0, e = moved.count(l->endVertex) != 0;
        if (s || e) carry[l] = s && e ? Carry::kWhole : Carry::kPart;
    }
    return carry;
}

// Each moved vertex and the first unmoved vertex in list order at its place.
std::vector<std::pair<Vertex*, Vertex*>> FindMerges(const std::vector<Vertex*>& moved,
                                                    const std::unordered_set<const Vertex*>& isMoved) {
    std::vector<std::pair<Vertex*, Vertex*>> merges;
    if (moved.empty()) return merges;
    // The moved vertices by whole map unit.
    auto key = [](int64_t x, int64_t y) { return (x << 32) ^ (y & 0xffffffff); };
    std::unordered_map<int64_t, std::vector<Vertex*>> cells;
    for (Vertex* m : moved) {
        cells[key(static_cast<int64_t>(std::floor(m->x)), static_cast<int64_t>(std::floor(m->y)))].push_back(m);
    }
    std::unordered_map<const Vertex*, Vertex*> target;
    for (Vertex* u = vertices; u; u = u->next) {
        if (isMoved.count(u)) continue;
        const auto x0 = static_cast<int64_t>(std::floor(u->x - kOnLineTolerance));
        const auto x1 = static_cast<int64_t>(std::floor(u->x + kOnLineTolerance));
        const auto y0 = static_cast<int64_t>(std::floor(u->y - kOnLineTolerance));
        const auto y1 = static_cast<int64_t>(std::floor(u->y + kOnLineTolerance));
        for (int64_t x = x0; x <= x1; ++x) {
            for (int64_t y = y0; y <= y1; ++y) {
                const auto it = cells.find(key(x, y));
                if (it == cells.end()) continue;
                for (Vertex* m : it->second) {
                    if (SamePlace(m, u)) target.emplace(m, u);
                }
            }
        }
    }
    for (Vertex* m : moved) {
        const auto it = target.find(m);
        if (it != target.end()) merges.emplace_back(m, it->second);
    }
    return merges;
}

// Each vertex on the middle of a linedef where one of the two moved: a
// moved vertex on a linedef not moved whole, a vertex that stayed on a
// linedef with an end moved. Pairs that both stayed, or that moved together,
// lay so before the edit.
std::vector<std::pair<Vertex*, Linedef*>> FindSplits(const std::unordered_set<const Vertex*>& isMoved,
                                                     const CarryMap& carry,
                                                     const std::unordered_set<const Vertex*>& skipped) {
    std::vector<std::pair<Vertex*, Linedef*>> splits;
    // Only what lies in the box round the moved vertices and the linedefs
    // with an end moved can meet them: a drag of a few vertices looks at a
    // few linedefs, however big the map.
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    auto take = [&](const Vertex* v) {
        left = std::min(left, v->x), right = std::max(right, v->x);
        bottom = std::min(bottom, v->y), top = std::max(top, v->y);
    };
    for (const Vertex* v : isMoved) take(v);
    for (const auto& [l, c] : carry) take(l->startVertex), take(l->endVertex);
    if (left > right) return splits;
    left -= kOnLineTolerance, right += kOnLineTolerance, bottom -= kOnLineTolerance, top += kOnLineTolerance;
    std::vector<Linedef*> lines;
    for (Linedef* l = linedefs; l; l = l->next) {
        if (std::max(l->startVertex->x, l->endVertex->x) < left ||
            std::min(l->startVertex->x, l->endVertex->x) > right ||
            std::max(l->startVertex->y, l->endVertex->y) < bottom || std::min(l->startVertex->y, l->endVertex->y) > top)
            continue;
        lines.push_back(l);
    }
    const LinedefGrid grid(lines);
    for (Vertex* v = vertices; v; v = v->next) {
        if (v->x < left || v->x > right || v->y < bottom || v->y > top || skipped.count(v)) continue;
        const bool moved = isMoved.count(v) != 0;
        const std::vector<int32_t>* near = grid.At(v->x, v->y);
        if (!near) break;
        for (const int32_t i : *near) {
            Linedef* l = grid[i];
            const Carry c = CarryOf(carry, l);
            if (moved ? c == Carry::kWhole : c == Carry::kStayed) continue;
            if (AlongMiddle(v, l) >= 0) splits.emplace_back(v, l);
        }
    }
    return splits;
}

bool LinedefSelected(const Linedef* l) {
    return selection.Contains(MapObject{kObjectLinedef, const_cast<Linedef*>(l)});
}

// Splits each linedef at the vertices on its middle, in order along it; the
// pieces after the first are copies that carry as the linedef did, listed
// with the linedef they were cut from.
void ApplySplits(const std::vector<std::pair<Vertex*, Linedef*>>& splits, CarryMap& carry, MapTrial& trial,
                 std::vector<std::pair<Linedef*, const Linedef*>>& pieces) {
    std::map<int32_t, std::vector<std::pair<double, Vertex*>>> byLinedef;  // in list order: the same result every time
    std::unordered_map<int32_t, Linedef*> lineOf;
    for (const auto& [v, l] : splits) {
        const int32_t n = LinedefNumForPtr(l);
        byLinedef[n].emplace_back(AlongMiddle(v, l), v);
        lineOf[n] = l;
    }
    for (auto& [n, points] : byLinedef) {
        Linedef* l = lineOf[n];
        std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        });
        const bool selected = LinedefSelected(l);
        const Carry c = CarryOf(carry, l);
        Vertex* end = l->endVertex;
        Linedef* current = l;
        for (const auto& [along, v] : points) {
            if (v == current->startVertex) continue;
            auto* piece = new Linedef(*current);
            current->endVertex = v;
            piece->startVertex = v;
            piece->endVertex = end;
            trial.Append(piece);
            if (c != Carry::kStayed) carry[piece] = c;
            if (selected) selection.Add({kObjectLinedef, piece});
            pieces.emplace_back(piece, l);
            current = piece;
        }
    }
}

// Passable both ways, with the two-sided flag the game expects of a linedef
// with two sides, and textures as drawing gives a wall between two sectors.
void MakeTwoSided(Linedef* l) {
    l->flags = (l->flags | 4) & ~1;
    AssignSideTextures(l);
}

// Folds other into kept, which lies on the same two vertices; false when the
// two name different sectors on one side and the moved one may not win.
bool Fold(Linedef* kept, Linedef* other, bool otherWins, bool& gained, std::unordered_set<const Sector*>& replaced) {
    const bool same = other->startVertex == kept->startVertex;
    const Sidedef& onRight = same ? other->right : other->left;
    const Sidedef& onLeft = same ? other->left : other->right;
    for (auto [to, from] : {std::pair{&kept->right, &onRight}, std::pair{&kept->left, &onLeft}}) {
        if (!from->sector || to->sector == from->sector) continue;
        if (to->sector && !otherWins) return false;
        if (to->sector) replaced.insert(to->sector);
        *to = *from;
        gained = true;
    }
    if (!kept->special && other->special) {
        kept->special = other->special;
        kept->tag = other->tag;
    }
    return true;
}

void Flip(Linedef* l) {
    std::swap(l->startVertex, l->endVertex);
    std::swap(l->right, l->left);
}

}  // namespace

Contacts FindContacts(const std::vector<Vertex*>& moved) {
    Contacts contacts;
    const std::unordered_set<const Vertex*> isMoved(moved.begin(), moved.end());
    if (isMoved.empty() || static_cast<int32_t>(isMoved.size()) == numvertices) return contacts;
    contacts.merges = FindMerges(moved, isMoved);
    std::unordered_set<const Vertex*> merged;
    for (const auto& m : contacts.merges) merged.insert(m.first);
    contacts.splits = FindSplits(isMoved, Carried(isMoved), merged);
    return contacts;
}

ContactProblem JoinContacts(const std::vector<Vertex*>& moved, MapTrial& trial, bool pasted) {
    std::unordered_set<const Vertex*> isMoved(moved.begin(), moved.end());
    CarryMap carry = Carried(isMoved);
    const auto merges = FindMerges(moved, isMoved);

    // What the join touches, as the map is before it: the sectors beside
    // the linedefs at the vertices in contact and of the linedefs split, and
    // which of their linedefs face their sectors now.
    std::unordered_set<const Vertex*> inContact;
    for (const auto& [m, u] : merges) inContact.insert({m, u});
    {
        std::unordered_set<const Vertex*> merged;
        for (const auto& m : merges) merged.insert(m.first);
        for (const auto& [v, l] : FindSplits(isMoved, carry, merged))
            inContact.insert({v, l->startVertex, l->endVertex});
    }
    std::unordered_set<const Sector*> touched;
    std::unordered_set<const Vertex*> usedBefore;
    for (const Linedef* l = linedefs; l; l = l->next) {
        usedBefore.insert({l->startVertex, l->endVertex});
        if (inContact.count(l->startVertex) || inContact.count(l->endVertex)) {
            touched.insert(l->right.sector);
            if (l->left.sector) touched.insert(l->left.sector);
        }
    }
    std::unordered_set<const Linedef*> facedBefore;
    {
        const SectorBoundaryMap boundaries = SectorBoundaries();
        for (const Linedef* l = linedefs; l; l = l->next) {
            if ((touched.count(l->right.sector) || touched.count(l->left.sector)) && SidesFace(boundaries, l))
                facedBefore.insert(l);
        }
    }

    // Merges: every linedef of a moved vertex now uses the one it landed on.
    std::unordered_map<const Vertex*, Vertex*> into;
    for (const auto& [m, u] : merges) {
        into[m] = u;
        if (selection.Contains(MapObject{kObjectVertex, m})) selection.Add({kObjectVertex, u});
        trial.Remove(m);
        isMoved.erase(m);
    }
    if (!into.empty()) {
        for (Linedef* l = linedefs; l; l = l->next) {
            if (auto it = into.find(l->startVertex); it != into.end()) l->startVertex = it->second;
            if (auto it = into.find(l->endVertex); it != into.end()) l->endVertex = it->second;
        }
    }
    trial.Flush();

    // Splits, with the geometry the merges left.
    std::vector<std::pair<Linedef*, const Linedef*>> pieces;
    ApplySplits(FindSplits(isMoved, carry, {}), carry, trial, pieces);
    for (const auto& [piece, of] : pieces) {
        // A piece of a linedef that faced its sectors must face them too.
        if (facedBefore.count(of)) facedBefore.insert(piece);
    }

    // Linedefs without length go; linedefs on the same two vertices become one.
    std::unordered_set<const Sector*> mayBeLost;
    auto drop = [&](Linedef* l) {
        trial.Remove(l);
        mayBeLost.insert(l->right.sector);
        if (l->left.sector) mayBeLost.insert(l->left.sector);
    };
    std::map<std::pair<int32_t, int32_t>, std::vector<Linedef*>> byEnds;
    for (Linedef* l = linedefs; l; l = l->next) {
        if (l->startVertex == l->endVertex) {
            drop(l);
            continue;
        }
        const int32_t a = VertexNumForPtr(l->startVertex), b = VertexNumForPtr(l->endVertex);
        byEnds[{std::min(a, b), std::max(a, b)}].push_back(l);
    }
    std::vector<Linedef*> combined;
    for (auto& [ends, group] : byEnds) {
        if (group.size() < 2) continue;
        if (std::all_of(group.begin(), group.end(),
                        [&](const Linedef* l) { return CarryOf(carry, l) == Carry::kStayed; }))
            continue;  // as they were before the edit
        // A wall folded back onto itself: two one-sided linedefs of one
        // sector the other way round are a spike of no width, and go
        // together; what else lies there stays, as a wall folded three
        // times leaves one wall.
        const auto spike = [](const Linedef* a, const Linedef* b) {
            return a->startVertex == b->endVertex && !a->left.sector && !b->left.sector &&
                   a->right.sector == b->right.sector;
        };
        for (bool found = true; found;) {
            found = false;
            for (std::size_t i = 0; i < group.size() && !found; ++i) {
                for (std::size_t j = i + 1; j < group.size() && !found; ++j) {
                    if (!spike(group[i], group[j])) continue;
                    drop(group[i]);
                    drop(group[j]);
                    group.erase(group.begin() + static_cast<std::ptrdiff_t>(j));
                    group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
                    found = true;
                }
            }
        }
        if (group.size() < 2) continue;
        // The linedef that stayed is kept, else the first.
        auto keptAt = std::find_if(group.begin(), group.end(),
                                   [&](const Linedef* l) { return CarryOf(carry, l) == Carry::kStayed; });
        Linedef* kept = keptAt == group.end() ? group.front() : *keptAt;
        bool gained = false;
        for (Linedef* other : group) {
            if (other == kept) continue;
            const bool otherWins = pasted && CarryOf(carry, kept) == Carry::kStayed;
            if (!Fold(kept, other, otherWins, gained, mayBeLost)) return ContactProblem::kOverlap;
            if (LinedefSelected(other)) selection.Add({kObjectLinedef, kept});
            drop(other);
        }
        if (!kept->right.sector && kept->left.sector) Flip(kept);
        if (!kept->right.sector || kept->right.sector == kept->left.sector) {
            // Nothing on either side, or the same sector on both: the wall goes.
            drop(kept);
            continue;
        }
        if (gained && kept->left.sector) MakeTwoSided(kept);
        combined.push_back(kept);
    }
    trial.Flush();

    // Vertices the join left without linedefs go; no sector may be left without one.
    std::unordered_set<const Vertex*> usedNow;
    std::unordered_set<const Sector*> named;
    for (const Linedef* l = linedefs; l; l = l->next) {
        usedNow.insert({l->startVertex, l->endVertex});
        named.insert(l->right.sector);
        if (l->left.sector) named.insert(l->left.sector);
    }
    for (const Sector* s : mayBeLost) {
        if (!named.count(s)) return ContactProblem::kSectorLost;
    }
    for (Vertex* v = vertices; v; v = v->next) {
        if (usedBefore.count(v) && !usedNow.count(v)) trial.Remove(v);
    }
    trial.Flush();

    const ContactProblem meet = LinedefsMeet([&](const Linedef* l) { return CarryOf(carry, l); });
    if (meet != ContactProblem::kNone) return meet;
    const SectorBoundaryMap boundaries = SectorBoundaries();
    for (const Linedef* l : combined) {
        if (!SidesFace(boundaries, l)) return ContactProblem::kOverlap;
    }
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (facedBefore.count(l) && !SidesFace(boundaries, l)) return ContactProblem::kInsideOut;
    }
    return ContactProblem::kNone;
}

ContactProblem LinedefsMeet(const std::function<Carry(const Linedef*)>& carry) {
    struct Box {
        const Linedef* l;
        float left, right, bottom, top;
        Carry motion;
    };
    std::vector<Box> boxes;
    boxes.reserve(static_cast<std::size_t>(numlinedefs));
    bool anyPart = false, anyStayed = false;
    for (const Linedef* l = linedefs; l; l = l->next) {
        const Carry motion = carry(l);
        // (Also once cut to the built map's whole numbers.)
        if (motion != Carry::kStayed && NoLengthInPwad(l)) return ContactProblem::kNoLength;
        anyPart |= motion == Carry::kPart;
        anyStayed |= motion == Carry::kStayed;
        boxes.push_back({l, std::min(l->startVertex->x, l->endVertex->x), std::max(l->startVertex->x, l->endVertex->x),
                         std::min(l->startVertex->y, l->endVertex->y), std::max(l->startVertex->y, l->endVertex->y),
                         motion});
    }
    if (!anyPart && !anyStayed) return ContactProblem::kNone;  // everything moved as one
    float left = boxes[0].left, right = boxes[0].right, bottom = boxes[0].bottom, top = boxes[0].top;
    for (const Box& b : boxes) {
        left = std::min(left, b.left);
        right = std::max(right, b.right);
        bottom = std::min(bottom, b.bottom);
        top = std::max(top, b.top);
    }
    const float cell = std::max({64.0f, (right - left) / 128, (top - bottom) / 128});
    const int columns = static_cast<int>((right - left) / cell) + 1, rows = static_cast<int>((top - bottom) / cell) + 1;
    auto column = [&](float x) { return std::clamp(static_cast<int>((x - left) / cell), 0, columns - 1); };
    auto row = [&](float y) { return std::clamp(static_cast<int>((y - bottom) / cell), 0, rows - 1); };
    std::vector<std::vector<int32_t>> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::size_t j = 0; j < boxes.size(); ++j) {
        const Box& b = boxes[j];
        for (int r = row(b.bottom); r <= row(b.top); ++r) {
            for (int c = column(b.left); c <= column(b.right); ++c)
                cells[static_cast<std::size_t>(r) * columns + c].push_back(static_cast<int32_t>(j));
        }
    }
    // Whether p lies on the linedef between its ends (exactly, in double),
    // without being one of them.
    auto onInside = [](const Linedef* l, const Vertex* p) {
        const Vertex *a = l->startVertex, *b = l->endVertex;
        if (p == a || p == b || (p->x == a->x && p->y == a->y) || (p->x == b->x && p->y == b->y)) return false;
        const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y;
        const double px = static_cast<double>(p->x) - a->x, py = static_cast<double>(p->y) - a->y;
        const double along = px * dx + py * dy;
        return px * dy - py * dx == 0 && along > 0 && along < dx * dx + dy * dy;
    };
    auto meet = [&](const Linedef* a, const Linedef* b) {
        // An end of one on the other between its ends: they would touch, or
        // overlap, without meeting at a vertex.
        if (onInside(a, b->startVertex) || onInside(a, b->endVertex) || onInside(b, a->startVertex) ||
            onInside(b, a->endVertex)) {
            return true;
        }
        if (a->startVertex == b->startVertex || a->startVertex == b->endVertex || a->endVertex == b->startVertex ||
            a->endVertex == b->endVertex) {
            return false;  // linedefs sharing a vertex meet there, which is allowed
        }
        return SegmentsCross(a->startVertex->x, a->startVertex->y, a->endVertex->x, a->endVertex->y, b->startVertex->x,
                             b->startVertex->y, b->endVertex->x, b->endVertex->y);
    };
    std::vector<std::size_t> seen(boxes.size(), boxes.size());  // the last linedef compared with each
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        if (a.motion == Carry::kStayed) continue;
        for (int r = row(a.bottom); r <= row(a.top); ++r) {
            for (int c = column(a.left); c <= column(a.right); ++c) {
                for (const int32_t index : cells[static_cast<std::size_t>(r) * columns + c]) {
                    const std::size_t j = static_cast<std::size_t>(index);
                    if (seen[j] == i) continue;
                    seen[j] = i;
                    const Box& b = boxes[j];
                    if (i == j || (a.motion == Carry::kWhole && b.motion == Carry::kWhole)) continue;
                    // A pair of linedefs moved in part is met from both sides: once is enough.
                    if (a.motion == Carry::kPart && b.motion == Carry::kPart && j < i) continue;
                    if (b.right < a.left || b.left > a.right || b.top < a.bottom || b.bottom > a.top) continue;
                    if (meet(a.l, b.l)) return ContactProblem::kCrossing;
                }
            }
        }
    }
    return ContactProblem::kNone;
}

SectorBoundaryMap SectorBoundaries() {
    SectorBoundaryMap boundaries;
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->right.sector == l->left.sector) continue;
        boundaries[l->right.sector].push_back(l);
        if (l->left.sector) boundaries[l->left.sector].push_back(l);
    }
    return boundaries;
}

bool InsideSector(const SectorBoundaryMap& boundaries, double x, double y, const Sector* sector) {
    const auto it = boundaries.find(sector);
    if (it == boundaries.end()) return false;
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    bool inside = false;
    for (const Linedef* l : it->second) {
        if (EdgeCrossesRay(l->startVertex->x - px, l->startVertex->y - py, l->endVertex->x - px,
                           l->endVertex->y - py)) {
            inside = !inside;
        }
    }
    return inside;
}

bool SidesFace(const SectorBoundaryMap& boundaries, const Linedef* l) {
    const double dx = static_cast<double>(l->endVertex->x) - l->startVertex->x;
    const double dy = static_cast<double>(l->endVertex->y) - l->startVertex->y;
    if (std::hypot(dx, dy) == 0) return false;
    double rx = 0, ry = 0, lx = 0, ly = 0;
    SidePoint(l, 1, rx, ry);
    SidePoint(l, -1, lx, ly);
    const Sector* r = l->right.sector;
    const Sector* f = l->left.sector;
    if (r == f) return InsideSector(boundaries, rx, ry, r) && InsideSector(boundaries, lx, ly, r);
    if (!InsideSector(boundaries, rx, ry, r) || InsideSector(boundaries, lx, ly, r)) return false;
    return !f || (InsideSector(boundaries, lx, ly, f) && !InsideSector(boundaries, rx, ry, f));
}
