// Linedefs the game sees crossing, lying over one another, without length,
// passing a vertex they do not join, or flagged two-sided wrongly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "checks/check_context.h"
#include "model/geometry.h"

namespace {

// The linedef flag that makes the game give a linedef a back sector.
constexpr int32_t kTwoSidedFlag = 4;

// Every test below is exact, in the built map's whole-number positions
// (PwadPlace).

// Twice the signed area of a, b, c: which side of a-b c lies on.
int64_t Orient(const Place& a, const Place& b, const Place& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int Sign(int64_t v) { return (v > 0) - (v < 0); }

// Whether p lies on the segment a-b strictly between its ends.
bool InsideSegment(const Place& a, const Place& b, const Place& p) {
    if (Orient(a, b, p) != 0 || p == a || p == b) return false;
    const int64_t along = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    const int64_t length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    return along > 0 && along < length2;
}

struct Segment {
    Place a, b;
    int32_t number;
    Place low, high;  // the bounding box
};

// How two linedefs meet, if at all.
enum class Meeting { kNone, kCross, kOverlap };

Meeting Meet(const Segment& s, const Segment& t) {
    const int64_t d1 = Orient(s.a, s.b, t.a);
    const int64_t d2 = Orient(s.a, s.b, t.b);
    if (d1 == 0 && d2 == 0) {
        // On one line: they overlap when their spans along it share a length.
        const Place dir{s.b.x - s.a.x, s.b.y - s.a.y};
        const auto along = [&](const Place& p) { return (p.x - s.a.x) * dir.x + (p.y - s.a.y) * dir.y; };
        const int64_t sLength = dir.x * dir.x + dir.y * dir.y;
        const int64_t t1 = std::min(along(t.a), along(t.b));
        const int64_t t2 = std::max(along(t.a), along(t.b));
        return std::max<int64_t>(t1, 0) < std::min(t2, sLength) ? Meeting::kOverlap : Meeting::kNone;
    }
    const int64_t d3 = Orient(t.a, t.b, s.a);
    const int64_t d4 = Orient(t.a, t.b, s.b);
    if (Sign(d1) * Sign(d2) < 0 && Sign(d3) * Sign(d4) < 0) return Meeting::kCross;
    return Meeting::kNone;
}

// The linedefs with length, in square cells (each listing the linedefs
// whose box touches it): a pair is tested in the one cell that holds the
// low corner of the overlap of their boxes, so once.
class SegmentGrid {
public:
    explicit SegmentGrid(const std::vector<Segment>& segments) : segments_(segments) {
        if (segments.empty()) return;
        Place low = segments[0].low, high = segments[0].high;
        for (const Segment& s : segments) {
            low = {std::min(low.x, s.low.x), std::min(low.y, s.low.y)};
            high = {std::max(high.x, s.high.x), std::max(high.y, s.high.y)};
        }
        origin_ = low;
        // About one cell per linedef, none smaller than 32 units.
        const double area = static_cast<double>(high.x - low.x + 1) * static_cast<double>(high.y - low.y + 1);
        cell_ = std::max<int64_t>(32, static_cast<int64_t>(std::sqrt(area / static_cast<double>(segments.size()))));
        columns_ = (high.x - low.x) / cell_ + 1;
        rows_ = (high.y - low.y) / cell_ + 1;
        start_.assign(static_cast<std::size_t>(columns_ * rows_ + 1), 0);
        const auto cells = [&](const Segment& s, auto visit) {
            for (int64_t row = Row(s.low.y); row <= Row(s.high.y); ++row) {
                for (int64_t column = Column(s.low.x); column <= Column(s.high.x); ++column) {
                    visit(static_cast<std::size_t>(row * columns_ + column));
                }
            }
        };
        for (const Segment& s : segments) cells(s, [&](std::size_t c) { ++start_[c + 1]; });
        for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        lines_.resize(start_.back());
        std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            cells(segments[i],
                  [&](std::size_t c) { lines_[static_cast<std::size_t>(fill[c]++)] = static_cast<int32_t>(i); });
        }
    }

    // Calls visit(s, t) once for every pair whose boxes touch.
    template <typename Visit>
    void Pairs(Visit visit) const {
        for (std::size_t c = 0; c + 1 < start_.size(); ++c) {
            for (int32_t i = start_[c]; i < start_[c + 1]; ++i) {
                for (int32_t j = i + 1; j < start_[c + 1]; ++j) {
                    const Segment& s = segments_[static_cast<std::size_t>(lines_[static_cast<std::size_t>(i)])];
                    const Segment& t = segments_[static_cast<std::size_t>(lines_[static_cast<std::size_t>(j)])];
                    const Place low{std::max(s.low.x, t.low.x), std::max(s.low.y, t.low.y)};
                    if (low.x > std::min(s.high.x, t.high.x) || low.y > std::min(s.high.y, t.high.y)) continue;
                    if (static_cast<int64_t>(c) != Row(low.y) * columns_ + Column(low.x)) continue;
                    visit(s, t);
                }
            }
        }
    }

    // Calls visit(s) for every linedef whose box holds p.
    template <typename Visit>
    void At(const Place& p, Visit visit) const {
        if (start_.empty()) return;
        const int64_t column = Column(p.x), row = Row(p.y);
        if (p.x < origin_.x || p.y < origin_.y || column >= columns_ || row >= rows_) return;
        const auto c = static_cast<std::size_t>(row * columns_ + column);
        for (int32_t i = start_[c]; i < start_[c + 1]; ++i) {
            const Segment& s = segments_[static_cast<std::size_t>(lines_[static_cast<std::size_t>(i)])];
            if (p.x >= s.low.x && p.x <= s.high.x && p.y >= s.low.y && p.y <= s.high.y) visit(s);
        }
    }

private:
    int64_t Column(int64_t x) const { return (x - origin_.x) / cell_; }
    int64_t Row(int64_t y) const { return (y - origin_.y) / cell_; }

    const std::vector<Segment>& segments_;
    Place origin_{0, 0};
    int64_t cell_ = 1, columns_ = 0, rows_ = 0;
    std::vector<int32_t> start_;  // cell c lists lines_[start_[c] .. start_[c + 1])
    std::vector<int32_t> lines_;
};

// Whether the linedef has one sector on both sides.
bool Inside(const Linedef* l) { return l->right.sector == l->left.sector; }

std::vector<Segment> SegmentsWithLength(const CheckContext& c) {
    std::vector<Segment> segments;
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        const Linedef* l = c.linedefs[i];
        const Place a = PwadPlace(l->startVertex), b = PwadPlace(l->endVertex);
        if (a == b) continue;
        segments.push_back({a,
                            b,
                            static_cast<int32_t>(i),
                            {std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)}});
    }
    return segments;
}

