// The sector-reference rule on small maps made record by record (rooms,
// holes, wrong and missing sectors, hits at a vertex) and on Freedoom's
// levels with sides made wrong on purpose, and the baseline the tests of
// levels that break the rule compare against.
#include "model/sector_references.h"

#include <string>
#include <utility>
#include <vector>

#include "model/geometry.h"
#include "model/map.h"
#include "model/map_import.h"
#include "resources/wad_file.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

class SectorReferencesTest : public EditorTest {};

Sector* NewSector() {
    auto* s = new Sector(defaultSector);
    s->next = nullptr;
    AppendSector(s);
    return s;
}

Linedef* Wall(float x1, float y1, float x2, float y2, Sector* right, Sector* left) {
    auto* l = new Linedef{};
    l->startVertex = MakeVertex(x1, y1);
    l->endVertex = MakeVertex(x2, y2);
    l->right.sector = right;
    l->left.sector = left;
    AppendLinedef(l);
    return l;
}

// Walls round the points in order, closing back to the first.
void Loop(const std::vector<std::pair<float, float>>& points, Sector* right, Sector* left) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& [x1, y1] = points[i];
        const auto& [x2, y2] = points[(i + 1) % points.size()];
        Wall(x1, y1, x2, y2, right, left);
    }
}

// A square, clockwise: its walls' right sides face inside.
std::vector<std::pair<float, float>> Square(float x, float y, float size) {
    return {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
}

std::string SideName(const MapSide& side) {
    return "linedef " + std::to_string(LinedefNumForPtr(side.linedef)) + (side.left ? " left" : " right");
}

std::string SectorName(const Sector* s) { return s ? "sector " + std::to_string(SectorNumForPtr(s)) : "none"; }

// The sides breaking the rule, and the wrong ones with what they should name.
std::vector<std::string> Broken() {
    const SectorReferenceIndex index;
    std::vector<std::string> out;
    for (Linedef* l = linedefs; l; l = l->next) {
        for (const bool left : {false, true}) {
            if (index.Check({l, left}) == SectorReference::kBroken) out.push_back(SideName({l, left}));
        }
    }
    return out;
}

std::vector<std::string> Describe(const std::vector<WrongSectorReference>& wrong) {
    std::vector<std::string> out;
    for (const WrongSectorReference& w : wrong) out.push_back(SideName(w.side) + " -> " + SectorName(w.expected));
    return out;
}

using Strings = std::vector<std::string>;

TEST_F(SectorReferencesTest, SmallMapsBreakTheRuleWhereASideNamesAnotherSector) {
    struct Case {
        const char* what;
        void (*build)();
        Strings broken;
        Strings wrong;
    };
    const Case cases[] = {
        {"a room", [] { Loop(Square(0, 0, 256), NewSector(), nullptr); }, {}, {}},
        {"a room inside a room",
         [] {
             Sector* outer = NewSector();
             Loop(Square(0, 0, 512), outer, nullptr);
             Loop(Square(128, 128, 128), NewSector(), outer);
         },
         {},
         {}},
        {"two rooms sharing a wall",
         [] {
             Sector* a = NewSector();
             Sector* b = NewSector();
             Wall(0, 0, 0, 256, a, nullptr);
             Wall(0, 256, 256, 256, a, nullptr);
             Wall(256, 256, 256, 0, a, b);
             Wall(256, 0, 0, 0, a, nullptr);
             Wall(256, 256, 512, 256, b, nullptr);
             Wall(512, 256, 512, 0, b, nullptr);
             Wall(512, 0, 256, 0, b, nullptr);
         },
         {},
         {}},
        {"a pillar of void inside a sector",
         [] {
             Sector* a = NewSector();
             Loop(Square(0, 0, 256), a, nullptr);
             Loop({{64, 64}, {128, 64}, {128, 128}, {64, 128}}, a, nullptr);  // facing out of the pillar
         },
         {},
         {}},
        // The outer wall of the second room names the first: it, and the
        // wall across the room whose ray reaches it, break the rule; only
        // it is wrong.
        {"a side naming another sector",
         [] {
             Sector* a = NewSector();
             Sector* b = NewSector();
             Wall(0, 0, 0, 256, a, nullptr);
             Wall(0, 256, 256, 256, a, nullptr);
             Wall(256, 256, 256, 0, a, b);
             Wall(256, 0, 0, 0, a, nullptr);
             Wall(256, 256, 512, 256, b, nullptr);
             Wall(512, 256, 512, 0, a, nullptr);
             Wall(512, 0, 256, 0, b, nullptr);
         },
         {"linedef 2 left", "linedef 5 right"},
         {"linedef 5 right -> sector 1"}},
        // A room inside a room drawn with one-sided walls: their backs face
        // the outer room, which they do not name.
        {"one-sided walls whose backs face a sector",
         [] {
             Sector* outer = NewSector();
             Loop(Square(0, 0, 512), outer, nullptr);
             Loop(Square(192, 192, 128), NewSector(), nullptr);
         },
         {"linedef 0 right", "linedef 1 right", "linedef 2 right", "linedef 3 right", "linedef 4 left",
          "linedef 5 left", "linedef 6 left", "linedef 7 left"},
         {"linedef 4 left -> sector 0", "linedef 5 left -> sector 0", "linedef 6 left -> sector 0",
          "linedef 7 left -> sector 0"}},
        // The ray from the bottom wall's middle meets the top at the vertex
        // where two walls of different sectors meet; a cast from a quarter
        // of it decides.
        {"a hit exactly at a vertex",
         [] {
             Sector* a = NewSector();
             Sector* b = NewSector();
             Wall(0, 0, 0, 256, a, nullptr);
             Wall(0, 256, 128, 256, a, nullptr);
             Wall(128, 256, 256, 256, a, b);
             Wall(256, 256, 256, 0, a, nullptr);
             Wall(256, 0, 0, 0, a, nullptr);
             Wall(128, 256, 128, 384, b, nullptr);
             Wall(128, 384, 256, 384, b, nullptr);
             Wall(256, 384, 256, 256, b, nullptr);
         },
         {},
         {}},
        // The room's top is missing: the bottom wall's ray leaves the map,
        // and the inside, open to the void, is no sector's.
        {"a sector that does not close",
         [] {
             Sector* a = NewSector();
             Wall(0, 0, 0, 256, a, nullptr);
             Wall(256, 0, 0, 0, a, nullptr);
             Wall(256, 256, 256, 0, a, nullptr);
         },
         {"linedef 1 right"},
         {"linedef 0 right -> none", "linedef 1 right -> none", "linedef 2 right -> none"}},
    };
    for (const Case& c : cases) {
        ResetMapState();
        c.build();
        EXPECT_EQ(Broken(), c.broken) << c.what;
        EXPECT_EQ(Describe(FindWrongSectorReferences()), c.wrong) << c.what;
        EXPECT_EQ(CheckMapInvariants(SideRule::kEverySide).empty(), c.broken.empty()) << c.what;
        EXPECT_EQ(CheckMapInvariants(SideRule::kNone), "") << c.what;
    }
}

TEST_F(SectorReferencesTest, CastsReachTheNearestLinedefOrTheVoid) {
    Sector* outer = NewSector();
    Loop(Square(0, 0, 512), outer, nullptr);
    Sector* inner = NewSector();
    Loop(Square(128, 192, 128), inner, outer);
    const SectorReferenceIndex index;
    // The outer room's left wall looks right, at the inner room's left wall.
    SideCast cast = index.Cast({LinedefNumber(0), false});
    EXPECT_EQ(cast.facing, SideFacing::kSector);
    EXPECT_EQ(cast.hit, LinedefNumber(4));
    EXPECT_TRUE(cast.hitLeft);
    EXPECT_EQ(cast.sector, outer);
    // Its back faces nothing at all.
    cast = index.Cast({LinedefNumber(0), true});
    EXPECT_EQ(cast.facing, SideFacing::kVoid);
    EXPECT_EQ(cast.sector, nullptr);
    // The inner room's walls see across it.
    cast = index.Cast({LinedefNumber(4), false});
    EXPECT_EQ(cast.hit, LinedefNumber(6));
    EXPECT_EQ(cast.sector, inner);
    Sector* expected = nullptr;
    EXPECT_TRUE(index.ExpectedSector({LinedefNumber(4), true}, expected));
    EXPECT_EQ(expected, outer);
}

// A side whose every cast is ambiguous is never called wrong: here a wall
// lies over the whole length of another.
TEST_F(SectorReferencesTest, WhatCannotBeDecidedIsNotReported) {
    Sector* a = NewSector();
    Loop(Square(0, 0, 256), a, nullptr);
    Wall(0, 0, 0, 256, NewSector(), nullptr);
    const SectorReferenceIndex index;
    EXPECT_EQ(index.Check({LinedefNumber(0), false}), SectorReference::kUndecided);
    EXPECT_EQ(index.Check({LinedefNumber(4), false}), SectorReference::kUndecided);
    for (const WrongSectorReference& w : FindWrongSectorReferences()) {
        EXPECT_NE(w.side.linedef, LinedefNumber(0));
        EXPECT_NE(w.side.linedef, LinedefNumber(4));
    }
}

TEST_F(SectorReferencesTest, OnlyTheGivenSidesAreListed) {
    Sector* a = NewSector();
    Sector* b = NewSector();
    Loop(Square(0, 0, 256), a, nullptr);
    Loop(Square(512, 0, 256), b, nullptr);
    LinedefNumber(5)->right.sector = a;
    LinedefNumber(0)->right.sector = b;
    EXPECT_EQ(Describe(FindWrongSectorReferences()),
              (Strings{"linedef 0 right -> sector 0", "linedef 5 right -> sector 1"}));
    EXPECT_EQ(Describe(FindWrongSectorReferences({{LinedefNumber(5), false}, {LinedefNumber(2), false}})),
              (Strings{"linedef 5 right -> sector 1"}));
    EXPECT_EQ(Describe(FindWrongSectorReferences({{LinedefNumber(7), false}})), Strings{});
}

// A sector inside a room whose walls name the room on both sides: the trick
// of a floor the game draws where it is not. The baseline holds those sides
// as they are, and still asks the rule of every side an edit makes or
// changes, and of every side that held.
TEST_F(SectorReferencesTest, TheBaselineChecksWhatChangedAndWhatHeld) {
    Sector* room = NewSector();
    Sector* trick = NewSector();
    Loop(Square(0, 0, 512), room, nullptr);
    Loop(Square(64, 64, 64), trick, trick);
    ASSERT_NE(CheckMapInvariants(), "");
    SectorReferenceBaseline baseline;
    EXPECT_EQ(CheckMapInvariants(baseline), "");

    // A room drawn apart.
    Loop(Square(1024, 0, 128), NewSector(), nullptr);
    EXPECT_EQ(CheckMapInvariants(baseline), "");
    // A new wall with its sides the wrong way round.
    Linedef* added = Wall(1500, 0, 1500, 128, nullptr, nullptr);
    added->right.sector = room;
    EXPECT_EQ(CheckMapInvariants(baseline), "linedef 12 right side names sector 0 but faces the void\n");
    RemoveLinedef(added);
    // A side that held names another sector.
    LinedefNumber(0)->right.sector = trick;
    EXPECT_NE(CheckMapInvariants(baseline), "");
    LinedefNumber(0)->right.sector = room;
    // A side that broke the rule is changed and still breaks it.
    LinedefNumber(4)->left.sector = NewSector();
    EXPECT_EQ(CheckMapInvariants(baseline),
              "linedef 4 left side names sector 3 but faces sector 0 (linedef 0 right)\n");
    LinedefNumber(4)->left.sector = room;
    EXPECT_EQ(CheckMapInvariants(baseline), "");
    // A trick's side moved keeps breaking the rule with its own sector; a
    // corner of the room moved leaves a wall facing the trick.
    LinedefNumber(4)->startVertex->x += 8;
    EXPECT_EQ(CheckMapInvariants(baseline), "");
    VertexAt(512, 512)->x = 96;
    EXPECT_NE(CheckMapInvariants(baseline), "");
}

// Sides of a real level that held, given other sectors: each is found and
// given back its own sector, and nothing else is added to what the level
// broke already.
TEST_F(SectorReferencesTest, SidesMadeWrongOnAFreedoomLevelAreFoundWithTheirSectors) {
    WadFile wad;
    std::string error;
    if (!ReadWad("/usr/share/games/doom/freedoom2.wad", wad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    for (const char* marker : {"MAP01", "MAP12"}) {
        ResetMapState();
        ASSERT_TRUE(ImportMap(wad, marker, error)) << error;
        Messages();
        const std::vector<std::string> before = Describe(FindWrongSectorReferences());
        // Every 37th two-sided linedef whose sides both hold has its sides swapped.
        std::vector<std::string> spoiled;
        const SectorReferenceIndex index;
        int n = 0;
        for (Linedef* l = linedefs; l; l = l->next) {
            if (!l->left.sector || l->left.sector == l->right.sector) continue;
            if (index.Check({l, false}) != SectorReference::kHolds || index.Check({l, true}) != SectorReference::kHolds)
                continue;
            if (++n % 37 != 0) continue;
            spoiled.push_back(SideName({l, false}) + " -> " + SectorName(l->right.sector));
            spoiled.push_back(SideName({l, true}) + " -> " + SectorName(l->left.sector));
            std::swap(l->left.sector, l->right.sector);
        }
        ASSERT_GT(spoiled.size(), 10u) << marker;
        std::vector<std::string> after = Describe(FindWrongSectorReferences());
        for (const std::string& s : spoiled) {
            EXPECT_NE(std::find(after.begin(), after.end(), s), after.end()) << marker << ": " << s;
        }
        for (const std::string& s : after) {
            const bool known = std::find(spoiled.begin(), spoiled.end(), s) != spoiled.end() ||
                               std::find(before.begin(), before.end(), s) != before.end();
            EXPECT_TRUE(known) << marker << ": " << s;
        }
    }
}

}  // namespace
