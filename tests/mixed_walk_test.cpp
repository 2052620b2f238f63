// One seeded walk that mixes every edit of many objects, through the lines
// of map scripts the editor's inputs and commands run: selections by click,
// Shift+click, box, all, invert and none; drags and nudges; turns, mirrors
// and transforms; the things-follow-sectors setting; deletion; copy, cut,
// paste and duplicate at the mouse; a sector made at the mouse; rooms drawn;
// paths drawn across sectors and the void, linedefs split, sectors joined
// and merged; undo and redo now and then.
// After every step the map is sound and no linedefs cross, an edit done is
// one step to undo and an edit refused changes nothing; every undo and redo
// gives back the state it should; at the end undoing everything gives back
// the start, redoing everything the end, and the end saves, loads and builds
// into a PWAD the validator passes. KELDRA_WALK_SEED=N (and
// KELDRA_WALK_STEPS=N) runs that seed alone on every map, to follow a
// failure the walk printed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/geometry.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/map_import.h"
#include "model/selection.h"
#include "model/transform.h"
#include "nodes/build.h"
#include "nodes/pwad_check.h"
#include "resources/wad_file.h"
#include "tests/map_invariants.h"
#include "tests/random_edits.h"
#include "tests/test_support.h"
#include "tools/map_dump.h"
#include "tools/map_script.h"

namespace {

const char* const kFreedoom = "/usr/share/games/doom/freedoom2.wad";

// What an action is to the history.
enum class Act {
    kEdit,    // done in silence, or refused with a warning and nothing changed
    kDraw,    // a room drawn
    kDelete,  // an edit that deletes
    kPaste,   // a paste or a duplicate
    kUndo,
    kRedo
};

struct Action {
    Act act;
    std::string script;  // the lines of one user action
};

// A step of the walk: one action, or a quarter turn four times or a mirror
// twice (a round trip), which must give back the bytes it started from when
// every action of it went through.
struct Step {
    std::vector<Action> actions;
    bool roundTrip = false;
};

std::string Number(float value) {
    std::ostringstream s;
    s << std::setprecision(9) << value;
    return s.str();
}

std::string At(float x, float y) { return Number(x) + " " + Number(y); }

// Chooses the steps from the map as it is now.
class MixedWalk {
public:
    explicit MixedWalk(unsigned seed) : edits_(seed) {}

    Step Next() {
        Bounds();
        const bool crowded = numlinedefs > crowdedAbove;
        const int roll = Below(112);
        if (roll >= 100) return Reshape(roll - 100);
        if (roll < 10) return One(Act::kEdit, "click " + Target());
        if (roll < 16) return One(Act::kEdit, "press shift " + Target() + "\nclick " + Target() + "\nrelease shift");
        if (roll < 24) return One(Act::kEdit, Box());
        if (roll < 28) {
            const char* const kinds[] = {"key ctrl+a",     "command selectall", "key ctrl+i",
                                         "command invert", "key escape",        "command selectnone"};
            return One(Act::kEdit, kinds[Below(6)]);
        }
        if (roll < 37) return One(Act::kEdit, Below(3) ? DragMove() : DragOnto());
        if (roll < 41) {
            const char* const arrows[] = {"left", "right", "up", "down"};
            return One(Act::kEdit, std::string("key ") + arrows[Below(4)]);
        }
        if (roll < 49) {
            const char* const commands[] = {
                "command rotatecw", "command rotateccw", "command mirrorh",  "command mirrorv", "key v",
                "command join",     "command merge",     "command splitline"};
            return One(Act::kEdit, commands[Below(8)]);
        }
        if (roll < 54) return One(Act::kEdit, Transform());
        if (roll < 56) return One(Act::kEdit, "command movethings");
        if (roll < 62 || (crowded && roll >= 74 && roll < 92)) {
            if (crowded && Below(2)) return One(Act::kDelete, Box() + "\nkey delete");
            return One(Act::kDelete, Narrowed() + (Below(2) ? "key delete" : "command delete"));
        }
        if (roll < 66) return One(Act::kEdit, Below(2) ? "key ctrl+c" : "command copy");
        if (roll < 69) return One(Act::kDelete, Narrowed() + (Below(2) ? "key ctrl+x" : "command cut"));
        if (roll < 77)
            return One(Act::kPaste, "move " + PastePlace() + (Below(2) ? "\nkey ctrl+v" : "\ncommand paste"));
        if (roll < 81) {
            const std::string place = Below(2) ? PastePlace() : OntoPlace();
            return One(Act::kPaste, "move " + place + (Below(2) ? "\nkey ctrl+d" : "\ncommand duplicate"));
        }
        if (roll < 85) return One(Act::kUndo, Below(2) ? "key ctrl+z" : "command undo");
        if (roll < 87) return One(Act::kRedo, Below(2) ? "key ctrl+y" : "command redo");
        if (roll < 89) return One(Act::kEdit, "move " + VoidBeside() + (Below(2) ? "\nkey m" : "\ncommand makesector"));
        if (roll < 90) return One(Act::kEdit, "grid " + std::to_string(Below(3) ? 8 << Below(4) : 0));
        if (roll < 96) return One(Act::kDraw, ClearPolygon());
        return RoundTrip();
    }

