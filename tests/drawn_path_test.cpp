// Drawing that meets the map: paths that cut sectors in two, close regions of
// void, cross linedefs, or are refused with the map left as it was.
#include "model/drawn_path.h"

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/resource.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/sector_drawing.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"
#include "view/map_input.h"

namespace {

class DrawnPathTest : public EditorTest {};

// Room A, 256 by 256 at the origin (light 160, tag 7), and what else a case
// needs; the default sector has light 200 and tag 0.
void RoomA(const char* more) {
    defaultSector.light = 200;
    RunScript("sector 0 0  0 256  256 256  256 0");
    sectors->light = 160;
    sectors->tag = 7;
    if (*more) RunScript(more);
    int light = 100;
    for (Sector* s = sectors->next; s; s = s->next) s->light = light += 4;  // inner rooms: 104, 108...
    NoteMapChanged();
    CommitMapChange();
}

// What a probe point must lie in: a sector as it was before the drawing (by
// its light), a new copy of one (same light, not the same record), a new
// default sector, or the void.
struct Probe {
    float x, y;
    const char* expected;  // "was LIGHT", "copy LIGHT", "default" or "void"
};

// Sectors keep their numbers through a drawing (a refused one puts the map
// back from its bytes); new ones come after the old.
std::string Describe(Sector* s, int sectorsBefore) {
    if (!s) return "void";
    const bool old = SectorNumForPtr(s) < sectorsBefore;
    if (!old && s->light == 200 && s->tag == 0) return "default";
    return (old ? "was " : "copy ") + std::to_string(s->light);
}

TEST_F(DrawnPathTest, PathsDivideWhatTheyCrossAndRefuseWhatDividesNothing) {
    struct Case {
        const char* what;
        const char* setup;  // after room A
        const char* drawing;
        bool laid;
        int sectorsAdded, linedefsAdded;
        std::vector<Probe> probes;
    };
    const char* const kRoomB = "sector 512 0  512 256  768 256  768 0";
    const char* const kIsland = "sector 96 96  96 160  160 160  160 96";
    const Case cases[] = {
        {"one line from wall to wall cuts the room; the smaller part is the copy",
         "",
         "press ctrl 64 0\nclick 64 0\nclick 64 256\nrelease ctrl",
         true,
         1,
         3,
         {{32, 128, "copy 160"}, {160, 128, "was 160"}}},
        {"a bent path from a corner to a wall",
         "",
         "press ctrl 0 0\nclick 0 0\nclick 128 64\nclick 256 128",
         true,
         1,
         3,
         {{200, 30, "copy 160"}, {50, 200, "was 160"}}},
        {"a path from a corner round the void to another corner closes a room",
         "",
         "press ctrl 256 0\nclick 256 0\nclick 384 0\nclick 384 256\nclick 256 256",
         true,
         1,
         3,
         {{320, 128, "default"}, {128, 128, "was 160"}, {450, 128, "void"}}},
        {"a loop starting and ending on one vertex",
         "",
         "press ctrl 256 0\nclick 256 0\nclick 384 128\nclick 384 0\nclick 256 0",
         true,
         1,
         3,
         {{340, 40, "default"}, {128, 128, "was 160"}, {270, 100, "void"}}},
        {"a point the grid puts on a wall is on it: the line ends there",
         "",
         "grid 64\npress ctrl 0 128\nclick 0 128\nclick 70 246\nrelease ctrl\ngrid 0",
         true,
         1,
         3,
         {{16, 200, "copy 160"}, {128, 64, "was 160"}}},
        {"a line through the void from one room to another divides nothing",
         kRoomB,
         "press ctrl 256 0\nclick 256 0\nclick 512 0",
         false,
         0,
         0,
         {{384, 128, "void"}}},
        {"the same line closes the gap under a room over both",
         "sector 512 0  512 256  768 256  768 0\n"
         "sector 0 384  768 384  768 256  0 256",
         "press ctrl 256 0\nclick 256 0\nclick 512 0",
         true,
         1,
         1,
         {{384, 128, "default"}, {384, 300, "was 108"}, {128, 128, "was 160"}, {384, -10, "void"}}},
        {"a line from the wall to an island divides nothing",
         kIsland,
         "press ctrl 0 128\nclick 0 128\nclick 96 96",
         false,
         0,
         0,
         {{48, 128, "was 160"}}},
        {"a line over an island cuts the room and the island",
         kIsland,
         "press ctrl 112 0\nclick 112 0\nclick 112 256",
         true,
         2,
         3 + 2 + 2,
         {{32, 128, "copy 160"}, {224, 128, "was 160"}, {104, 128, "copy 104"}, {150, 128, "was 104"}}},
        {"an island in the part cut off faces the new sector",
         "sector 16 96  16 160  64 160  64 96",
         "press ctrl 96 0\nclick 96 0\nclick 96 256",
         true,
         1,
         3,
         {{8, 128, "copy 160"}, {40, 128, "was 104"}, {80, 128, "copy 160"}, {200, 128, "was 160"}}},
        {"rings of walls with the room on both sides: the part cut off takes only the outermost's outside",
         "sector 8 64  8 192  88 192  88 64\nsector 32 112  32 144  64 144  64 112\n"
         "click 150 230\npress shift 20 90\nclick 20 90\nclick 48 128\nrelease shift\ncommand join",
         "press ctrl 96 0\nclick 96 0\nclick 96 256\nrelease ctrl",
         true,
         1,
         3,
         {{4, 128, "copy 160"}, {20, 90, "was 160"}, {48, 128, "was 160"}, {200, 128, "was 160"}}},
        {"a room drawn against part of a wall shares that part, laid over nothing",
         "",
         "sector 256 64  256 192  384 192  384 64",
         true,
         1,
         3 + 2,
         {{320, 128, "default"}, {128, 128, "was 160"}}},
        {"a room whose wall runs along the room's wall and past its corner",
         "",
         "sector 256 128  256 384  384 384  384 128",
         true,
         1,
         4 + 1,
         {{320, 200, "default"}, {320, 300, "default"}, {128, 128, "was 160"}, {200, 300, "void"}}},
        {"a room drawn across a wall is a new room on each side of it",
         "",
         "sector 192 64  192 192  320 192  320 64",
         true,
         2,
         6 + 2,
         {{224, 128, "default"}, {288, 128, "default"}, {128, 128, "was 160"}, {330, 128, "void"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMapState();
        RoomA(c.setup);
        const std::string before = EncodeMapFile();
        const std::size_t steps = MapHistorySize().undoSteps;
        const int sectorsBefore = numsectors, linedefsBefore = numlinedefs;
        mapModified = false;  // as after a save
        RunScript(c.drawing);
        const std::vector<std::string> messages = Messages();
        EXPECT_EQ(messages.empty(), c.laid) << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(numsectors - sectorsBefore, c.sectorsAdded);
        EXPECT_EQ(numlinedefs - linedefsBefore, c.linedefsAdded);
        EXPECT_EQ(CheckMapInvariants(), "");
        EXPECT_EQ(SidesThatFaceAway(), "");
        EXPECT_EQ(DescribeCrossingLinedefs(), "");
        for (const Probe& p : c.probes) {
            const DrawPoint at = {p.x, p.y, kDrawFree, nullptr};
            EXPECT_EQ(Describe(FindSectorAt(at), sectorsBefore), p.expected) << "at " << p.x << " " << p.y;
        }
        if (!c.laid) {
            EXPECT_EQ(EncodeMapFile(), before);
            EXPECT_FALSE(mapModified);
            // The drawing goes on from where it was, its last point taken back.
            EXPECT_EQ(mapMode, MapMode::kDrawSector);
            RunScript("key escape");
            continue;
        }
        EXPECT_NE(mapMode, MapMode::kDrawSector);
        RunScript("release ctrl");
        EXPECT_EQ(MapHistorySize().undoSteps, steps + 1);
        ASSERT_TRUE(RunCommand(IDM_UNDO));
        EXPECT_EQ(EncodeMapFile(), before);
    }
}

TEST_F(DrawnPathTest, ARefusedPathKeepsItsPointsOnWhatTheyWereSnappedTo) {
    RoomA("sector 512 0  512 256  768 256  768 0");
    RunScript("press ctrl 256 128\nclick 256 128\nclick 512 128");
    EXPECT_FALSE(Messages().empty());
    ASSERT_EQ(numDrawPoints, 1);
    EXPECT_EQ(drawPoints[0].kind, kDrawOnLinedef);
    EXPECT_EQ(drawPoints[0].object, LinedefBetween(256, 256, 256, 0));
    // Going on from there, the path can still close a room on A's wall.
    RunScript("click 384 128\nclick 384 192\nclick 256 192");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(numsectors, 3);
    EXPECT_EQ(SidesThatFaceAway(), "");
    EXPECT_EQ(CheckMapInvariants(), "");
}

}  // namespace
