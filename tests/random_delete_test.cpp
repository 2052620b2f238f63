// Random selections of every kind deleted on Freedoom levels and on drawn
// maps: after every deletion, done or refused, the map is sound; undoing
// them all gives back the start and redoing them the end; the result builds
// into a PWAD the validator passes.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/commands.h"
#include "app/resource.h"
#include "model/editing.h"
#include "model/map_file.h"
#include "model/map_history.h"
#include "model/map_import.h"
#include "model/selection.h"
#include "nodes/build.h"
#include "nodes/pwad_check.h"
#include "resources/wad_file.h"
#include "tests/map_invariants.h"
#include "tests/random_edits.h"
#include "tests/test_support.h"

namespace {

const char* const kRefused = "削除出来ないものがあるので、何も削除していません。";

class RandomDeleteTest : public EditorTest {
protected:
    RandomEdits edits{20261213};

    template <class T>
    T* Pick(T* head, int count) {
        return edits.Pick(head, count);
    }

    // A linedef with a sector on both sides more often than not, when there is one.
    Linedef* PickLinedef() {
        for (int tries = 0; tries < 20; ++tries) {
            Linedef* l = Pick(linedefs, numlinedefs);
            if (!l || l->left.sector || edits.Below(4) == 0) return l;
        }
        return Pick(linedefs, numlinedefs);
    }

    // A vertex where two linedefs meet more often than not.
    Vertex* PickVertex() {
        std::unordered_map<const Vertex*, int> uses;
        for (const Linedef* l = linedefs; l; l = l->next) {
            ++uses[l->startVertex];
            ++uses[l->endVertex];
        }
        for (int tries = 0; tries < 20; ++tries) {
            Vertex* v = Pick(vertices, numvertices);
            if (!v || uses[v] == 2 || edits.Below(4) == 0) return v;
        }
        return Pick(vertices, numvertices);
    }

    // A random selection: a box round part of the map, or a few objects of
    // random kinds; described for a failure message.
    std::string Select() {
        selection.Clear();
        std::string what;
        if (edits.Below(4) == 0) {
            if (const Vertex* v = Pick(vertices, numvertices)) {
                const float w = static_cast<float>(16 + edits.Below(300));
                const float h = static_cast<float>(16 + edits.Below(300));
                SelectInBox(v->x - w / 2, v->y - h / 2, v->x + w / 2, v->y + h / 2, false);
                what = "box " + std::to_string(v->x) + " " + std::to_string(v->y) + " " + std::to_string(w) + " " +
                       std::to_string(h);
            }
            return what;
        }
        const int count = 1 + edits.Below(5);
        for (int i = 0; i < count; ++i) {
            switch (edits.Below(4)) {
                case 0:
                    if (Vertex* v = PickVertex()) selection.Add({kObjectVertex, v});
                    what += " vertex";
                    break;
                case 1:
                    if (Linedef* l = PickLinedef()) selection.Add({kObjectLinedef, l});
                    what += " linedef";
                    break;
                case 2:
                    // Rarely, or a level would soon be gone.
                    if (Sector* s = Pick(sectors, numsectors); s && edits.Below(3) == 0)
                        selection.Add({kObjectSector, s});
                    what += " sector";
                    break;
                case 3:
                    if (Thing* t = Pick(things, numthings)) selection.Add({kObjectThing, t});
                    what += " thing";
                    break;
            }
        }
        return what;
    }

    // Deletes the selection through the command and checks the map after it;
    // true when something was deleted.
    // With wholeRule every side must name the sector the geometry puts
    // there; else (a level that breaks that on purpose) only those the
    // deletion changed and those that did before.
    bool DeleteStep(const std::string& what, bool wholeRule) {
        const std::string before = EncodeMapFile();
        std::optional<SectorReferenceBaseline> baseline;
        if (!wholeRule) baseline.emplace();
        const int selected = selection.Count();
        const int emptySectors = CountSectorsWithoutLinedefs();
        const int unusedVertices = CountVerticesWithoutLinedefs();
        const std::size_t steps = MapHistorySize().undoSteps;
        RunCommand(IDM_DELETE_SELECTION);
        const std::vector<std::string> messages = Messages();
        EXPECT_EQ(baseline ? CheckMapInvariants(*baseline) : CheckMapInvariants(), "") << what;
        EXPECT_LE(CountSectorsWithoutLinedefs(), emptySectors) << what;
        EXPECT_LE(CountVerticesWithoutLinedefs(), unusedVertices) << what;
        if (EncodeMapFile() == before) {
            // Refused whole: said once, and the selection kept.
            EXPECT_EQ(messages.size(), 1u) << what;
            EXPECT_TRUE(!messages.empty() && messages[0].rfind(kRefused, 0) == 0) << what;
            EXPECT_EQ(selection.Count(), selected) << what;
            EXPECT_EQ(MapHistorySize().undoSteps, steps) << what;
            return false;
        }
        EXPECT_TRUE(messages.empty()) << what << ": " << messages.front();
        EXPECT_TRUE(selection.Empty()) << what;
        EXPECT_EQ(MapHistorySize().undoSteps, steps + 1) << what;
        return true;
    }