    // Objects over the limit, the map is kept small enough for a quick walk:
    // what would add objects takes a part away instead.
    int crowdedAbove = 1 << 30;
    // A deletion or a cut of more objects clicks one alone first, so that a
    // level is not soon gone.
    int deleteAtMost = 1 << 30;

private:
    RandomEdits edits_;
    float left_ = -512, right_ = 512, bottom_ = -512, top_ = 512;

    int Below(int n) { return edits_.Below(n); }
    float Within(float a, float b) { return a + (b - a) * static_cast<float>(Below(1001)) / 1000; }

    static Step One(Act act, const std::string& script) { return Step{{Action{act, script}}, false}; }

    // The box round the map's vertices and things, a little wider.
    void Bounds() {
        left_ = bottom_ = INFINITY;
        right_ = top_ = -INFINITY;
        auto take = [&](float x, float y) {
            left_ = std::min(left_, x), right_ = std::max(right_, x);
            bottom_ = std::min(bottom_, y), top_ = std::max(top_, y);
        };
        for (const Vertex* v = vertices; v; v = v->next) take(v->x, v->y);
        for (const Thing* t = things; t; t = t->next) take(t->x, t->y);
        if (left_ > right_) left_ = bottom_ = -512, right_ = top_ = 512;
        left_ -= 64, bottom_ -= 64, right_ += 64, top_ += 64;
    }

    std::string Narrowed() { return selection.Count() > deleteAtMost ? "click " + Target() + "\n" : ""; }

    // A room or a triangle drawn either way round (tests/random_edits.h)
    // where no vertex or linedef is near: an edge drawn along part of a wall
    // or through a corner is laid over what is there, which the checks would
    // take for the edit after it breaking the map.
    std::string ClearPolygon() {
        for (int tries = 0; tries < 8; ++tries) {
            const std::string polygon = edits_.Polygon();
            std::istringstream in(polygon.substr(polygon.find(' ')));
            float x = 0, y = 0, l = INFINITY, r = -INFINITY, b = INFINITY, t = -INFINITY;
            while (in >> x >> y) {
                l = std::min(l, x), r = std::max(r, x), b = std::min(b, y), t = std::max(t, y);
            }
            // The grid may move a corner by half of its largest step.
            l -= 40, r += 40, b -= 40, t += 40;
            bool clear = true;
            for (const Vertex* v = vertices; v && clear; v = v->next)
                clear = v->x < l || v->x > r || v->y < b || v->y > t;
            for (const Linedef* e = linedefs; e && clear; e = e->next) {
                clear = std::max(e->startVertex->x, e->endVertex->x) < l ||
                        std::min(e->startVertex->x, e->endVertex->x) > r ||
                        std::max(e->startVertex->y, e->endVertex->y) < b ||
                        std::min(e->startVertex->y, e->endVertex->y) > t;
            }
            if (clear) return polygon + "\nkey escape";
        }
        return "key escape";
    }

