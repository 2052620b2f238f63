// The vanilla limits: levels made to reach each limit give nothing, one step
// past it gives the finding; the numbers of a build are checked against
// limits brought down to a small level's.
#include "checks/limit_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "model/map.h"
#include "nodes/bsp_output.h"
#include "nodes/build.h"
#include "resources/wad_file.h"
#include "tests/check_support.h"
#include "tests/test_support.h"

namespace {

class LimitChecksTest : public EditorTest {};

constexpr int32_t kImpassable = 1, kTwoSided = 4;

Vertex* AddVertex(float x, float y) {
    Vertex* v = new Vertex{x, y, {}, nullptr};
    AppendVertex(v);
    return v;
}

Linedef* AddLine(Vertex* a, Vertex* b, Sector* right, Sector* left = nullptr) {
    Linedef* l = new Linedef{};
    l->startVertex = a;
    l->endVertex = b;
    l->flags = left ? kTwoSided : kImpassable;
    l->right.sector = right;
    l->left.sector = left;
    AppendLinedef(l);
    return l;
}

Sector* AddSector(int32_t floor, int32_t tag = 0) {
    Sector* s = new Sector(defaultSector);
    s->floorHeight = floor;
    s->ceilingHeight = floor + 128;
    s->tag = tag;
    s->next = nullptr;
    AppendSector(s);
    return s;
}

// A room of its own, clockwise, its walls facing in.
Sector* AddRoom(float x0, float y0, float x1, float y1, int32_t tag = 0) {
    Sector* s = AddSector(0, tag);
    Vertex* a = AddVertex(x0, y0);
    Vertex* b = AddVertex(x0, y1);
    Vertex* c = AddVertex(x1, y1);
    Vertex* d = AddVertex(x1, y0);
    AddLine(a, b, s);
    AddLine(b, c, s);
    AddLine(c, d, s);
    AddLine(d, a, s);
    return s;
}

void AddPlayer(float x, float y) { AppendThing(new Thing{x, y, 0, 1, 7, 0, nullptr}); }

// A long room of floor 0 and tag 1 (sector 0) whose north wall opens on
// `floors.size()` alcoves, alcove i of floor floors[i], each behind its own
// two-sided linedef, in linedef order west to east; its west wall (linedef
// 0) raises the room to the next higher floor.
void DrawComb(const std::vector<int32_t>& floors) {
    const float width = 32.0f * static_cast<float>(floors.size()) + 32;
    Sector* room = AddSector(0, 1);
    Vertex* sw = AddVertex(0, 0);
    Vertex* nw = AddVertex(0, 256);
    Linedef* west = AddLine(sw, nw, room);
    west->special = 18;
    west->tag = 1;
    Vertex* at = nw;
    for (std::size_t i = 0; i < floors.size(); ++i) {
        const float x = 32.0f * static_cast<float>(i);
        Sector* alcove = AddSector(floors[i]);
        Vertex* a = AddVertex(x + 8, 256);
        Vertex* b = AddVertex(x + 24, 256);
        Vertex* an = AddVertex(x + 8, 320);
        Vertex* bn = AddVertex(x + 24, 320);
        AddLine(at, a, room);
        AddLine(a, b, room, alcove);
        AddLine(a, an, alcove);
        AddLine(an, bn, alcove);
        AddLine(bn, b, alcove);
        at = b;
    }
    Vertex* ne = AddVertex(width, 256);
    Vertex* se = AddVertex(width, 0);
    AddLine(at, ne, room);
    AddLine(ne, se, room);
    AddLine(se, sw, room);
    AddPlayer(16, 128);
}

std::vector<int32_t> Floors(int count, int32_t first, int32_t step) {
    std::vector<int32_t> floors;
    for (int i = 0; i < count; ++i) floors.push_back(first + step * i);
    return floors;
}

// Rooms of 32 by 32 in a row from x, each of the given tag.
void AddSmallRooms(int count, int32_t tag, float x = 512) {
    for (int i = 0; i < count; ++i, x += 64) AddRoom(x, 0, x + 32, 32, tag);
}

// The findings of the limit checks, as "SEVERITY CHECK OBJECT".
std::vector<std::string> LimitFindings(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        if (f.check.rfind("limit-", 0) == 0 || f.check == "map-too-big")
            out.push_back(std::string(SeverityName(f.severity)) + " " + f.check + " " + FindingObjectText(f));
    }
    return out;
}

struct LimitCase {
    const char* name;
    std::function<void()> level;  // drawn from an empty map
    std::vector<std::string> found;
};

