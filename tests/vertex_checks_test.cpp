// Duplicate and unused vertices: found on small maps made one fault each,
// and fixed so that the check is silent and the map still sound.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/map.h"
#include "model/map_history.h"
#include "model/map_import.h"
#include "nodes/build.h"
#include "resources/wad_file.h"
#include "tests/check_support.h"
#include "tests/map_invariants.h"
#include "tests/test_support.h"

namespace {

class VertexChecksTest : public EditorTest {};

struct VertexCase {
    const char* name;
    std::function<void()> fault;  // done to the clean level
    const char* check;
    std::vector<std::string> objects;
};

TEST_F(VertexChecksTest, EachFaultIsFoundOnItsObjectAndItsFixSilencesIt) {
    const std::vector<VertexCase> cases = {
        {"a lone vertex", [] { MakeVertex(512, 512); }, "unused-vertex", {"vertex 4"}},
        {"a vertex left where the game puts another (cut toward zero)",
         [] { MakeVertex(256.75f, 0.5f); },
         "duplicate-vertex",
         {"vertex 4"}},
        {"two walls of the room meeting at two vertices in one place",
         [] {
             Vertex* twin = new Vertex{0, 256, {}, nullptr};
             AppendVertex(twin);
             LinedefNumber(1)->startVertex = twin;
             NoteMapChanged();
             CommitMapChange();
         },
         "duplicate-vertex",
         {"vertex 4"}},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Finding> findings = FindingsWithFault(c.fault);
        EXPECT_EQ(ObjectsFoundBy(findings, c.check), c.objects);
        for (const Finding& f : findings) {
            if (f.check == c.check) {
                EXPECT_TRUE(FixFinding(f)) << FindingLine(f);
            }
        }
        EXPECT_EQ(FindingLines(CheckMap({})), std::vector<std::string>{});
        EXPECT_EQ(CheckMapInvariants(), "");
    }
}

TEST_F(VertexChecksTest, ALevelReadFromABuiltPwadHasNoneOfTheNodeBuildersVertices) {
    // An L-shaped room: the builder cuts a seg, and the cut's vertex comes
    // after the level's own in VERTEXES.
    RunScript("grid 0\nsector 0 0 0 256 128 256 128 128 256 128 256 0\nthing 0 64 64");
    const int32_t ownVertices = numvertices;
    std::string bytes;
    BuildStats stats{};
    ASSERT_TRUE(BuildPwad({}, bytes, stats));
    ASSERT_GT(stats.vertexes, ownVertices);
    WadFile wad;
    std::string error;
    ASSERT_TRUE(ParseWad(bytes, wad, error)) << error;
    ASSERT_TRUE(ImportMap(wad, "MAP01", error)) << error;
    EXPECT_EQ(numvertices, ownVertices);
    EXPECT_EQ(ObjectsFoundBy(CheckMap({}), "unused-vertex"), std::vector<std::string>{});
}

}  // namespace
