// Things the game cannot spawn, never spawns, or spawns stuck, and the
// player starts a game mode needs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checks/check_context.h"
#include "model/editing.h"
#include "model/geometry.h"
#include "resources/thing_types.h"

namespace {

// Linedef flags that stop things: every thing, and monsters only.
constexpr int32_t kBlocksAll = 1;
constexpr int32_t kBlocksMonsters = 2;

bool IsPlayerStart(int32_t type) { return type >= 1 && type <= 4; }

// A player start or a deathmatch start: the game places a player there
// whatever the thing's flags say.
bool IsStart(int32_t type) { return IsPlayerStart(type) || type == kDeathmatchStartType; }

const ThingType* KnownType(const Thing* t) {
    const int row = ThingTypeRow(t->type);
    return row == kUnknownThingRow ? nullptr : &thingTypes[row];
}

std::string TypeName(const Thing* t) {
    const ThingType* known = KnownType(t);
    return known ? known->name : "種類 " + std::to_string(t->type);
}

// Where the game puts the thing: THINGS holds whole map units.
double GameX(const Thing* t) { return static_cast<int32_t>(t->x); }
double GameY(const Thing* t) { return static_cast<int32_t>(t->y); }

// How far one move of the thing takes it; 0 for a thing that never moves.
double StepOf(const Thing* t) {
    if (IsStart(t->type)) return kPlayerStep;
    const ThingType* known = KnownType(t);
    return known ? known->speed : 0;
}

// The skill bits a thing appears on; a start is used on every skill.
int32_t SkillsOf(const Thing* t) { return IsStart(t->type) ? kThingSkillBits : t->flags & kThingSkillBits; }

bool InVoid(const Thing* t) {
    DrawPoint p{};
    p.x = static_cast<float>(GameX(t));
    p.y = static_cast<float>(GameY(t));
    return FindSectorAt(p) == nullptr;
}

// The linedefs by square cells of the map, and by rows of those cells, so
// that a thing looks only at the linedefs near it, and a ray from a point
// towards +x only at the linedefs whose height range holds the point.
class LineGrid {
public:
    explicit LineGrid(const std::vector<Linedef*>& lines) : linedefs_(lines) {
        if (lines.empty()) return;
        double x1 = x0_ = lines[0]->startVertex->x, y1 = y0_ = lines[0]->startVertex->y;
        for (const Linedef* l : lines) {
            for (const Vertex* v : {l->startVertex, l->endVertex}) {
                x0_ = std::min<double>(x0_, v->x), x1 = std::max<double>(x1, v->x);
                y0_ = std::min<double>(y0_, v->y), y1 = std::max<double>(y1, v->y);
            }
        }
        // Cells of 128 units, larger on a map so wide that there would be
        // more than 256 across.
        cell_ = std::max(128.0, std::max(x1 - x0_, y1 - y0_) / 256);
        columns_ = Cell(x1, x0_) + 1;
        rows_.resize(static_cast<std::size_t>(Cell(y1, y0_) + 1));
        cells_.resize(rows_.size() * static_cast<std::size_t>(columns_));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Vertex* a = lines[i]->startVertex;
            const Vertex* b = lines[i]->endVertex;
            const int32_t c0 = Cell(std::min(a->x, b->x), x0_), c1 = Cell(std::max(a->x, b->x), x0_);
            const int32_t r0 = Cell(std::min(a->y, b->y), y0_), r1 = Cell(std::max(a->y, b->y), y0_);
            for (int32_t r = r0; r <= r1; ++r) {
                rows_[static_cast<std::size_t>(r)].push_back(static_cast<int32_t>(i));
                for (int32_t c = c0; c <= c1; ++c)
                    cells_[static_cast<std::size_t>(r * columns_ + c)].push_back(static_cast<int32_t>(i));
            }
        }
    }

