// Copy, cut, paste and duplicate: the clipboard bytes keep every property,
// a paste lands near the mouse on the grid, refuses to cross or touch what
// is there, and damaged or foreign bytes are refused without harm.
#include "model/clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/resource.h"
#include "base/names.h"
#include "model/editing.h"
#include "model/geometry.h"
#include "model/map.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/map_import.h"
#include "model/sector_drawing.h"
#include "model/selection.h"
#include "model/transform.h"
#include "platform/clipboard.h"
#include "resources/wad_file.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"
#include "tools/map_dump.h"
#include "view/map_input.h"

namespace {

using ClipboardTest = EditorTest;

// A map point as script lines write it.
std::string Point(float x, float y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

// Draws the rectangle with corners (x0, y0) and (x1, y1) in map units as a room.
void Room(float x0, float y0, float x1, float y1) {
    RunScript("sector " + Point(x0, y0) + "  " + Point(x0, y1) + "  " + Point(x1, y1) + "  " + Point(x1, y0));
}

std::string Clipboard() {
    std::string bytes;
    EXPECT_TRUE(PlatformTakeClipboard(bytes));
    return bytes;
}

// Gives every field of every record a value of its own, so that a field
// lost or swapped shows.
void MarkEveryField() {
    int32_t n = 1;
    for (Sector* s = sectors; s; s = s->next, ++n) {
        s->floorHeight = -8 * n;
        s->ceilingHeight = 100 + 8 * n;
        SetName(s->floorFlat, ("FL" + std::to_string(n)).c_str());
        SetName(s->ceilingFlat, ("CE" + std::to_string(n)).c_str());
        s->light = 100 + n;
        s->special = n;
        s->tag = 10 + n;
    }
    for (Linedef* l = linedefs; l; l = l->next, ++n) {
        l->flags = n;
        l->special = 20 + n;
        l->tag = 30 + n;
        for (Sidedef* side : {&l->right, &l->left}) {
            side->xOffset = n;
            side->yOffset = -n;
            SetName(side->upper, ("UP" + std::to_string(n)).c_str());
            SetName(side->lower, ("LO" + std::to_string(n)).c_str());
            SetName(side->middle, ("MI" + std::to_string(n)).c_str());
            ++n;
        }
    }
    for (Thing* t = things; t; t = t->next, ++n) {
        t->angle = 45 * n;
        t->flags = n & 31;
    }
}

// Two rooms sharing a wall, a thing in each and one outside.
void TwoRoomsWithThings() {
    Room(0, 0, 128, 128);
    Room(128, 32, 256, 96);
    RunScript("thing 0 " + Point(64, 64) + "\nthing 5 " + Point(192, 64) + "\nthing 9 " + Point(-40, 200));
    MarkEveryField();
}

void MouseAt(float x, float y) {
    lastMouseX = x;
    lastMouseY = y;
}

TEST_F(ClipboardTest, CopyAndPasteIntoAClearedMapKeepsEveryProperty) {
    TwoRoomsWithThings();
    const std::string before = DumpMap();
    SelectAll();
    const std::string bytes = EncodeMapFile();
    const bool couldUndo = CanUndoMapChange();
    ASSERT_TRUE(RunCommand(IDM_COPY));
    // A copy changes nothing in the map.
    EXPECT_EQ(EncodeMapFile(), bytes);
    EXPECT_EQ(CanUndoMapChange(), couldUndo);
    ClearMap();
    ASSERT_EQ(numvertices, 0);
    // The copy's box runs from (-40, 0) to (256, 200): its centre at the
    // mouse leaves every coordinate where it was.
    MouseAt(108, 100);
    ASSERT_TRUE(RunCommand(IDM_PASTE));
    EXPECT_EQ(DumpMap(), before);
    EXPECT_EQ(CheckMapInvariants(), "");
    EXPECT_TRUE(Messages().empty());
    // What was pasted is selected, every record of it.
    EXPECT_EQ(selection.Count(kObjectVertex), numvertices);
    EXPECT_EQ(selection.Count(kObjectLinedef), numlinedefs);
    EXPECT_EQ(selection.Count(kObjectSector), numsectors);
    EXPECT_EQ(selection.Count(kObjectThing), numthings);
}

TEST_F(ClipboardTest, APasteBesideTheOriginalCopiesItsPartFieldByField) {
    TwoRoomsWithThings();
    // The second room alone: its wall shared with the first comes along with
    // both its sides, so the first room's sector is copied too.
    Sector* second = sectors->next;
    selection.Set({kObjectSector, second});
    selectionMovesThings = true;
    RunScript("command copy");
    ClipboardObjects copied;
    std::string error;
    ASSERT_TRUE(DecodeClipboard(Clipboard(), copied, error)) << error;
    EXPECT_EQ(copied.vertices.size(), 4u);
    EXPECT_EQ(copied.linedefs.size(), 4u);
    EXPECT_EQ(copied.sectors.size(), 2u);
    ASSERT_EQ(copied.things.size(), 1u);  // the one standing in the room
    EXPECT_EQ(copied.things[0].type, things->next->type);

    const int32_t vertexCount = numvertices, linedefCount = numlinedefs;
    MouseAt(1000, 1000);
    RunScript("command paste");
    EXPECT_EQ(numvertices, vertexCount + 4);
    EXPECT_EQ(numlinedefs, linedefCount + 4);
    // The wall it shared with the first room faces the void where it lands:
    // the first room's sector, copied with it, is not made.
    EXPECT_EQ(numsectors, 3);
    EXPECT_EQ(CheckMapInvariants(), "");
    for (const Vertex* v : selection.Vertices()) EXPECT_GE(v->x, 800) << "the paste is apart from the rooms";
    for (const Linedef* l : selection.Linedefs()) EXPECT_EQ(l->left.sector, nullptr);

    // A copy of what was pasted is the copy, moved, with the shared wall
    // now one-sided: no back side, solid, a middle texture as drawing gives.
    RunScript("command copy");
    ClipboardObjects pasted;
    ASSERT_TRUE(DecodeClipboard(Clipboard(), pasted, error)) << error;
    float cx = 0, cy = 0, dx = 0, dy = 0;
    ClipboardCentre(copied, cx, cy);
    PasteOffset(cx, cy, 1000, 1000, dx, dy);
    for (auto& v : copied.vertices) v = {v.x + dx, v.y + dy};
    for (Thing& t : copied.things) t.x += dx, t.y += dy;
    copied.sectors.erase(copied.sectors.begin());
    for (ClipboardLinedef& l : copied.linedefs) {
        if (l.leftSector >= 0 && l.rightSector == 0) {
            // The shared wall, the first room on its right: turned round, so
            // that the second room's side is its only one.
            std::swap(l.start, l.end);
            std::swap(l.right, l.left);
        }
        l.rightSector = 0;
        if (l.leftSector < 0) continue;
        l.leftSector = -1;
        l.flags = (l.flags | 1) & ~4;
        std::memcpy(l.right.middle, defaultMiddle, 8);
        SetNoTexture(l.right.upper);
        SetNoTexture(l.right.lower);
    }
    EXPECT_EQ(EncodeClipboardObjects(pasted), EncodeClipboardObjects(copied));
}

// What a paste's open sides face is what lies where they land, never what
// was copied: a side whose sector was copied in part (only some of its
// walls) takes the void or the existing sector there, and that part sector
// is not made. A paste that cannot follow the rule is refused, nothing
// changed.
TEST_F(ClipboardTest, APasteGivesItsOpenSidesWhatLiesWhereItLands) {
    const char* const kRoomWithInner =
        "sector 0 0  0 256  256 256  256 0\nkey escape\nsector 96 96  96 160  160 160  160 96\nkey escape\n";
    const char* const kBigRoom = "sector 1000 1000  1000 1512  1512 1512  1512 1000\nkey escape\n";
    const char* const kTwoRooms =
        "sector 0 0  0 128  128 128  128 0\nkey escape\nsector 128 0  128 128  256 128  256 0\nkey escape\n";
    // Three walls of the big room selected, left, top and right: an open
    // part of its sector.
    const char* const kThreeWalls =
        "click 1000 1256\npress shift 1256 1512\nclick 1256 1512\nrelease shift\npress shift 1512 1256\n"
        "click 1512 1256\nrelease shift\n";
    const struct {
        const char* what;
        std::string fixture;  // with its last lines the copy and the paste
        const char* message;  // the refusal, or empty
        int sectors, twoSided;
    } cases[] = {
        {"an inner room cut and pasted into the void faces the void",
         std::string(kRoomWithInner) + "click 128 128\nkey ctrl+x\nmove 700 700\nkey ctrl+v", "", 2, 0},
        {"an inner room copied into another room has that room outside it",
         std::string(kRoomWithInner) + kBigRoom + "click 128 128\nkey ctrl+c\nmove 1256 1256\nkey ctrl+v", "", 4, 8},
        {"an inner room duplicated beside its room faces the void",
         std::string(kRoomWithInner) + "click 128 128\nmove 500 128\nkey ctrl+d", "", 3, 4},
        {"a wall between two rooms copied alone into a room has that room on both sides",
         std::string(kTwoRooms) + kBigRoom + "click 128 64\nkey ctrl+c\nmove 1256 1256\nkey ctrl+v", "", 3, 2},
        {"a wall between two rooms copied alone into the void faces no sector: refused",
         std::string(kTwoRooms) + "click 128 64\nkey ctrl+c\nmove 600 64\nkey ctrl+v",
         "貼り付ける LINEDEF の両側にセクターがなくなるので、貼り付けは出来ません", 2, 1},
        {"three walls of a room pasted round a room in the void face no sector: refused",
         std::string("sector 0 0  0 256  256 256  256 0\nkey escape\n") + kBigRoom + kThreeWalls +
             "key ctrl+c\nmove 128 128\nkey ctrl+v",
         "貼り付ける LINEDEF の両側にセクターがなくなるので、貼り付けは出来ません", 2, 0},
        {"three walls of a room pasted round a room inside another have that one on both sides",
         std::string("sector -512 -512  -512 768  768 768  768 -512\nkey escape\nsector 0 0  0 256  256 256  256 "
                     "0\nkey escape\n") +
             kBigRoom + kThreeWalls + "key ctrl+c\nmove 128 128\nkey ctrl+v",
         "", 3, 7},
    };
    for (const auto& c : cases) {
        ResetMapState();
        const std::size_t cut = c.fixture.rfind("\nmove");
        RunScript(c.fixture.substr(0, cut));
        ASSERT_TRUE(Messages().empty()) << c.what;
        CommitMapChange();
        const std::string before = EncodeMapFile();
        RunScript(c.fixture.substr(cut + 1));
        EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(CheckMapInvariants(), "") << c.what;
        EXPECT_EQ(DescribeCrossingLinedefs(), "") << c.what;
        EXPECT_EQ(numsectors, c.sectors) << c.what;
        EXPECT_EQ(CountSectorsWithoutLinedefs(), 0) << c.what;
        int twoSided = 0;
        for (const Linedef* l = linedefs; l; l = l->next) twoSided += l->left.sector ? 1 : 0;
        EXPECT_EQ(twoSided, c.twoSided) << c.what;
        if (*c.message) {
            EXPECT_EQ(EncodeMapFile(), before) << c.what;
            continue;
        }
        // What was pasted is passable where it has two sides, solid where one.
        for (const Linedef* l : selection.Linedefs()) EXPECT_EQ(l->flags & 5, l->left.sector ? 4 : 1) << c.what;
        const std::string after = EncodeMapFile();
        ASSERT_TRUE(UndoMapChange()) << c.what;
        EXPECT_EQ(EncodeMapFile(), before) << c.what;
        ASSERT_TRUE(RedoMapChange()) << c.what;
        EXPECT_EQ(EncodeMapFile(), after) << c.what;
    }
}

TEST_F(ClipboardTest, ThingsInACopiedSectorGoWithItWhenThingsFollowSectors) {
    for (const bool follow : {false, true}) {
        ResetMapState();
        TwoRoomsWithThings();
        selection.Set({kObjectSector, sectors});
        selection.Add({kObjectThing, things->next->next});  // outside, selected itself
        selectionMovesThings = follow;
        RunScript("command copy");
        ClipboardObjects copy;
        std::string error;
        ASSERT_TRUE(DecodeClipboard(Clipboard(), copy, error)) << error;
        std::vector<int32_t> types;
        for (const Thing& t : copy.things) types.push_back(t.type);
        const std::vector<int32_t> expected = follow ? std::vector<int32_t>{things->type, things->next->next->type}
                                                     : std::vector<int32_t>{things->next->next->type};
        EXPECT_EQ(types, expected) << "follow " << follow;
    }
}

TEST_F(ClipboardTest, APasteLandsNearTheMouseAndKeepsGridVerticesOnTheGrid) {
    // Corners on the 16 grid, two of them on the 64 grid, a thing off every grid.
    Room(0, 16, 128, 64);
    RunScript("thing 0 " + Point(50, 40));
    things->x = 50.5f;
    SelectAll();
    RunScript("command copy");
    const std::string start = EncodeMapFile();
    const struct {
        int32_t grid;
        float x, y;
    } cases[] = {
        {0, 5000, 5000},        {0, 4000.4f, -3000.6f}, {8, 5003, 4999},        {8, -2000.5f, 6001.2f},
        {32, 5015.9f, 5016.1f}, {32, -4100, -4100},     {64, 3000.2f, 2968.9f}, {64, 4444, -4444},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(RestoreMapBytes(start));
        selection.Clear();
        gridSize = c.grid;
        MouseAt(c.x, c.y);
        ASSERT_TRUE(RunCommand(IDM_PASTE)) << c.grid << " " << c.x << " " << c.y;
        ASSERT_TRUE(Messages().empty());
        float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
        const auto take = [&](float x, float y) {
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        };
        for (const Vertex* v : selection.Vertices()) take(v->x, v->y);
        for (const Thing* t : selection.Things()) take(t->x, t->y);
        const float step = c.grid ? static_cast<float>(c.grid) : 1.0f;
        EXPECT_LE(std::hypot((left + right) / 2 - c.x, (bottom + top) / 2 - c.y), step)
            << "grid " << c.grid << " at " << c.x << " " << c.y;
        // Vertices on the 8 grid before stay on it; with no grid, whole units stay whole.
        const float keep = c.grid ? static_cast<float>(c.grid) : 1.0f;
        const Vertex* original = vertices;
        int onGrid = 0;
        for (const Vertex* v : selection.Vertices()) {
            if (std::fmod(original->x, keep) == 0 && std::fmod(original->y, keep) == 0) {
                ++onGrid;
                EXPECT_TRUE(std::fmod(v->x, keep) == 0 && std::fmod(v->y, keep) == 0) << v->x << " " << v->y;
            }
            original = original->next;
        }
        EXPECT_GE(onGrid, 2);
        EXPECT_EQ(CheckMapInvariants(), "");
    }
}

TEST_F(ClipboardTest, APasteThatWouldCrossOrOverlapIsRefusedAndChangesNothing) {
    Room(0, 0, 128, 128);
    Room(512, 0, 576, 64);  // the 64 square copied
    MakeVertex(300, 32);    // a vertex on no linedef
    selection.Set({kObjectSector, sectors->next});
    RunScript("command copy");
    const struct {
        float x, y;  // where the copy's centre goes
        const char* why;
    } cases[] = {
        {544, 32, "貼り付けるとセクターが既存のセクターに重なるので、貼り付けは出来ません"},
        {128, 128, "貼り付ける LINEDEF が既存の LINEDEF と交差するので、貼り付けは出来ません"},
        {32740, 0, "マップの範囲 (±32767) を超えるので、貼り付けは出来ません"},
        {0, -32750, "マップの範囲 (±32767) を超えるので、貼り付けは出来ません"},
    };
    for (const auto& c : cases) {
        SaveMapFile();
        const std::string saved = ReadFileBytes(scratch / "untitled.kdm");
        selection.Set({kObjectSector, sectors->next});
        const bool couldUndo = CanUndoMapChange();
        MouseAt(c.x, c.y);
        RunCommand(IDM_PASTE);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.why}) << c.x << " " << c.y;
        EXPECT_EQ(EncodeMapFile(), saved);
        EXPECT_FALSE(mapModified);
        EXPECT_EQ(CanUndoMapChange(), couldUndo);
        EXPECT_EQ(selection.Count(), 1);
    }
    // Beside everything, it goes in.
    MouseAt(800, 800);
    EXPECT_TRUE(RunCommand(IDM_PASTE));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(numsectors, 3);
    // The 128 square room pasted round the 64 square one, crossing nothing.
    selection.Set({kObjectSector, sectors});
    RunScript("command copy");
    const std::string before = EncodeMapFile();
    MouseAt(544, 32);
    RunCommand(IDM_PASTE);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"貼り付けるとセクターが既存のセクターに重なるので、貼り付けは出来ません"});
    EXPECT_EQ(EncodeMapFile(), before);
}

