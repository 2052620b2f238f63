// Times the whole map checker, the build in memory for the limits included,
// on a game's levels, and counts its findings by check and severity.
//
//     check-bench WAD [MAPxx ...] [--iwad IWAD] [--calls N]
//
// Imports each level (all of MAP01 to MAP32 when none is named) and prints
// the milliseconds of one CheckMap call (the mean of N after one to warm up)
// and of one without the limits (no build), then the findings of all the
// levels by check and severity. With --iwad the game's art is loaded, so
// the texture checks run too.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "checks/map_check.h"
#include "model/map.h"
#include "model/map_import.h"
#include "resources/catalogue.h"
#include "resources/wad_file.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: check-bench WAD [MAPxx ...] [--iwad IWAD] [--calls N]\n");
        return 2;
    }
    int calls = 10;
    std::string iwad;
    std::vector<std::string> markers;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--calls") && i + 1 < argc)
            calls = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--iwad") && i + 1 < argc)
            iwad = argv[++i];
        else
            markers.push_back(argv[i]);
    }
    CheckOptions options;
    std::string error;
    if (!iwad.empty()) {
        if (!LoadIwadFile(iwad, &error)) {
            std::fprintf(stderr, "check-bench: %s: %s\n", iwad.c_str(), error.c_str());
            return 1;
        }
        options.art = &catalogue;
    }
    WadFile wad;
    if (!ReadWad(argv[1], wad, error)) {
        std::fprintf(stderr, "check-bench: %s\n", error.c_str());
        return 1;
    }
    if (markers.empty()) {
        for (int n = 1; n <= 32; ++n) {
            char marker[8];
            std::snprintf(marker, sizeof marker, "MAP%02d", n);
            markers.push_back(marker);
        }
    }
    std::map<std::pair<std::string, std::string>, int> totals;
    std::printf("%-6s %8s %10s %10s %9s\n", "level", "linedefs", "check ms", "no build", "findings");
    for (const std::string& marker : markers) {
        if (!ImportMap(wad, marker, error)) {
            std::fprintf(stderr, "check-bench: %s: %s\n", marker.c_str(), error.c_str());
            continue;
        }
        std::vector<Finding> findings = CheckMap(options);  // warms the allocator
        const auto timed = [&](const CheckOptions& timedOptions) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < calls; ++i) findings = CheckMap(timedOptions);
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            return spent.count() / calls;
        };
        CheckOptions noLimits = options;
        noLimits.limits = false;
        const double withoutBuild = timed(noLimits);
        const double whole = timed(options);
        std::printf("%-6s %8d %10.1f %10.1f %9zu\n", marker.c_str(), numlinedefs, whole, withoutBuild, findings.size());
        for (const Finding& f : findings) ++totals[{f.check, SeverityName(f.severity)}];
    }
    std::printf("\n%-28s %-8s %6s\n", "check", "severity", "count");
    for (const auto& [key, count] : totals)
        std::printf("%-28s %-8s %6d\n", key.first.c_str(), key.second.c_str(), count);
    return 0;
}