void RunLineChecks(CheckContext& c) {
    const std::vector<Segment> segments = SegmentsWithLength(c);
    const SegmentGrid grid(segments);

    // Each pair once, named on its later linedef.
    std::vector<std::pair<int32_t, int32_t>> crossing, overlapping;
    grid.Pairs([&](const Segment& s, const Segment& t) {
        const Meeting meeting = Meet(s, t);
        const auto pair = std::minmax(s.number, t.number);
        // A linedef with one sector on both sides draws nothing, and the
        // node builder divides what it crosses: a trigger line may cross
        // walls freely.
        const bool invisible = Inside(c.linedefs[pair.first]) || Inside(c.linedefs[pair.second]);
        if (meeting == Meeting::kCross && !invisible) crossing.emplace_back(pair.second, pair.first);
        if (meeting == Meeting::kOverlap) overlapping.emplace_back(pair.second, pair.first);
    });
    std::sort(crossing.begin(), crossing.end());
    std::sort(overlapping.begin(), overlapping.end());
    for (const auto& [later, earlier] : crossing) {
        c.Report("crossing-lines", Severity::kWarning, kObjectLinedef, later, false,
                 "LINEDEF %d は LINEDEF %d と交差しています (交点で繋がっていません)", later, earlier);
    }
    for (const auto& [later, earlier] : overlapping) {
        c.Report("overlapping-lines", Severity::kWarning, kObjectLinedef, later, false,
                 "LINEDEF %d は LINEDEF %d と重なっています", later, earlier);
    }

    // The build refuses a linedef without length in the PWAD (the game
    // would draw nothing of it, yet block at its point), so the level never
    // reaches the game.
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        const Linedef* l = c.linedefs[i];
        if (!NoLengthInPwad(l)) continue;
        const Place p = PwadPlace(l->startVertex);
        c.Report("zero-length-line", Severity::kError, kObjectLinedef, static_cast<int32_t>(i), true,
                 "LINEDEF %d は PWAD の整数の座標では長さが 0 です (両端が (%d, %d))。このままではビルドできません",
                 static_cast<int32_t>(i), static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
    }

    // A vertex that ends linedefs and lies on another's middle, which it
    // does not divide: the walls meeting there leave a gap in the game.
    std::map<int32_t, int32_t> onLine;  // vertex number, the first linedef it lies on
    for (const Linedef* l : c.linedefs) {
        for (const Vertex* v : {l->startVertex, l->endVertex}) {
            const int32_t vertex = c.Number(v);
            if (onLine.count(vertex)) continue;
            const Place p = PwadPlace(v);
            int32_t first = -1;
            const Place other = PwadPlace(v == l->startVertex ? l->endVertex : l->startVertex);
            grid.At(p, [&](const Segment& s) {
                // Along the linedef it ends, it is an overlap, found above.
                if (Orient(s.a, s.b, other) == 0) return;
                if ((first < 0 || s.number < first) && InsideSegment(s.a, s.b, p)) first = s.number;
            });
            if (first >= 0) onLine[vertex] = first;
        }
    }
    for (const auto& [vertex, line] : onLine) {
        c.Report("vertex-on-line", Severity::kWarning, kObjectVertex, vertex, true,
                 "頂点 %d は LINEDEF %d の途中にありますが、LINEDEF はそこで分かれていません", vertex, line);
    }

    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        const Linedef* l = c.linedefs[i];
        // Flagged without a back side, the game takes as the back sector
        // whatever lies in memory before its sides (chocolate-doom's
        // P_LoadSegs imitates it). A back side without the flag never
        // reaches the game: the build sets the flag of every linedef with one.
        if ((l->flags & kTwoSidedFlag) == 0 || l->left.sector) continue;
        const int32_t n = static_cast<int32_t>(i);
        c.Report("two-sided-flag", Severity::kWarning, kObjectLinedef, n, true,
                 "LINEDEF %d は両面フラグがありますが、左側がありません (ゲームは無いセクターを裏側に見ます)", n);
    }
}