TEST_F(ClipboardTest, ACopyWithTwoLinedefsOverEachOtherIsRefusedWhole) {
    // A wall doubled, once each way, as some levels' lumps hold them, and a
    // third wall; with the thing the copy's centre puts one end in a room.
    // Joined to the map the pair would merge and vanish with its far
    // vertex, so nothing is pasted.
    ClipboardObjects copy;
    copy.vertices = {{0, 0}, {96.5f, -622.5f}, {0, -16}};
    copy.sectors = {Sector{}};
    copy.things = {Thing{512, 16, 90, 1, 7, 0, nullptr}};
    for (const auto& [start, end] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 0}}) {
        ClipboardLinedef l{};
        l.start = start;
        l.end = end;
        l.leftSector = -1;
        copy.linedefs.push_back(l);
    }
    std::string error;
    ClipboardObjects decoded;
    const std::string bytes = EncodeClipboardObjects(copy);
    ASSERT_TRUE(DecodeClipboard(bytes, decoded, error)) << error;
    Room(0, 0, 128, 128);
    SaveMapFile();
    const std::string saved = EncodeMapFile();
    for (const auto& [x, y] : {std::pair{300.0f, -200.0f}, std::pair{3000.0f, 3000.0f}}) {
        PlatformPutClipboard(bytes);
        MouseAt(x, y);
        RunCommand(IDM_PASTE);
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "貼り付ける LINEDEF が 2 本で同じ VERTEX を結んでいるので、貼り付けは出来ません"});
        EXPECT_EQ(EncodeMapFile(), saved);
        EXPECT_FALSE(mapModified);
    }
}