    void ExpectBuildsSound() {
        pwadPath = "out.wad";
        const bool built = BuildMap({});
        const auto shown = Messages();
        ASSERT_TRUE(built) << (shown.empty() ? "" : shown.front());
        WadFile wad;
        std::string error;
        ASSERT_TRUE(ReadWad("out.wad", wad, error)) << error;
        const auto problems = CheckBuiltMap(wad, "MAP01", true);
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
};

// MAP20 has sides that name other sectors than the geometry puts there on
// purpose (a sector inside another whose walls face out, a linedef inside a
// sector naming another on both sides): each deletion is held to what the
// level was before it.
TEST_F(RandomDeleteTest, DeletionsOnFreedoomLevelsStaySoundAndUndoToTheStart) {
    WadFile iwad;
    std::string error;
    if (!ReadWad("/usr/share/games/doom/freedoom2.wad", iwad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    for (const char* marker : {"MAP01", "MAP20"}) {
        ResetMapState();
        ASSERT_TRUE(ImportMap(iwad, marker, error)) << error;
        Messages();
        if (std::string(marker) == "MAP20") {
            ASSERT_NE(CheckMapInvariants(), "");
        }
        mapSlot = 1;
        ResetMapHistory();
        std::vector<std::string> states = {EncodeMapFile()};
        int deleted = 0;
        for (int step = 0; step < 120; ++step) {
            const std::string what = std::string(marker) + " step " + std::to_string(step) + ":" + Select();
            if (selection.Empty()) continue;
            if (DeleteStep(what, false)) {
                ++deleted;
                states.push_back(EncodeMapFile());
            }
            ASSERT_FALSE(HasFailure()) << what;
        }
        // The walk really deletes: a fair part of its selections go.
        EXPECT_GT(deleted, 30) << marker;
        ExpectBuildsSound();

        for (std::size_t k = states.size() - 1; k > 0; --k) {
            ASSERT_TRUE(RunCommand(IDM_UNDO));
            ASSERT_EQ(EncodeMapFile(), states[k - 1]) << marker << " undo to " << k - 1;
        }
        for (std::size_t k = 1; k < states.size(); ++k) ASSERT_TRUE(RunCommand(IDM_REDO));
        EXPECT_EQ(EncodeMapFile(), states.back()) << marker;
        EXPECT_EQ(CheckMapInvariants(SideRule::kNone), "") << marker;
    }
}

// The selection's sectors go in one walk of the lists: the same map as
// deleting them one after another.
TEST_F(RandomDeleteTest, SectorsDeletedTogetherLeaveWhatDeletingThemInTurnLeaves) {
    WadFile iwad;
    std::string error;
    if (!ReadWad("/usr/share/games/doom/freedoom2.wad", iwad, error)) GTEST_SKIP() << "freedoom2.wad is not installed";
    ASSERT_TRUE(ImportMap(iwad, "MAP01", error)) << error;
    Messages();
    const std::string start = EncodeMapFile();
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(RestoreMapBytes(start));
        std::vector<int32_t> numbers;
        for (int32_t n = 0; n < numsectors; ++n) {
            if (edits.Below(4) == 0) numbers.push_back(n);
        }
        auto chosen = [&] {
            std::vector<Sector*> out;
            for (int32_t n : numbers) out.push_back(SectorForNum(n));
            return out;
        };
        for (Sector* s : chosen()) DeleteSector(s);
        const std::string inTurn = EncodeMapFile();
        ASSERT_TRUE(RestoreMapBytes(start));
        const SectorReferenceBaseline baseline;
        DeleteSectors(chosen());
        EXPECT_EQ(EncodeMapFile(), inTurn) << "round " << round;
        EXPECT_EQ(CheckMapInvariants(baseline), "");
    }
}

TEST_F(RandomDeleteTest, DeletionsAmongDrawingOnDrawnMapsStaySound) {
    int deleted = 0;
    for (int step = 0; step < 800; ++step) {
        if (edits.Below(3) != 0) {
            const std::string script = edits.Step();
            RunScript(script);
            Messages();
            ASSERT_EQ(CheckMapInvariants(), "") << "step " << step << ": " << script;
            continue;
        }
        const std::string what = "step " + std::to_string(step) + ":" + Select();
        if (selection.Empty()) continue;
        if (DeleteStep(what, true)) ++deleted;
        ASSERT_FALSE(HasFailure()) << what;
    }
    EXPECT_GT(deleted, 30);
    EXPECT_GT(numlinedefs, 10);
    ExpectBuildsSound();
}

}  // namespace