    // Where a sector may be made: a little way into the void behind a
    // one-sided linedef (a hole a deletion left, or the void round
    // everything), or else a place to click.
    std::string VoidBeside() {
        const Linedef* l = edits_.Pick(linedefs, numlinedefs);
        if (!l || l->left.sector) return Target();
        float dx = l->endVertex->x - l->startVertex->x, dy = l->endVertex->y - l->startVertex->y;
        const float away = (6.0f + static_cast<float>(Below(20))) / std::hypot(dx, dy);
        dx *= away, dy *= away;
        return At((l->startVertex->x + l->endVertex->x) / 2 - dy, (l->startVertex->y + l->endVertex->y) / 2 + dx);
    }

    std::string Anywhere() { return At(Within(left_, right_), Within(bottom_, top_)); }

    // A place to click: a vertex, the middle of a linedef, a thing, a point
    // a little to one side of a linedef (inside its sector, mostly), or
    // anywhere.
    std::string Target() {
        switch (Below(5)) {
            case 0:
                if (const Vertex* v = edits_.Pick(vertices, numvertices)) return At(v->x, v->y);
                break;
            case 1:
                if (const Linedef* l = edits_.Pick(linedefs, numlinedefs))
                    return At((l->startVertex->x + l->endVertex->x) / 2, (l->startVertex->y + l->endVertex->y) / 2);
                break;
            case 2:
                if (const Thing* t = edits_.Pick(things, numthings)) return At(t->x, t->y);
                break;
            case 3:
                if (const Linedef* l = edits_.Pick(linedefs, numlinedefs)) {
                    float dx = l->endVertex->x - l->startVertex->x, dy = l->endVertex->y - l->startVertex->y;
                    const float length = std::hypot(dx, dy), away = 6.0f + static_cast<float>(Below(20));
                    dx /= length, dy /= length;
                    const float side = Below(2) ? 1.0f : -1.0f;
                    return At((l->startVertex->x + l->endVertex->x) / 2 + side * dy * away,
                              (l->startVertex->y + l->endVertex->y) / 2 - side * dx * away);
                }
                break;
        }
        return Anywhere();
    }

    // A drag from a corner, mostly outside the map where a press finds
    // nothing (so it draws a box), sometimes with Shift.
    std::string Box() {
        const float x0 = Below(2) ? left_ - static_cast<float>(Below(64)) : right_ + static_cast<float>(Below(64));
        const float y0 = Within(bottom_, top_);
        const std::string drag = "drag " + (Below(4) ? At(x0, y0) : Anywhere()) + "  " + Anywhere();
        return Below(3) ? drag : "press shift " + At(x0, y0) + "\n" + drag + "\nrelease shift";
    }

    // An offset on the grid's lattice mostly, sometimes anything.
    float Offset() { return Below(4) ? static_cast<float>((Below(17) - 8) * 16) : Within(-100, 100); }

    // A drag from something selected (it moves the whole selection), or
    // from anything (selected alone and dragged).
    std::string DragMove() {
        float x = 0, y = 0;
        const std::vector<Vertex*> moved = SelectedVertexClosure();
        const std::vector<Thing*> carried = SelectedThingClosure(false);
        if (!moved.empty() && (carried.empty() || Below(2))) {
            const Vertex* v = moved[static_cast<std::size_t>(Below(static_cast<int>(moved.size())))];
            x = v->x, y = v->y;
        } else if (!carried.empty()) {
            const Thing* t = carried[static_cast<std::size_t>(Below(static_cast<int>(carried.size())))];
            x = t->x, y = t->y;
        } else {
            std::istringstream(Target()) >> x >> y;
        }
        return "drag " + At(x, y) + "  " + At(x + Offset(), y + Offset());
    }