TEST_F(ClipboardTest, PasteIntoAnotherMapLoadedFromAFile) {
    Room(0, 0, 128, 128);
    SetMapFileName((scratch / "other.kdm").string());
    ASSERT_TRUE(SaveMapFile());
    ClearMap();
    TwoRoomsWithThings();
    SelectAll();
    RunScript("command copy");
    ASSERT_TRUE(LoadMapFile((scratch / "other.kdm").string()));
    MouseAt(-600, 0);
    RunScript("command paste");
    EXPECT_EQ(numsectors, 3);
    EXPECT_EQ(numthings, 3);
    EXPECT_EQ(CheckMapInvariants(), "");
    EXPECT_TRUE(mapModified);
}

TEST_F(ClipboardTest, ForeignOrDamagedBytesAreRefused) {
    // A well-formed copy: a triangle room and a thing.
    ClipboardObjects good;
    good.vertices = {{0, 0}, {64, 0}, {0, 64}};
    Sector s{};
    SetName(s.floorFlat, "FLOOR1_1");
    good.sectors = {s};
    for (int i = 0; i < 3; ++i) {
        ClipboardLinedef l{};
        l.start = i;
        l.end = (i + 1) % 3;
        l.leftSector = -1;
        good.linedefs.push_back(l);
    }
    good.things = {Thing{8, 8, 90, 1, 7, 0, nullptr}};
    ClipboardObjects decoded;
    std::string error;
    const std::string bytes = EncodeClipboardObjects(good);
    ASSERT_TRUE(DecodeClipboard(bytes, decoded, error)) << error;
    EXPECT_EQ(EncodeClipboardObjects(decoded), bytes);

    const auto with = [&](auto change) {
        ClipboardObjects o = good;
        change(o);
        return EncodeClipboardObjects(o);
    };
    std::string otherVersion = bytes;
    otherVersion[4] = 2;
    const std::vector<std::string> bad = {
        "",
        "{\\rtf1 some text}",
        std::string("KDM ") + bytes.substr(4),
        otherVersion,
        bytes.substr(0, bytes.size() - 1),
        bytes + "x",
        bytes.substr(0, 20),
        with([](ClipboardObjects& o) { o.linedefs[1].end = 3; }),
        with([](ClipboardObjects& o) { o.linedefs[1].start = -1; }),
        with([](ClipboardObjects& o) { o.linedefs[0].rightSector = -1; }),
        with([](ClipboardObjects& o) { o.linedefs[0].leftSector = 1; }),
        with([](ClipboardObjects& o) { o.vertices[1] = o.vertices[0]; }),
        with([](ClipboardObjects& o) { o.vertices[2].y = NAN; }),
        with([](ClipboardObjects& o) { o.vertices[2].x = 1e30f; }),
        with([](ClipboardObjects& o) { o.things[0].x = INFINITY; }),
        with([](ClipboardObjects& o) { o.things[0].typeIndex = 5000; }),
        with([](ClipboardObjects& o) { o.sectors.push_back(o.sectors[0]); }),
        with([](ClipboardObjects& o) { o = {}; }),
    };
    Room(0, 0, 128, 128);
    const std::string start = EncodeMapFile();
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(DecodeClipboard(bad[i], decoded, error)) << "case " << i;
        EXPECT_FALSE(error.empty()) << "case " << i;
        // Through the command, as another program's bytes under our format would come.
        PlatformPutClipboard(bad[i]);
        RunCommand(IDM_PASTE);
        EXPECT_EQ(EncodeMapFile(), start) << "case " << i;
        EXPECT_EQ(Messages().size(), 1u) << "case " << i;
    }
    // Counts far beyond the bytes are refused before anything is made.
    std::string huge = bytes;
    huge[8] = huge[9] = huge[10] = '\xff';
    huge[11] = '\x7f';
    EXPECT_FALSE(DecodeClipboard(huge, decoded, error));
}

