// The map's text form: a hand-written map file dumped whole, line for line.
#include "tools/map_dump.h"

#include <cstring>

#include "model/map.h"
#include "model/map_file.h"
#include "tests/test_support.h"

namespace {

// The map file's layout written by hand, so that the fixture does not come
// from the code that reads it.
struct KdmBytes {
    std::string data;
    KdmBytes& Label(const char* label) {
        data.append(label, 4);
        return *this;
    }
    KdmBytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    KdmBytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return I32(static_cast<int32_t>(bits));
    }
    // An 8-byte field holding exactly these bytes, zero-padded.
    KdmBytes& Name(const std::string& name) {
        std::string field = name;
        field.resize(8, '\0');
        data += field;
        return *this;
    }
    KdmBytes& Side(int32_t x, int32_t y, const char* upper, const char* lower, const char* middle, int32_t sector) {
        return I32(x).I32(y).Name(upper).Name(lower).Name(middle).I32(sector);
    }
};

using MapDumpTest = EditorTest;

// Two sectors on three vertices' worth of edge cases: coordinates that are
// not whole, names of all 8 characters, empty, or holding odd bytes, a
// two-sided and two one-sided linedefs (one with a left side number that
// names no sector), and a thing.
TEST_F(MapDumpTest, HandWrittenMapDumpsEveryField) {
    KdmBytes b;
    b.Label("KDM ").I32(7);
    b.Label("VERT").I32(4);
    b.F32(-64.5f).F32(128.0f).Name("spare!!").I32(1);
    b.F32(0.1f).F32(-0.0f).Name("").I32(1);
    b.F32(3e-5f).F32(-1e6f).Name("").I32(1);
    b.F32(256.0f).F32(-16.25f).Name("").I32(0);
    b.Label("SCTR").I32(2);
    b.I32(-8).I32(120).Name("FLOOR4_8").Name("CEIL3_5").I32(144).I32(9).I32(3).I32(1);
    b.I32(0).I32(0).Name("").Name("A B\xE9").I32(-1).I32(65536).I32(-7).I32(0);
    b.Label("LINE").I32(3);
    b.I32(0).I32(1).I32(5).I32(11).I32(42);
    b.Side(16, -8, "STARTAN3", "-", "", 0).Side(-24, 40000, "BIGDOOR1", "SUPPORT2", "MIDGRATE", 1).I32(1);
    b.I32(1).I32(2).I32(1).I32(0).I32(0);
    b.Side(0, 0, "-", "-", "GRAY1", 1).Side(0, 0, "", "", "", -1).I32(1);
    b.I32(2).I32(3).I32(0).I32(0).I32(0);
    b.Side(0, 0, "-", "-", "BROWN1\\", 0).Side(9, 9, "KEPT", "KEPT", "KEPT", 5).I32(0);
    b.Label("THNG").I32(2);
    b.F32(-100.0f).F32(16.5f).I32(225).I32(3004).I32(30).I32(5).I32(1);
    b.F32(0.0f).F32(0.0f).I32(0).I32(1).I32(7).I32(0).I32(0);
    WriteFileBytes("fixture.kdm", b.data);
    ASSERT_TRUE(LoadMapFile("fixture.kdm"));

    EXPECT_EQ(DumpMap(),
              "map slot=MAP07\n"
              "vertex 0 x=-64.5 y=128\n"
              "vertex 1 x=0.1 y=-0\n"
              "vertex 2 x=3e-05 y=-1e+06\n"
              "vertex 3 x=256 y=-16.25\n"
              "sector 0 floor=-8 ceiling=120 floorflat=FLOOR4_8 ceilingflat=CEIL3_5 light=144 special=9 tag=3\n"
              "sector 1 floor=0 ceiling=0 floorflat=- ceilingflat=A\\x20B\\xE9 light=-1 special=65536 tag=-7\n"
              "linedef 0 start=0 end=1 flags=5 special=11 tag=42\n"
              "sidedef 0 right sector=0 xoffset=16 yoffset=-8 upper=STARTAN3 middle=- lower=-\n"
              "sidedef 0 left sector=1 xoffset=-24 yoffset=40000 upper=BIGDOOR1 middle=MIDGRATE lower=SUPPORT2\n"
              "linedef 1 start=1 end=2 flags=1 special=0 tag=0\n"
              "sidedef 1 right sector=1 xoffset=0 yoffset=0 upper=- middle=GRAY1 lower=-\n"
              "linedef 2 start=2 end=3 flags=0 special=0 tag=0\n"
              "sidedef 2 right sector=0 xoffset=0 yoffset=0 upper=- middle=BROWN1\\x5C lower=-\n"
              "thing 0 x=-100 y=16.5 angle=225 type=3004 flags=30 row=5\n"
              "thing 1 x=0 y=0 angle=0 type=1 flags=7 row=0\n");
}

TEST_F(MapDumpTest, EmptyMapIsItsSlotAlone) {
    mapSlot = 32;
    EXPECT_EQ(DumpMap(), "map slot=MAP32\n");
}

}  // namespace