// Moves v to (x, y) and joins it to what it meets there; put back when the
// join is refused.
bool FixLineFinding(const Finding& f) {
    if (f.check == "two-sided-flag") {
        Linedef* l = LinedefForNum(f.number);
        if (!l || f.kind != kObjectLinedef) return false;
        if ((l->flags & kTwoSidedFlag) == 0 || l->left.sector) return false;
        l->flags &= ~kTwoSidedFlag;
        return true;
    }
    if (f.check == "zero-length-line") {
        // Its end becomes its start, as a drag of one onto the other does:
        // the linedef without length goes, the others stay joined.
        Linedef* l = LinedefForNum(f.number);
        if (!l || f.kind != kObjectLinedef || !NoLengthInPwad(l)) return false;
        return MoveVertexAndJoin(l->endVertex, l->startVertex->x, l->startVertex->y);
    }
    if (f.check == "vertex-on-line") {
        // Put exactly on the linedef it lies on in the game, it divides it there.
        Vertex* v = VertexForNum(f.number);
        if (!v || f.kind != kObjectVertex) return false;
        const Place p = PwadPlace(v);
        for (Linedef* l = linedefs; l; l = l->next) {
            if (l->startVertex == v || l->endVertex == v) continue;
            if (!InsideSegment(PwadPlace(l->startVertex), PwadPlace(l->endVertex), p)) continue;
            DrawPoint point{v->x, v->y, kDrawFree, nullptr};
            ProjectOntoLinedef(point, l);
            return MoveVertexAndJoin(v, point.x, point.y);
        }
        return false;
    }
    return false;
}

}  // namespace

const CheckGroup lineChecks = {
    RunLineChecks,
    FixLineFinding,
    {
        {"crossing-lines", Severity::kWarning, ""},
        {"overlapping-lines", Severity::kWarning, ""},
        {"zero-length-line", Severity::kError, "終点を始点に重ねて LINEDEF を消す"},
        {"vertex-on-line", Severity::kWarning, "頂点を LINEDEF の上に置き、LINEDEF をそこで分ける"},
        {"two-sided-flag", Severity::kWarning, "左側の無い LINEDEF の両面フラグを外す"},
    },
};