TEST_F(ClipboardTest, AnEmptyClipboardLeavesPasteOff) {
    Room(0, 0, 128, 128);
    EXPECT_FALSE(CommandApplies(IDM_PASTE));
    EXPECT_FALSE(CommandApplies(IDM_COPY));
    EXPECT_FALSE(CommandApplies(IDM_CUT));
    EXPECT_FALSE(CommandApplies(IDM_DUPLICATE));
    const std::string start = EncodeMapFile();
    RunScript("command paste\nkey ctrl+v");
    EXPECT_EQ(EncodeMapFile(), start);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClipboardTest, CutThenUndoGivesBackTheStartAndPasteIsOneStep) {
    Room(0, 0, 128, 128);
    Room(300, 0, 428, 128);
    RunScript("thing 0 " + Point(64, 64));
    const std::string start = EncodeMapFile();
    selection.Set({kObjectSector, sectors->next});
    ASSERT_TRUE(RunCommand(IDM_CUT));
    EXPECT_EQ(numsectors, 1);
    EXPECT_TRUE(PlatformClipboardHoldsMapObjects());
    const std::string cut = EncodeMapFile();
    RunCommand(IDM_UNDO);
    EXPECT_EQ(EncodeMapFile(), start);
    RunCommand(IDM_REDO);
    EXPECT_EQ(EncodeMapFile(), cut);

    MouseAt(364, 64);  // where it was
    ASSERT_TRUE(RunCommand(IDM_PASTE));
    const std::string pasted = EncodeMapFile();
    EXPECT_EQ(numsectors, 2);
    RunCommand(IDM_UNDO);
    EXPECT_EQ(EncodeMapFile(), cut);
    RunCommand(IDM_REDO);
    EXPECT_EQ(EncodeMapFile(), pasted);
}