    // A drag of a vertex (with the selection when it is part of it) that
    // ends on another vertex or on a linedef's middle, where they are joined.
    std::string DragOnto() {
        const std::vector<Vertex*> moved = SelectedVertexClosure();
        const Vertex* from = moved.empty() || Below(3) == 0
                                 ? edits_.Pick(vertices, numvertices)
                                 : moved[static_cast<std::size_t>(Below(static_cast<int>(moved.size())))];
        if (!from) return DragMove();
        float x = 0, y = 0;
        const Linedef* l = Below(2) ? edits_.Pick(linedefs, numlinedefs) : nullptr;
        if (l) {
            x = (l->startVertex->x + l->endVertex->x) / 2, y = (l->startVertex->y + l->endVertex->y) / 2;
        } else if (const Vertex* to = edits_.Pick(vertices, numvertices)) {
            x = to->x, y = to->y;
        } else {
            return DragMove();
        }
        return "drag " + At(from->x, from->y) + "  " + At(x, y);
    }

    // Where the mouse puts a duplicate of the selection so that one of its
    // vertices lands on an existing vertex that is not selected.
    std::string OntoPlace() {
        const std::vector<Vertex*> moved = SelectedVertexClosure();
        const Vertex* to = edits_.Pick(vertices, numvertices);
        double cx = 0, cy = 0;
        if (moved.empty() || !to || !SelectionCentre(cx, cy)) return PastePlace();
        const Vertex* from = moved[static_cast<std::size_t>(Below(static_cast<int>(moved.size())))];
        return At(static_cast<float>(cx) + (to->x - from->x), static_cast<float>(cy) + (to->y - from->y));
    }

    std::string Transform() {
        const int angle = Below(2) ? (Below(25) - 12) * 15 : Below(360) - 180;
        const char* const scales[] = {"100%", "50%", "75%", "0.9", "125%", "150%", "200%", "1.1"};
        // A map grown wide only shrinks, or its blockmap would not fit a PWAD.
        const bool wide = right_ - left_ > 4096 || top_ - bottom_ > 4096;
        return "transform " + std::to_string(angle) + " " + scales[Below(wide ? 4 : 8)];
    }

    // Beside the map (where a paste goes in) or over it (where most are refused).
    std::string PastePlace() {
        // Not ever further out: the built map's blockmap has to fit.
        if (Below(2) || right_ > 4096) return Anywhere();
        const float width = std::min(right_ - left_, 2048.0f);
        return At(Within(right_ + width / 4, right_ + width), Within(bottom_, top_));
    }

    // A point on the linedef: one of its ends now and then, else a point
    // between them.
    static std::string OnLinedef(const Linedef* l, float t) {
        return At(l->startVertex->x + (l->endVertex->x - l->startVertex->x) * t,
                  l->startVertex->y + (l->endVertex->y - l->startVertex->y) * t);
    }
    float Along() { return Below(4) == 0 ? static_cast<float>(Below(2)) : Within(0.2f, 0.8f); }

    // A point a little to one side of the linedef's middle.
    static std::string Beside(const Linedef* l, float away) {
        const float dx = l->endVertex->x - l->startVertex->x, dy = l->endVertex->y - l->startVertex->y;
        const float length = std::hypot(dx, dy);
        return At((l->startVertex->x + l->endVertex->x) / 2 + dy / length * away,
                  (l->startVertex->y + l->endVertex->y) / 2 - dx / length * away);
    }