TEST_F(LimitChecksTest, EachLimitIsReachedSilentlyAndPassedWithAFinding) {
    const std::vector<LimitCase> cases = {
        {"20 higher floors around a raised floor", [] { DrawComb(Floors(20, 64, 8)); }, {}},
        {"21 higher floors: the last lands past the game's list",
         [] { DrawComb(Floors(21, 64, 8)); },
         {"warning limit-higher-floors sector 0"}},
        {"23 rising floors: the 22nd moves the compared height, the 23rd is above it and crashes",
         [] { DrawComb(Floors(23, 64, 8)); },
         {"error limit-higher-floors sector 0"}},
        {"23 equal floors: after the 22nd none is above the compared height",
         [] { DrawComb(Floors(23, 64, 0)); },
         {"warning limit-higher-floors sector 0"}},
        {"23 falling floors: after the 22nd none is above the compared height",
         [] { DrawComb(Floors(23, 300, -8)); },
         {"warning limit-higher-floors sector 0"}},
        {"30 lower floors and one higher",
         [] {
             std::vector<int32_t> floors(30, -64);
             floors.push_back(64);
             DrawComb(floors);
         },
         {}},
        {"30 higher floors but nothing raises the room",
         [] {
             DrawComb(Floors(30, 64, 8));
             LinedefNumber(0)->special = 0;
         },
         {}},
        {"64 scrolling walls",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddSmallRooms(16, 0);
             for (int i = 0; i < 64; ++i) LinedefNumber(i + 4)->special = 48;
         },
         {}},
        {"65 scrolling walls: the 65th is found",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddSmallRooms(17, 0);
             for (int i = 0; i < 65; ++i) LinedefNumber(i + 3)->special = 48;
         },
         {"error limit-scrollers linedef 67"}},
        {"a lift switch moving 30 sectors at once",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddSmallRooms(30, 5);
             LinedefNumber(0)->special = 62;
             LinedefNumber(0)->tag = 5;
         },
         {}},
        {"a lift switch moving 31 sectors at once",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddSmallRooms(31, 5);
             LinedefNumber(1)->special = 62;
             LinedefNumber(1)->tag = 5;
         },
         {"error limit-plats linedef 1"}},
        {"perpetual lifts of two tags, 32 sectors in all",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddSmallRooms(16, 5);
             AddSmallRooms(16, 6, 2048);
             LinedefNumber(0)->special = 87;
             LinedefNumber(0)->tag = 5;
             LinedefNumber(1)->special = 53;
             LinedefNumber(1)->tag = 6;
         },
         {"warning limit-plats map"}},
        {"rooms 15000 units apart: the blockmap's last lists lie past 32767 words",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddRoom(15000, 15000, 15256, 15256);
         },
         {"error limit-blockmap map"}},
        {"rooms 20000 units apart: the blockmap outgrows what the lump's offsets reach",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddRoom(20000, 20000, 20256, 20256);
         },
         {"error limit-blockmap map"}},
        {"rooms 8000 units apart",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddRoom(8000, 8000, 8256, 8256);
         },
         {}},
        {"a corridor of rooms 32264 units across from the blockmap's origin",
         [] {
             AddRoom(-16000, 0, -15744, 256);
             AddPlayer(-15900, 128);
             AddRoom(16000, 0, 16256, 256);
         },
         {}},
        {"a corridor of rooms 34264 units across",
         [] {
             AddRoom(-17000, 0, -16744, 256);
             AddPlayer(-16900, 128);
             AddRoom(17000, 0, 17256, 256);
         },
         {"warning map-too-big map"}},
        {"a column of rooms 34264 units tall",
         [] {
             AddRoom(0, -17000, 256, -16744);
             AddPlayer(128, -16900);
             AddRoom(0, 17000, 256, 17256);
         },
         {"warning map-too-big map"}},
        {"a room past the PWAD's 16-bit coordinates",
         [] {
             AddRoom(0, 0, 256, 256);
             AddPlayer(128, 128);
             AddRoom(32600, 0, 32800, 256);
         },
         {"error map-too-big map"}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMapState();
        c.level();
        EXPECT_EQ(LimitFindings(CheckMap({})), c.found);
        EXPECT_EQ(Messages(), std::vector<std::string>{});  // the build in memory shows nothing
    }
}

TEST_F(LimitChecksTest, NothingIsBuiltWhenTheLimitsAreLeftOut) {
    AddRoom(0, 0, 256, 256);
    AddPlayer(128, 128);
    AddRoom(15000, 15000, 15256, 15256);
    CheckOptions options;
    options.limits = false;
    EXPECT_EQ(LimitFindings(CheckMap(options)), std::vector<std::string>{});
}