TEST_F(ClipboardTest, DuplicateGoesToTheMouseAndLeavesTheClipboardAlone) {
    Room(0, 0, 128, 128);
    RunScript("thing 0 " + Point(64, 64));
    selection.Set({kObjectThing, things});
    RunScript("command copy");
    const std::string held = Clipboard();
    selection.Set({kObjectSector, sectors});
    MouseAt(400, 64);
    RunScript("command duplicate");
    EXPECT_EQ(Clipboard(), held);
    EXPECT_EQ(numsectors, 2);
    EXPECT_EQ(selection.Count(kObjectSector), 1);
    EXPECT_EQ(selection.Sectors()[0], sectors->next);
    EXPECT_EQ(sectors->next->next, nullptr);
    // Its centre at the mouse: the corners went from 0..128 to 336..464.
    EXPECT_EQ(selection.Vertices().front()->x, 336);
    EXPECT_EQ(CheckMapInvariants(), "");
    // One step to undo.
    RunCommand(IDM_UNDO);
    EXPECT_EQ(numsectors, 1);
}

TEST_F(ClipboardTest, CtrlKeysCopyAndPasteAndEndTheDrawingModeCtrlBegan) {
    Room(0, 0, 128, 128);
    selection.Set({kObjectSector, sectors});
    // Ctrl down began sector drawing; C with it is the copy, and ends that mode.
    RunScript("press ctrl " + Point(64, 64) + "\nkey ctrl+c");
    EXPECT_EQ(mapMode, MapMode::kSelect);
    EXPECT_TRUE(PlatformClipboardHoldsMapObjects());
    RunScript("release ctrl\nmove " + Point(400, 400) + "\npress ctrl " + Point(400, 400) +
              "\nkey ctrl+v\nrelease ctrl");
    EXPECT_EQ(mapMode, MapMode::kSelect);
    EXPECT_EQ(numsectors, 2);
    RunScript("move " + Point(-400, 400) + "\nkey ctrl+d");
    EXPECT_EQ(numsectors, 3);
    // The duplicate's sector, clicked inside, is cut: gone, and on the clipboard.
    RunScript("click " + Point(-400, 400) + "\nkey ctrl+x");
    EXPECT_EQ(numsectors, 2);
    ClearMap();
    MouseAt(0, 0);
    RunScript("key ctrl+v");
    EXPECT_EQ(numsectors, 1);
    EXPECT_EQ(vertices->x, -64);
    EXPECT_EQ(CheckMapInvariants(), "");
}