    // Reshaping: a path drawn from a linedef of a sector to another of its
    // linedefs, or to a linedef near by across the void, straight or bent;
    // a linedef split; two sectors either side of a wall joined or merged.
    Step Reshape(int roll) {
        const Linedef* from = edits_.Pick(linedefs, numlinedefs);
        if (!from) return One(Act::kDraw, ClearPolygon());
        if (roll < 7) {
            std::vector<const Linedef*> ends;
            const float fx = from->startVertex->x, fy = from->startVertex->y;
            for (const Linedef* l = linedefs; l; l = l->next) {
                const bool sameSector = l->right.sector == from->right.sector || l->left.sector == from->right.sector;
                const bool near = std::hypot(l->startVertex->x - fx, l->startVertex->y - fy) < 384;
                if (l != from && (roll < 4 ? sameSector : near)) ends.push_back(l);
            }
            if (ends.empty()) return One(Act::kDraw, ClearPolygon());
            const Linedef* to = ends[static_cast<std::size_t>(Below(static_cast<int>(ends.size())))];
            const std::string a = OnLinedef(from, Along()), b = OnLinedef(to, Along());
            std::string bend;
            if (Below(2)) {
                float ax, ay, bx, by;
                std::istringstream(a) >> ax >> ay;
                std::istringstream(b) >> bx >> by;
                bend = "click " + At((ax + bx) / 2 + Offset() / 4, (ay + by) / 2 + Offset() / 4) + "\n";
            }
            return One(Act::kDraw,
                       "press ctrl " + a + "\nclick " + a + "\n" + bend + "click " + b + "\nrelease ctrl\nkey escape");
        }
        if (roll < 9) return One(Act::kEdit, "click " + OnLinedef(from, 0.5f) + "\ncommand splitline");
        if (!from->left.sector) return One(Act::kEdit, "click " + OnLinedef(from, 0.5f) + "\ncommand splitline");
        return One(Act::kDelete, "click " + Beside(from, 12) + "\npress shift " + Beside(from, -12) + "\nclick " +
                                     Beside(from, -12) + "\nrelease shift\ncommand " + (roll < 11 ? "join" : "merge"));
    }

    Step RoundTrip() {
        const char* const kinds[][2] = {
            {"command rotatecw", "4"}, {"command rotateccw", "4"}, {"command mirrorh", "2"}, {"command mirrorv", "2"}};
        const auto& kind = kinds[Below(4)];
        Step step;
        step.roundTrip = true;
        for (int i = 0; i < std::atoi(kind[1]); ++i) step.actions.push_back({Act::kEdit, kind[0]});
        return step;
    }
};

// Empty when the map file bytes are the same, else where they first differ
// (the bytes themselves would fill pages).
std::string Differ(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(at);
}

// The lines of the second text that the first does not have at the same place.
std::string LinesThatDiffer(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string p, q, out;
    int shown = 0;
    while (std::getline(x, p) && std::getline(y, q) && shown < 8) {
        if (p == q) continue;
        out += p + "\n  became " + q + "\n";
        ++shown;
    }
    return out;
}

unsigned EnvNumber(const char* name, unsigned otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : otherwise;
}

class MixedWalkTest : public EditorTest {
protected:
    // Walks from the map as it is. With sidesChecked every side faces its
    // own sector at the start, and a linedef that faces its sectors still
    // does after every edit that keeps it (a drawn map; an imported level may
    // have sides that do not, and is too big to look at every step).
    void Walk(unsigned seed, int steps, bool sidesChecked, int crowdedAbove = 1 << 30, int deleteAtMost = 1 << 30) {
        seed = EnvNumber("KELDRA_WALK_SEED", seed);
        seed_ = seed;
        steps = static_cast<int>(EnvNumber("KELDRA_WALK_STEPS", static_cast<unsigned>(steps)));
        ResetMapHistory();
        Messages();
        ASSERT_EQ(CheckMapInvariants(sidesChecked ? SideRule::kEverySide : SideRule::kNone), "");
        ASSERT_EQ(DescribeCrossingLinedefs(), "");
        if (sidesChecked) {
            ASSERT_EQ(SidesThatFaceAway(), "");
        }
        sidesChecked_ = sidesChecked;
        states_ = {EncodeMapFile()};
        current_ = 0;
        edited_ = refused_ = undone_ = roundTrips_ = 0;
        MixedWalk walk(seed);
        walk.crowdedAbove = crowdedAbove;
        walk.deleteAtMost = deleteAtMost;
        for (int n = 0; n < steps; ++n) {
            const Step step = walk.Next();
            const std::string start = EncodeMapFile();
            const std::string startText = step.roundTrip ? DumpMap() : "";
            // A round trip compares when every action went through and the
            // things carried stayed the same: a sector turned with the
            // things standing in it takes up those it comes to stand on.
            bool whole = true;
            const std::vector<Thing*> carried = SelectedThingClosure(selectionMovesThings != 0);
            std::string where;
            for (const Action& action : step.actions) {
                whole &= SelectedThingClosure(selectionMovesThings != 0) == carried;
                where = "seed " + std::to_string(seed) + " step " + std::to_string(n) + ":\n" + action.script;
                bool changed = false;
                Run(action, where, changed);
                if (HasFatalFailure()) return;
                whole &= changed;
            }
            if (step.roundTrip && whole) {
                ++roundTrips_;
                EXPECT_EQ(Differ(EncodeMapFile(), start), "") << where << "\nthe round trip did not come back:\n"
                                                              << LinesThatDiffer(startText, DumpMap());
            }
        }
        const std::string end = EncodeMapFile();
        for (std::size_t k = current_; k > 0; --k) {
            ASSERT_TRUE(UndoMapChange()) << "seed " << seed;
            ASSERT_EQ(Differ(EncodeMapFile(), states_[k - 1]), "") << "seed " << seed << ": undoing to state " << k - 1;
        }
        EXPECT_FALSE(CanUndoMapChange()) << "seed " << seed;
        while (CanRedoMapChange()) ASSERT_TRUE(RedoMapChange());
        EXPECT_EQ(Differ(EncodeMapFile(), states_.back()), "") << "seed " << seed;
        // Back where the walk ended, which saves and loads byte for byte.
        for (std::size_t k = states_.size() - 1; k > current_; --k) ASSERT_TRUE(UndoMapChange());
        ASSERT_EQ(Differ(EncodeMapFile(), end), "") << "seed " << seed;
        WriteFileBytes("end.kdm", end);
        ASSERT_TRUE(LoadMapFile("end.kdm")) << "seed " << seed;
        EXPECT_EQ(Differ(EncodeMapFile(), end), "") << "seed " << seed;
        Messages();
    }

