// A clean level for the checker's tests, and its findings as text.
#include "tests/check_support.h"

#include "tests/test_support.h"

void DrawCleanLevel() {
    RunScript(
        "grid 0\n"
        "sector 0 0 0 256 256 256 256 0\n"
        "thing 0 128 128\n"
        // The other players' starts and the four deathmatch starts, clear
        // of each other and of the walls.
        "thing 1 64 64\nthing 2 192 64\nthing 3 64 192\n"
        "thing 4 40 128\nthing 4 216 128\nthing 4 128 40\nthing 4 128 216\n");
}

std::vector<Finding> FindingsWithFault(const std::function<void()>& fault) {
    ResetMapState();
    DrawCleanLevel();
    EXPECT_EQ(FindingLines(CheckMap({})), std::vector<std::string>{}) << "the clean level";
    fault();
    return CheckMap({});
}

std::vector<std::string> FindingLines(const std::vector<Finding>& findings) {
    std::vector<std::string> lines;
    for (const Finding& f : findings) lines.push_back(FindingLine(f));
    return lines;
}

std::vector<std::string> ObjectsFoundBy(const std::vector<Finding>& findings, const std::string& check) {
    std::vector<std::string> objects;
    for (const Finding& f : findings) {
        if (f.check == check) objects.push_back(FindingObjectText(f));
    }
    return objects;
}