// Seeded walks on Freedoom's levels: random sectors, linedefs and things
// copied and pasted, duplicated or cut, at random places on random grids
// (inside the level most pastes are refused, beside it they go in). After
// every step the map is sound; undoing every step gives back each state
// before it, redoing them gives back the end.
TEST_F(ClipboardTest, RandomCopiesAndPastesOnFreedoomLevelsStaySoundAndUndo) {
    WadFile iwad;
    std::string error;
    if (!ReadWad("/usr/share/games/doom/freedoom2.wad", iwad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    for (const char* marker : {"MAP01", "MAP07"}) {
        ASSERT_TRUE(ImportMap(iwad, marker, error)) << error;
        ResetMapHistory();
        Messages();
        float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
        for (const Vertex* v = vertices; v; v = v->next) {
            left = std::min(left, v->x), right = std::max(right, v->x);
            bottom = std::min(bottom, v->y), top = std::max(top, v->y);
        }
        std::mt19937 random(12345);
        const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const auto within = [&](float a, float b) { return a + (b - a) * static_cast<float>(below(1001)) / 1000.0f; };
        std::vector<std::string> states = {EncodeMapFile()};
        int pasted = 0, refused = 0;
        for (int step = 0; step < 30; ++step) {
            selection.Clear();
            for (int n = 1 + below(4); n > 0; --n) {
                switch (below(3)) {
                    case 0:
                        selection.Add({kObjectSector, SectorForNum(below(numsectors))});
                        break;
                    case 1: {
                        Linedef* l = linedefs;
                        for (int i = below(numlinedefs); i > 0; --i) l = l->next;
                        selection.Add({kObjectLinedef, l});
                        break;
                    }
                    default: {
                        Thing* t = things;
                        for (int i = below(numthings); i > 0; --i) t = t->next;
                        selection.Add({kObjectThing, t});
                    }
                }
            }
            const int kinds[] = {0, 8, 16, 32, 64};
            gridSize = kinds[below(5)];
            selectionMovesThings = below(2) == 0;
            // Half the time beside the level, where nothing is in the way.
            const float width = right - left;
            MouseAt(below(2) ? within(left, right) : within(right + 2000, right + 2000 + width), within(bottom, top));
            const SectorReferenceBaseline baseline;  // the level breaks the rule in places on purpose
            const int what = below(6);
            if (what == 0) {
                // A sector alone, cut.
                selection.Set({kObjectSector, SectorForNum(below(numsectors))});
                selectionMovesThings = false;
                ASSERT_TRUE(RunCommand(IDM_CUT));
            } else if (what == 1) {
                ASSERT_TRUE(RunCommand(IDM_DUPLICATE));
            } else {
                ASSERT_TRUE(RunCommand(IDM_COPY));
                RunCommand(IDM_PASTE);
            }
            const std::vector<std::string> messages = Messages();
            const std::string now = EncodeMapFile();
            if (now != states.back()) {
                states.push_back(now);
                if (what != 0) ++pasted;
            } else {
                EXPECT_EQ(messages.size(), 1u) << marker << " step " << step << ": a refusal says why";
                ++refused;
            }
            ASSERT_EQ(CheckMapInvariants(baseline), "") << marker << " step " << step;
        }
        EXPECT_GT(pasted, 3) << marker;
        EXPECT_GT(refused, 3) << marker;
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(UndoMapChange()) << marker;
            ASSERT_EQ(EncodeMapFile(), states[i - 1]) << marker << " undo to state " << i - 1;
        }
        for (std::size_t i = 1; i < states.size(); ++i) ASSERT_TRUE(RedoMapChange()) << marker;
        EXPECT_EQ(EncodeMapFile(), states.back()) << marker;
        selection.Clear();
    }
}

}  // namespace