    // The end of a walk built: the validator finds no fault.
    void ExpectBuildsSound(unsigned seed) {
        if (!linedefs) return;  // a walk that deleted everything has nothing to build
        pwadPath = "walk.wad";
        mapSlot = 1;
        ASSERT_TRUE(BuildMap({})) << "seed " << seed << ": " << ::testing::PrintToString(Messages());
        WadFile wad;
        std::string error;
        ASSERT_TRUE(ReadWad("walk.wad", wad, error)) << error;
        const std::vector<std::string> problems = CheckBuiltMap(wad, "MAP01", true);
        EXPECT_TRUE(problems.empty()) << "seed " << seed << ": " << problems.front();
    }

    unsigned seed_ = 0;  // of the last walk
    int edited_ = 0, refused_ = 0, undone_ = 0, roundTrips_ = 0;

private:
    std::vector<std::string> states_;  // every state the history holds, in order
    std::size_t current_ = 0;          // the one the map is in
    bool sidesChecked_ = false;

    // The sectors whose boundary (the linedefs naming them on one side only)
    // closes: every corner of it is met an even number of times. A sector
    // pasted in part does not, and has no inside for its sides to face.
    static std::unordered_set<const Sector*> ClosedSectors() {
        std::unordered_map<const Sector*, std::unordered_map<const Vertex*, int>> ends;
        for (const Linedef* l = linedefs; l; l = l->next) {
            if (l->right.sector == l->left.sector) continue;
            for (const Sector* sector : {l->right.sector, l->left.sector}) {
                if (!sector) continue;
                ++ends[sector][l->startVertex];
                ++ends[sector][l->endVertex];
            }
        }
        std::unordered_set<const Sector*> closed;
        for (const Sector* sector = sectors; sector; sector = sector->next) {
            const auto& corners = ends[sector];
            if (std::all_of(corners.begin(), corners.end(), [](const auto& c) { return c.second % 2 == 0; }))
                closed.insert(sector);
        }
        return closed;
    }

