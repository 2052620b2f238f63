// Sector and linedef geometry checks: found on small maps made one fault
// each, silent on sound shapes that look alike, and fixed where they can be
// so that the check is silent and the map still sound.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/map.h"
#include "model/map_import.h"
#include "nodes/build.h"
#include "resources/wad_file.h"
#include "tests/check_support.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

class GeometryChecksTest : public EditorTest {};

const std::set<std::string> kGeometryChecks = {
    "unclosed-sector",   "sector-reference", "degenerate-sector", "ceiling-below-floor", "crossing-lines",
    "overlapping-lines", "zero-length-line", "vertex-on-line",    "two-sided-flag",
};

// "CHECK OBJECT" of every finding of this part's checks, in the checker's order.
std::vector<std::string> GeometryFindings(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        if (kGeometryChecks.count(f.check)) out.push_back(f.check + " " + FindingObjectText(f));
    }
    return out;
}

Vertex* At(float x, float y) { return MakeVertex(x, y); }

// A linedef from a to b with the room's wall textures on both sides.
Linedef* AddLinedef(Vertex* a, Vertex* b, Sector* right, Sector* left, int32_t flags) {
    Linedef* l = new Linedef(*LinedefNumber(0));
    l->startVertex = a;
    l->endVertex = b;
    l->flags = flags;
    l->special = 0;
    l->tag = 0;
    l->right.sector = right;
    l->left = l->right;
    l->left.sector = left;
    l->next = nullptr;
    AppendLinedef(l);
    return l;
}

// A linedef inside the room with the room on both sides, as a divider that
// divides nothing: sound by itself.
Linedef* InnerLine(float x1, float y1, float x2, float y2) {
    Vertex* a = At(x1, y1);
    Vertex* b = At(x2, y2);
    return AddLinedef(a, b, SectorForNum(0), SectorForNum(0), 4);
}

Sector* NewSector() {
    Sector* s = new Sector(*SectorForNum(0));
    s->next = nullptr;
    AppendSector(s);
    return s;
}

// A second room, 192 to 320 by 64 to 192, over the room's east wall and
// not joined to it, as a level read from a file may have it.
void OverlappingRoom() {
    Sector* room = NewSector();
    Vertex* corners[4] = {At(192, 64), At(192, 192), At(320, 192), At(320, 64)};
    for (int i = 0; i < 4; ++i) AddLinedef(corners[i], corners[(i + 1) % 4], room, nullptr, 1);
}

struct GeometryCase {
    const char* name;
    std::function<void()> fault;  // done to the clean level
    // Every finding of the geometry checks, "CHECK OBJECT", in order.
    std::vector<std::string> found;
    // The check whose fixable findings are fixed, then silent; null when
    // the fault has no sound fix.
    const char* fixed;
    // What the geometry checks find once it is fixed.
    std::vector<std::string> after = {};
};

