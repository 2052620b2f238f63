// The checker on Freedoom's 32 levels, which play in the vanilla engine:
// what it finds is the list in tests/data/freedoom_findings.txt, each of its
// warnings looked at and judged true, and its only errors the two one-sided
// manual doors of MAP26 that tests/engines/door_crash.sh shows stopping
// chocolate-doom. KELDRA_GATHER_FINDINGS=1 writes the list afresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "checks/map_check.h"
#include "model/map_import.h"
#include "resources/catalogue.h"
#include "resources/wad_file.h"
#include "tests/test_support.h"

namespace {

constexpr const char* kFreedoom = "/usr/share/games/doom/freedoom2.wad";

class FreedoomFindingsTest : public EditorTest {};

TEST_F(FreedoomFindingsTest, TheLevelsHaveOnlyTheListedFindingsAndNoErrorButTheCrashingDoors) {
    WadFile wad;
    std::string error;
    if (!ReadWad(kFreedoom, wad, error) || !LoadIwadFile(kFreedoom)) GTEST_SKIP() << "freedoom2.wad is not installed";
    CheckOptions options;
    options.art = &catalogue;
    // Per check and severity, the levels' totals; then every error and
    // warning on its own line, so that a change shows where it is.
    std::map<std::string, int> totals;
    std::string found;
    for (int slot = 1; slot <= 32; ++slot) {
        char marker[8];
        std::snprintf(marker, sizeof marker, "MAP%02d", slot);
        ASSERT_TRUE(ImportMap(wad, marker, error)) << error;
        Messages();
        for (const Finding& f : CheckMap(options)) {
            ++totals[std::string(SeverityName(f.severity)) + "\t" + f.check];
            if (f.severity != Severity::kNote) found += std::string(marker) + "\t" + FindingLine(f) + "\n";
            if (f.severity == Severity::kError) {
                EXPECT_EQ(std::string(marker) + " " + f.check, "MAP26 door-one-sided") << FindingLine(f);
            }
        }
    }
    std::string text = "# totals over MAP01-MAP32: severity, check, count\n";
    for (const auto& [key, count] : totals) text += key + "\t" + std::to_string(count) + "\n";
    text += "# every error and warning: level, severity, check, object, message\n" + found;
    const std::string path = std::string(KELDRA_TEST_DATA) + "/freedoom_findings.txt";
    if (std::getenv("KELDRA_GATHER_FINDINGS")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str());
}

}  // namespace