    // The numbers of the linedefs whose cells meet the box, in list order.
    std::vector<int32_t> Near(double x0, double y0, double x1, double y1) const {
        std::vector<int32_t> found;
        if (cells_.empty()) return found;
        const int32_t rows = static_cast<int32_t>(rows_.size());
        const int32_t c0 = std::max(Cell(x0, x0_), 0), c1 = std::min(Cell(x1, x0_), columns_ - 1);
        const int32_t r0 = std::max(Cell(y0, y0_), 0), r1 = std::min(Cell(y1, y0_), rows - 1);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                const auto& cell = cells_[static_cast<std::size_t>(r * columns_ + c)];
                found.insert(found.end(), cell.begin(), cell.end());
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    // Whether no sector holds the point: FindSectorAt's even-odd rule over
    // the only linedefs the ray from it can cross.
    bool InVoid(float x, float y) const {
        const int32_t r = rows_.empty() ? -1 : Cell(y, y0_);
        if (r < 0 || r >= static_cast<int32_t>(rows_.size())) return true;
        std::vector<const Sector*> odd;
        const auto flip = [&odd](const Sector* s) {
            const auto at = std::find(odd.begin(), odd.end(), s);
            if (at == odd.end())
                odd.push_back(s);
            else
                odd.erase(at);
        };
        for (const int32_t i : rows_[static_cast<std::size_t>(r)]) {
            const Linedef* l = linedefs_[static_cast<std::size_t>(i)];
            if (l->right.sector == l->left.sector) continue;
            if (!EdgeCrossesRay(l->startVertex->x - x, l->startVertex->y - y, l->endVertex->x - x,
                                l->endVertex->y - y)) {
                continue;
            }
            if (l->right.sector) flip(l->right.sector);
            if (l->left.sector) flip(l->left.sector);
        }
        return odd.empty();
    }

private:
    // The cell of a coordinate; -1 before the first, and past the last for one after it.
    int32_t Cell(double v, double origin) const {
        return static_cast<int32_t>(std::clamp(std::floor((v - origin) / cell_), -1.0, 1024.0));
    }
    const std::vector<Linedef*>& linedefs_;
    double x0_ = 0, y0_ = 0, cell_ = 128;
    int32_t columns_ = 0;
    std::vector<std::vector<int32_t>> rows_;
    std::vector<std::vector<int32_t>> cells_;
};

// Whether the linedef passes through the inside of the square of half-size
// r round (x, y): the game's test of a thing's box against a line, with a
// line that only touches the box's edge or corner left out.
bool CrossesBox(const Linedef* l, double x, double y, double r) {
    const double ax = static_cast<int32_t>(l->startVertex->x), ay = static_cast<int32_t>(l->startVertex->y);
    const double bx = static_cast<int32_t>(l->endVertex->x), by = static_cast<int32_t>(l->endVertex->y);
    if (std::max(ax, bx) <= x - r || std::min(ax, bx) >= x + r) return false;
    if (std::max(ay, by) <= y - r || std::min(ay, by) >= y + r) return false;
    bool left = false, right = false;
    for (const double cx : {x - r, x + r}) {
        for (const double cy : {y - r, y + r}) {
            const double side = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
            left = left || side > 0;
            right = right || side < 0;
        }
    }
    return left && right;
}

// A linedef the thing cannot pass: one-sided, impassable, or blocking
// monsters when the thing is a monster.
bool Blocks(const Linedef* l, const Thing* t) {
    if (!l->left.sector || !l->right.sector) return true;
    if (l->flags & kBlocksAll) return true;
    return (l->flags & kBlocksMonsters) && !IsStart(t->type);
}

// What may hold a thing that moves: the linedefs that block it and the
// solid things spawned with it (on a skill they share), near enough to
// touch it where it stands or one move away. The deathmatch starts are
// left out: the game spawns a player only on one that is free.
struct Surroundings {
    const Thing* thing;
    double radius;
    double step;
    std::vector<int32_t> linedefs;
    std::vector<int32_t> things;
};

bool Moves(const Thing* t) {
    const ThingType* type = KnownType(t);
    return type && type->blocks && StepOf(t) > 0 && t->type != kDeathmatchStartType;
}

Surroundings SurroundingsOf(const CheckContext& c, const LineGrid& grid, int32_t number) {
    const Thing* t = c.things[number];
    Surroundings s{t, static_cast<double>(KnownType(t)->radius), StepOf(t), {}, {}};
    const double reach = s.radius + s.step, x = GameX(t), y = GameY(t);
    for (const int32_t i : grid.Near(x - reach - 1, y - reach - 1, x + reach + 1, y + reach + 1)) {
        const Linedef* l = c.linedefs[static_cast<std::size_t>(i)];
        if (!Blocks(l, t)) continue;
        const double x0 = std::min(l->startVertex->x, l->endVertex->x),
                     x1 = std::max(l->startVertex->x, l->endVertex->x);
        const double y0 = std::min(l->startVertex->y, l->endVertex->y),
                     y1 = std::max(l->startVertex->y, l->endVertex->y);
        if (x1 < x - reach - 1 || x0 > x + reach + 1 || y1 < y - reach - 1 || y0 > y + reach + 1) continue;
        s.linedefs.push_back(i);
    }
    for (std::size_t i = 0; i < c.things.size(); ++i) {
        const Thing* other = c.things[i];
        const ThingType* type = KnownType(other);
        if (other == t || !type || !type->blocks || other->type == kDeathmatchStartType) continue;
        if ((SkillsOf(t) & SkillsOf(other)) == 0) continue;
        const double far = reach + type->radius;
        if (std::abs(GameX(other) - x) < far && std::abs(GameY(other) - y) < far) {
            s.things.push_back(static_cast<int32_t>(i));
        }
    }
    return s;
}

// The first linedef, or else thing, that holds the thing's box at (x, y):
// {kObjectLinedef, number}, {kObjectThing, number}, or {kObjectNone, -1}.
std::pair<int32_t, int32_t> HeldAt(const CheckContext& c, const Surroundings& s, double x, double y) {
    for (const int32_t i : s.linedefs) {
        if (CrossesBox(c.linedefs[i], x, y, s.radius)) return {kObjectLinedef, i};
    }
    for (const int32_t i : s.things) {
        const Thing* other = c.things[i];
        // The game compares the distances along each axis with the sum of the radii.
        const double reach = s.radius + KnownType(other)->radius;
        if (std::abs(GameX(other) - x) < reach && std::abs(GameY(other) - y) < reach) return {kObjectThing, i};
    }
    return {kObjectNone, -1};
}

// What holds a thing fast: something its box meets where it stands, with
// no move of it in the eight directions a monster walks leading to a place
// where nothing does; {kObjectNone, -1} when it is free.
std::pair<int32_t, int32_t> HeldFast(const CheckContext& c, const LineGrid& grid, int32_t number) {
    const Surroundings s = SurroundingsOf(c, grid, number);
    const double x = GameX(s.thing), y = GameY(s.thing);
    const std::pair<int32_t, int32_t> held = HeldAt(c, s, x, y);
    if (held.first == kObjectNone) return held;
    constexpr double kDiagonal = kMonsterDiagonalStep;
    // East first, anticlockwise, as the game numbers them.
    static constexpr double kDirections[8][2] = {{1, 0},  {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
                                                 {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
    for (const auto& d : kDirections) {
        if (HeldAt(c, s, x + s.step * d[0], y + s.step * d[1]).first == kObjectNone) return {kObjectNone, -1};
    }
    return held;
}

// A thing of a type the game lacks: the game stops at it on a skill it
// appears on in a single-player game, and in a netgame too when it is only
// there; it ignores types 0 and below.
void ReportUnknownType(CheckContext& c, int32_t i, const Thing* t) {
    if (t->type <= 0) {
        c.Report("unknown-thing", Severity::kNote, kObjectThing, i, false,
                 "Thing %d の種類 %d はゲームに無く、ゲームは読み飛ばします", i, t->type);
    } else if ((t->flags & kThingSkillBits) == 0) {
        c.Report("unknown-thing", Severity::kNote, kObjectThing, i, false,
                 "Thing %d の種類 %d はゲームに無い種類です (どの難易度でも出ません)", i, t->type);
    } else if (t->flags & kThingNetgameOnly) {
        c.Report("unknown-thing", Severity::kWarning, kObjectThing, i, false,
                 "Thing %d の種類 %d はゲームに無いので、マルチプレイではゲームが止まります", i, t->type);
    } else {
        c.Report("unknown-thing", Severity::kError, kObjectThing, i, false,
                 "Thing %d の種類 %d はゲームに無いので、ゲームが止まります", i, t->type);
    }
}

void ReportStarts(CheckContext& c) {
    bool players[5] = {};
    int deathmatch = 0;
    for (std::size_t i = 0; i < c.things.size(); ++i) {
        const Thing* t = c.things[i];
        if (IsPlayerStart(t->type)) players[t->type] = true;
        if (t->type != kDeathmatchStartType) continue;
        if (++deathmatch > kDeathmatchStartsKept) {
            c.Report("deathmatch-starts", Severity::kNote, kObjectThing, static_cast<int32_t>(i), false,
                     "Thing %d: ゲームが使う Deathmatch start は最初の %d 個だけです", static_cast<int32_t>(i),
                     kDeathmatchStartsKept);
        }
    }
    if (!players[1]) {
        c.Report("no-player-start", Severity::kError, kObjectNone, 0, false,
                 "Player 1 start が無いので、ゲームが止まります");
    }
    for (int player = 2; player <= 4; ++player) {
        if (!players[player]) {
            c.Report("coop-starts", Severity::kWarning, kObjectNone, 0, false,
                     "Player %d start が無いので、%d 人以上の協力プレイではゲームが止まります", player, player);
        }
    }
    if (deathmatch < kDeathmatchStartsNeeded) {
        c.Report("deathmatch-starts", Severity::kWarning, kObjectNone, 0, false,
                 "Deathmatch start が %d 個しか無いので、デスマッチではゲームが止まります (%d 個要ります)", deathmatch,
                 kDeathmatchStartsNeeded);
    }
}

void RunThingChecks(CheckContext& c) {
    const LineGrid grid(c.linedefs);
    for (std::size_t n = 0; n < c.things.size(); ++n) {
        const int32_t i = static_cast<int32_t>(n);
        const Thing* t = c.things[n];
        if (!KnownType(t)) {
            ReportUnknownType(c, i, t);
        } else if (!IsStart(t->type) && (t->flags & kThingSkillBits) == 0) {
            c.Report("unspawnable-thing", Severity::kWarning, kObjectThing, i, false,
                     "Thing %d (%s) はどの難易度の印も無いので、ゲームに出ません", i, TypeName(t).c_str());
        }
        if (grid.InVoid(static_cast<float>(GameX(t)), static_cast<float>(GameY(t)))) {
            c.Report("thing-in-void", Severity::kWarning, kObjectThing, i, true,
                     "Thing %d (%s) はどのセクターの中にもありません", i, TypeName(t).c_str());
            continue;
        }
        if (!Moves(t)) continue;
        const auto [kind, holder] = HeldFast(c, grid, i);
        if (kind == kObjectLinedef) {
            c.Report("thing-stuck-wall", Severity::kWarning, kObjectThing, i, false,
                     "Thing %d (%s) は通れない LINEDEF %d に掛かっていて、動けません", i, TypeName(t).c_str(), holder);
        } else if (kind == kObjectThing &&
                   (!Moves(c.things[holder]) || HeldFast(c, grid, holder).first != kObjectNone)) {
            // Held by a thing that cannot move away either.
            c.Report("thing-stuck-thing", Severity::kWarning, kObjectThing, i, false,
                     "Thing %d (%s) は Thing %d (%s) に重なっていて、動けません", i, TypeName(t).c_str(), holder,
                     TypeName(c.things[holder]).c_str());
        }
    }
    ReportStarts(c);
}

bool FixThingFinding(const Finding& f) {
    if (f.kind != kObjectThing || f.check != "thing-in-void") return false;
    Thing* t = ThingForNum(f.number);
    if (!t || !InVoid(t)) return false;
    DeleteThing(t);
    return true;
}

}  // namespace

const CheckGroup thingChecks = {
    RunThingChecks,
    FixThingFinding,
    {
        {"unknown-thing", Severity::kError, ""},
        {"thing-in-void", Severity::kWarning, "Thing を消す"},
        {"thing-stuck-wall", Severity::kWarning, ""},
        {"thing-stuck-thing", Severity::kWarning, ""},
        {"no-player-start", Severity::kError, ""},
        {"coop-starts", Severity::kWarning, ""},
        {"deathmatch-starts", Severity::kWarning, ""},
        {"unspawnable-thing", Severity::kWarning, ""},
    },
};