TEST_F(GeometryChecksTest, EachFaultIsFoundOnItsObjectAndItsFixSilencesIt) {
    const std::vector<GeometryCase> cases = {
        {"the room's top wall taken away",
         [] { RemoveLinedef(LinedefBetween(0, 256, 256, 256)); },
         // The wall facing the gap faces the outside now.
         {"unclosed-sector sector 0", "sector-reference linedef 2"},
         nullptr},
        {"a sector no side names", [] { NewSector(); }, {"degenerate-sector sector 1"}, "degenerate-sector"},
        {"a sector named only on both sides of one linedef",
         [] {
             Sector* lone = NewSector();
             Vertex* a = At(64, 64);
             AddLinedef(a, At(192, 64), lone, lone, 4);
         },
         // As the trick of a floor shown where it is not, a note.
         {"sector-reference linedef 4"},
         nullptr},
        {"a sector bounded by two linedefs on one line, there and back",
         [] {
             Sector* flat = NewSector();
             Vertex* a = At(64, 64);
             Vertex* b = At(192, 64);
             AddLinedef(a, b, flat, SectorForNum(0), 4);
             AddLinedef(b, a, flat, SectorForNum(0), 4);
         },
         {"degenerate-sector sector 1", "overlapping-lines linedef 5"},
         nullptr},
        {"a one-sided wall standing alone in the room",
         [] {
             Vertex* a = At(64, 128);
             AddLinedef(a, At(192, 128), SectorForNum(0), nullptr, 1);
         },
         // Its back faces the room; the room's boundary has two loose ends.
         {"unclosed-sector sector 0", "sector-reference linedef 4"},
         nullptr},
        {"a ceiling below the floor",
         [] { SectorForNum(0)->ceilingHeight = -8; },
         {"ceiling-below-floor sector 0"},
         nullptr},
        {"the shared wall of two rooms naming the first on both sides",
         [] {
             RunScript("sector 256 0 256 256 512 256 512 0");
             Linedef* wall = LinedefBetween(256, 0, 256, 256);
             (wall->right.sector == SectorForNum(1) ? wall->right : wall->left).sector = SectorForNum(0);
         },
         {"unclosed-sector sector 0", "unclosed-sector sector 1", "sector-reference linedef 2"},
         "sector-reference"},
        {"a room laid over the room's east wall without joining it",
         [] { OverlappingRoom(); },
         // The rooms' west walls face each other's void.
         {"sector-reference linedef 0", "sector-reference linedef 2", "sector-reference linedef 4",
          "sector-reference linedef 6", "crossing-lines linedef 5", "crossing-lines linedef 7"},
         nullptr},
        {"a divider ending 0.9 above another's middle, on it at whole numbers",
         [] {
             InnerLine(64, 128, 192, 128);
             InnerLine(128, 128.9f, 128, 192);
         },
         {"vertex-on-line vertex 6"},
         "vertex-on-line"},
        {"two linedefs lying over part of each other",
         [] {
             InnerLine(64, 128, 192, 128);
             InnerLine(128, 128, 224, 128);
         },
         {"overlapping-lines linedef 5"},
         nullptr},
        {"a long divider lying along a longer one, over several cells of the search",
         [] {
             InnerLine(8, 128, 248, 128);
             InnerLine(24, 128, 232, 128);
         },
         {"overlapping-lines linedef 5"},
         nullptr},
        {"a linedef on the same two vertices as another",
         [] {
             Linedef* l = InnerLine(64, 128, 192, 128);
             AddLinedef(l->endVertex, l->startVertex, SectorForNum(0), SectorForNum(0), 4);
         },
         {"overlapping-lines linedef 5"},
         nullptr},
        {"a wall cut in three where the middle piece has no length in the game",
         [] {
             Linedef* wall = LinedefBetween(0, 0, 0, 256);
             Vertex* a = At(0, 128.2f);
             Vertex* b = At(0, 128.7f);
             Vertex* end = wall->endVertex;
             wall->endVertex = a;
             AddLinedef(a, b, SectorForNum(0), nullptr, 1);
             AddLinedef(b, end, SectorForNum(0), nullptr, 1);
         },
         {"zero-length-line linedef 4"},
         "zero-length-line"},
        {"a divider that ends on the middle of a wall it does not split",
         [] { InnerLine(0, 128, 128, 128); },
         {"vertex-on-line vertex 4"},
         "vertex-on-line"},
        {"a divider that ends beside a wall, on it at whole numbers",
         [] { InnerLine(0.4f, 128, 128, 128); },
         {"vertex-on-line vertex 4"},
         "vertex-on-line"},
        {"a one-sided wall flagged two-sided",
         [] { LinedefNumber(0)->flags |= 4; },
         {"two-sided-flag linedef 0"},
         "two-sided-flag"},
        {"a wall whose room was taken from its left side, the flag left",
         [] {
             RunScript("sector 256 0 256 256 512 256 512 0");
             Linedef* wall = LinedefBetween(256, 0, 256, 256);
             wall->flags |= 4;
             // The second room's walls go, and the shared wall faces the void.
             for (Linedef* l = linedefs; l;) {
                 Linedef* next = l->next;
                 if (l != wall && (l->right.sector == SectorForNum(1) || l->left.sector == SectorForNum(1)))
                     RemoveLinedef(l);
                 l = next;
             }
             if (wall->left.sector == SectorForNum(1)) wall->left.sector = nullptr;
             RemoveSector(SectorForNum(1));
         },
         {"two-sided-flag linedef 2"},
         "two-sided-flag"},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Finding> findings = FindingsWithFault(c.fault);
        EXPECT_EQ(GeometryFindings(findings), c.found) << testing::PrintToString(FindingLines(findings));
        if (!c.fixed) {
            for (const Finding& f : findings)
                EXPECT_FALSE(f.fixable && kGeometryChecks.count(f.check)) << FindingLine(f);
            continue;
        }
        // A finding's fix mends its object whole: a second finding on the
        // same object then no longer applies.
        std::set<std::string> mended;
        for (const Finding& f : findings) {
            if (f.check != c.fixed) continue;
            const bool again = mended.count(FindingObjectText(f)) != 0;
            EXPECT_EQ(FixFinding(f), !again) << FindingLine(f);
            EXPECT_FALSE(FixFinding(f)) << FindingLine(f);
            mended.insert(FindingObjectText(f));
        }
        EXPECT_EQ(GeometryFindings(CheckMap({})), c.after);
        EXPECT_EQ(CheckMapInvariants(), "");
    }
}