    // Whether each side of the linedef faces its own sector, the sectors
    // that do not close being left out (as SectorRightOf looks, but 1/16
    // unit from the middle: a sliver of a sector a unit thick still faces).
    static bool Faces(const Linedef* l, const std::unordered_set<const Sector*>& closed) {
        float dx = l->endVertex->x - l->startVertex->x, dy = l->endVertex->y - l->startVertex->y;
        NormalizeVector(dx, dy);
        dx /= 16, dy /= 16;
        const float mx = (l->startVertex->x + l->endVertex->x) / 2, my = (l->startVertex->y + l->endVertex->y) / 2;
        auto at = [&](float x, float y) -> const Sector* {
            const DrawPoint p = {x, y, kDrawFree, nullptr};
            for (const Sector* s = sectors; s; s = s->next) {
                if (closed.count(s) && PointInSector(p, s)) return s;
            }
            return nullptr;
        };
        return at(mx + dy, my - dx) == l->right.sector && at(mx - dy, my + dx) == l->left.sector;
    }

    // The linedefs between closed sectors (or a closed one and the void)
    // whose sides face their own sectors.
    static std::vector<const Linedef*> FacingLinedefs() {
        const std::unordered_set<const Sector*> closed = ClosedSectors();
        std::vector<const Linedef*> facing;
        for (const Linedef* l = linedefs; l; l = l->next) {
            if (!closed.count(l->right.sector) || (l->left.sector && !closed.count(l->left.sector))) continue;
            if (Faces(l, closed)) facing.push_back(l);
        }
        return facing;
    }

    // Those of the linedefs that faced their sectors before an edit, kept by
    // it between closed sectors, that do no longer.
    static std::string TurnedAway(const std::vector<const Linedef*>& facing) {
        std::unordered_set<const Linedef*> kept;
        for (const Linedef* l = linedefs; l; l = l->next) kept.insert(l);
        const std::unordered_set<const Sector*> closed = ClosedSectors();
        std::string wrong;
        for (const Linedef* l : facing) {
            if (!kept.count(l) || !closed.count(l->right.sector) || (l->left.sector && !closed.count(l->left.sector)))
                continue;
            if (!Faces(l, closed)) wrong += "linedef " + std::to_string(LinedefIndex(l)) + " turned away\n";
        }
        return wrong;
    }

    static int LinedefIndex(const Linedef* wanted) {
        int n = 0;
        for (const Linedef* l = linedefs; l && l != wanted; l = l->next) ++n;
        return n;
    }