TEST_F(LimitChecksTest, TheViewKeepsShowingTheUsersLastBuild) {
    RunScript(
        "grid 0\n"
        "sector 0 0 0 256 128 256 128 128 256 128 256 0\n"
        "thing 0 64 64");
    std::string bytes;
    BuildStats stats{};
    BuildOptions options;
    options.computePvs = true;
    ASSERT_TRUE(BuildPwad(options, bytes, stats));
    const auto shown = [] {
        std::vector<float> numbers;
        for (const auto& polygon : subsectorPolygons) {
            numbers.push_back(-1);  // where a polygon starts
            for (const PolygonPoint& p : polygon) numbers.insert(numbers.end(), {p.x, p.y});
        }
        for (const InvisibleLine& l : invisibleLines) numbers.insert(numbers.end(), {l.x1, l.y1, l.x2, l.y2});
        return numbers;
    };
    const std::vector<float> before = shown();
    ASSERT_FALSE(invisibleLines.empty());
    // A second L-shaped room, apart: a build now has other partitions.
    RunScript("sector 512 0 512 256 640 256 640 128 768 128 768 0");
    CheckMap({});
    EXPECT_EQ(shown(), before);
    ASSERT_TRUE(BuildPwad(options, bytes, stats));
    EXPECT_NE(shown(), before);  // so the check above can tell
}

struct BuiltCase {
    const char* name;
    std::function<void(GameLimits&, const BuildStats&)> limits;
    std::vector<std::string> found;
};

TEST_F(LimitChecksTest, TheBuildsNumbersAreReadAsTheGameReadsThem) {
    // An L-shaped room and a room beside it: several subsectors and nodes.
    RunScript(
        "grid 0\n"
        "sector 0 0 0 256 128 256 128 128 256 128 256 0\n"
        "sector 256 0 512 0 512 128 256 128\n"
        "thing 0 64 64");
    std::string bytes;
    BuildStats stats{};
    ASSERT_TRUE(BuildPwad({}, bytes, stats));
    ASSERT_GT(stats.nodes, 1);
    // The subsector that starts furthest into SEGS, and how many segs it has.
    WadFile wad;
    std::string error;
    ASSERT_TRUE(ParseWad(bytes, wad, error)) << error;
    const std::string subsectors = LumpBytes(wad, FindLump(wad, "SSECTORS"));
    int32_t lastFirstSeg = 0, itsSegs = 0;
    for (std::size_t at = 0; at + 4 <= subsectors.size(); at += 4) {
        if (ReadU16(subsectors, at + 2) >= lastFirstSeg) {
            lastFirstSeg = ReadU16(subsectors, at + 2);
            itsSegs = ReadU16(subsectors, at);
        }
    }
    ASSERT_GT(itsSegs, 1);  // its seg count is no stand-in for where it starts
    ASSERT_NE(itsSegs, lastFirstSeg);
    const std::vector<BuiltCase> cases = {
        {"every number at its limit",
         [&](GameLimits& g, const BuildStats& s) {
             g.lastSegIndex = lastFirstSeg;
             g.lastVertexIndex = s.vertexes - 1;
             g.lastLinedefIndex = numlinedefs - 1;
             g.maxSubsectors = s.subsectors;
             g.maxNodes = s.nodes;
             g.lastSidedefIndex = s.sidedefs - 1;
         },
         {}},
        {"a subsector's first seg past the last index",
         [&](GameLimits& g, const BuildStats&) { g.lastSegIndex = lastFirstSeg - 1; },
         {"error limit-segs map"}},
        {"a seg's vertex past the last index",
         [](GameLimits& g, const BuildStats& s) { g.lastVertexIndex = s.vertexes - 2; },
         {"error limit-segs map"}},
        {"a seg's linedef past the last index",
         [](GameLimits& g, const BuildStats&) { g.lastLinedefIndex = numlinedefs - 2; },
         {"error limit-segs map"}},
        {"one subsector too many",
         [](GameLimits& g, const BuildStats& s) { g.maxSubsectors = s.subsectors - 1; },
         {"error limit-subsectors map"}},
        {"one node too many",
         [](GameLimits& g, const BuildStats& s) { g.maxNodes = s.nodes - 1; },
         {"error limit-nodes map"}},
        {"a sidedef past the last index",
         [](GameLimits& g, const BuildStats& s) { g.lastSidedefIndex = s.sidedefs - 2; },
         {"error limit-sidedefs map"}},
    };
    for (const BuiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameLimits limits;
        c.limits(limits, stats);
        const CheckOptions options;
        CheckContext context(options);
        CheckLimits(context, limits);
        EXPECT_EQ(LimitFindings(context.findings), c.found);
    }
}

}  // namespace