TEST_F(GeometryChecksTest, SoundShapesThatLookLikeFaultsAreSilent) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a room beside the room, sharing a wall", [] { RunScript("sector 256 0 256 256 512 256 512 0"); }},
        {"a room sharing half a wall, the wall split where they meet",
         [] { RunScript("sector 256 128 256 384 512 384 512 128"); }},
        {"a pillar inside the room", [] { RunScript("sector 96 96 96 160 160 160 160 96"); }},
        {"two dividers meeting end to end on one line",
         [] {
             Linedef* l = InnerLine(64, 128, 128, 128);
             AddLinedef(l->endVertex, At(192, 128), SectorForNum(0), SectorForNum(0), 4);
         }},
        {"a trigger line across a wall, the room on both its sides",
         [] {
             InnerLine(128, 128, 384, 128);
             RunScript("sector 256 0 256 256 512 256 512 0");
         }},
        {"a trigger line across a pool, the pool's sector on both its sides",
         [] {
             RunScript("sector 96 96 96 160 160 160 160 96");
             Vertex* a = At(64, 128);
             AddLinedef(a, At(192, 128), SectorForNum(1), SectorForNum(1), 4);
         }},
        {"a two-sided divider without the flag, which the build sets", [] { InnerLine(64, 128, 192, 128)->flags = 0; }},
        {"dividers meeting at a corner",
         [] {
             Linedef* l = InnerLine(64, 128, 128, 128);
             AddLinedef(l->endVertex, At(128, 192), SectorForNum(0), SectorForNum(0), 4);
         }},
        {"a door waiting with its ceiling below its floor",
         [] {
             RunScript("sector 256 0 256 256 512 256 512 0");
             Linedef* wall = LinedefBetween(256, 0, 256, 256);
             wall->special = 1;
             wall->left.sector->ceilingHeight = wall->left.sector->floorHeight - 8;
         }},
        {"a lift waiting with its ceiling below its floor, moved by a tagged special",
         [] {
             SectorForNum(0)->tag = 7;
             SectorForNum(0)->ceilingHeight = -8;
             LinedefNumber(0)->special = 62;
             LinedefNumber(0)->tag = 7;
         }},
        {"a closed door: the ceiling at the floor",
         [] { SectorForNum(0)->ceilingHeight = SectorForNum(0)->floorHeight; }},
    };
    for (const auto& [name, shape] : cases) {
        SCOPED_TRACE(name);
        ResetMapState();
        DrawCleanLevel();
        shape();
        ASSERT_EQ(CheckMapInvariants(SideRule::kNone), "");
        EXPECT_EQ(GeometryFindings(CheckMap({})), std::vector<std::string>{});
    }
}

// A level that plays right in the game, with the tricks that look like
// faults: trigger lines with a pool's sector on both sides crossing its
// walls, bars whose sector lends them a sill inside another sector, and
// doors waiting with the ceiling below the floor. Worth a look at most.
TEST_F(GeometryChecksTest, FreedoomsTricksAreNotesAtMost) {
    WadFile iwad;
    std::string error;
    if (!ReadWad("/usr/share/games/doom/freedoom2.wad", iwad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    ASSERT_TRUE(ImportMap(iwad, "MAP20", error)) << error;
    Messages();
    std::vector<std::string> found;
    for (const Finding& f : CheckMap({})) {
        if (kGeometryChecks.count(f.check))
            found.push_back(std::string(SeverityName(f.severity)) + " " + f.check + " " + FindingObjectText(f));
    }
    EXPECT_EQ(found,
              (std::vector<std::string>{"note sector-reference linedef 285", "note ceiling-below-floor sector 78"}));
}

TEST_F(GeometryChecksTest, ALinedefWithoutLengthInThePwadIsAnErrorTheBuildRefusesUntilItIsFixed) {
    DrawCleanLevel();
    // The west wall's end moved to within a unit of its start, (0, 0) in
    // the PWAD too.
    Vertex* end = VertexAt(0, 256);
    end->x = 0.25f;
    end->y = 0.5f;
    const std::vector<Finding> findings = CheckMap({});
    ASSERT_EQ(ObjectsFoundBy(findings, "zero-length-line"), std::vector<std::string>{"linedef 0"});
    EXPECT_EQ(findings.front().severity, Severity::kError);
    std::string bytes;
    BuildStats stats{};
    EXPECT_FALSE(BuildPwad({}, bytes, stats));
    Messages();
    EXPECT_TRUE(FixFinding(findings.front()));
    EXPECT_EQ(ObjectsFoundBy(CheckMap({}), "zero-length-line"), std::vector<std::string>{});
    EXPECT_TRUE(BuildPwad({}, bytes, stats));
}

TEST_F(GeometryChecksTest, MessagesNameTheObjectsAndWhy) {
    DrawCleanLevel();
    LinedefNumber(3)->flags |= 4;
    SectorForNum(0)->ceilingHeight = -8;
    EXPECT_EQ(FindingLines(CheckMap({})),
              (std::vector<std::string>{
                  "warning\ttwo-sided-flag\tlinedef 3\tLINEDEF 3 は両面フラグがありますが、左側がありません "
                  "(ゲームは無いセクターを裏側に見ます)",
                  "note\tceiling-below-floor\tsector 0\tセクター 0 の天井の高さ -8 が床の高さ 0 より低くなっています",
              }));
}

}  // namespace