    void Run(const Action& action, const std::string& where, bool& changed) {
        const std::string before = EncodeMapFile();
        ASSERT_EQ(Differ(before, states_[current_]), "") << where;
        const MapHistoryUsage history = MapHistorySize();
        const int emptySectors = CountSectorsWithoutLinedefs(), unusedVertices = CountVerticesWithoutLinedefs();
        const bool undoes = action.act == Act::kUndo || action.act == Act::kRedo;
        const bool sidesHeld = sidesChecked_ && !undoes;
        const std::vector<const Linedef*> facing = sidesHeld ? FacingLinedefs() : std::vector<const Linedef*>{};
        // On a drawn map every side names the sector the geometry puts
        // there; a level that breaks that rule on purpose is held to what it
        // was before each edit: the sides the edit made or changed follow
        // it, and those that did still do. An undo or redo gives back a
        // state already checked, in new records.
        std::optional<SectorReferenceBaseline> baseline;
        if (!sidesChecked_ && !undoes) baseline.emplace();
        const auto open = [] { return static_cast<std::size_t>(numsectors) - ClosedSectors().size(); };
        const std::size_t openBefore = action.act == Act::kPaste ? open() : 0;
        std::string error;
        ASSERT_TRUE(RunMapScript(action.script, error)) << where << "\n" << error;
        const std::vector<std::string> messages = Messages();
        const std::string after = EncodeMapFile();
        changed = after != before;
        if (sidesChecked_) {
            ASSERT_EQ(CheckMapInvariants(), "") << where;
        } else {
            ASSERT_EQ(baseline ? CheckMapInvariants(*baseline) : CheckMapInvariants(SideRule::kNone), "") << where;
        }
        // A sector copied in part is not made: a paste leaves every sector
        // it makes closed.
        if (action.act == Act::kPaste) {
            ASSERT_LE(open(), openBefore) << where << "\na sector pasted in part does not close";
        }
        ASSERT_EQ(DescribeCrossingLinedefs(), "") << where;
        if (sidesHeld) {
            ASSERT_EQ(TurnedAway(facing), "") << where;
        }
        const MapHistoryUsage now = MapHistorySize();
        switch (action.act) {
            case Act::kUndo:
                if (current_ == 0) {
                    ASSERT_FALSE(changed) << where;
                    break;
                }
                ASSERT_EQ(Differ(after, states_[--current_]), "") << where;
                EXPECT_TRUE(selection.Empty()) << where;
                ++undone_;
                break;
            case Act::kRedo:
                if (current_ + 1 == states_.size()) {
                    ASSERT_FALSE(changed) << where;
                    break;
                }
                ASSERT_EQ(Differ(after, states_[++current_]), "") << where;
                break;
            case Act::kDelete:
                // A deletion leaves no sector without linedefs nor vertex
                // without linedefs that it was not asked to delete.
                EXPECT_LE(CountSectorsWithoutLinedefs(), emptySectors) << where;
                EXPECT_LE(CountVerticesWithoutLinedefs(), unusedVertices) << where;
                [[fallthrough]];
            case Act::kEdit:
            case Act::kDraw:
            case Act::kPaste:
                if (!changed) {
                    // Refused or empty: the history as it was.
                    EXPECT_EQ(now.undoSteps, history.undoSteps) << where;
                    EXPECT_EQ(now.redoSteps, history.redoSteps) << where;
                    refused_ += messages.empty() ? 0 : 1;
                    break;
                }
                EXPECT_TRUE(action.act == Act::kDraw || messages.empty())
                    << where << "\nan edit done warns: " << messages.front();
                EXPECT_EQ(now.undoSteps, history.undoSteps + 1) << where;
                EXPECT_EQ(now.redoSteps, 0u) << where;
                states_.resize(current_ + 1);
                states_.push_back(after);
                ++current_;
                ++edited_;
                break;
        }
    }
};

// Rooms side by side and apart, a pillar, a triangle, things in them.
const char* const kDrawnMap =
    "sector 0 0  0 256  256 256  256 0\nkey escape\n"
    "sector 64 64  64 128  128 128  128 64\nkey escape\n"
    "sector 256 64  256 192  448 192  448 64\nkey escape\n"
    "sector -320 -64  -320 128  -128 32\nkey escape\n"
    "sector 512 -256  512 -64  704 -64  704 -256\nkey escape\n"
    "thing 0 32 32\nthing 5 300 100\nthing 9 -250 30\nthing 3 600 -100\nthing 1 192 200";

TEST_F(MixedWalkTest, OnDrawnMapsEveryStepKeepsTheMapSoundAndUndoes) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        ResetMapState();
        RunScript(kDrawnMap);
        Walk(seed, 250, true, 250, 30);
        if (HasFatalFailure()) return;
        EXPECT_GT(edited_, 30) << "seed " << seed_ << ": the walk hardly edits";
        EXPECT_GT(refused_, 5) << "seed " << seed_ << ": the walk never meets a refusal";
        EXPECT_GT(undone_, 0) << "seed " << seed_;
        ExpectBuildsSound(seed_);
        if (std::getenv("KELDRA_WALK_SEED")) break;
    }
}

TEST_F(MixedWalkTest, OnFreedoomLevelsEveryStepKeepsTheMapSoundAndUndoes) {
    WadFile wad;
    std::string error;
    if (!ReadWad(kFreedoom, wad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    for (const auto& [marker, seed] : {std::pair{"MAP01", 11u}, std::pair{"MAP07", 12u}}) {
        ResetMapState();
        ASSERT_TRUE(ImportMap(wad, marker, error)) << error;
        Walk(seed, 120, false, 1 << 30, 40);
        if (HasFatalFailure()) return;
        EXPECT_GT(edited_, 8) << marker << " seed " << seed_;
        EXPECT_GT(refused_, 5) << marker << " seed " << seed_;
        ExpectBuildsSound(seed_);
    }
}

}  // namespace
