// Times the sector-reference check on a game's levels and counts what it finds.
//
//     sector-references-bench WAD [MAPxx ...] [--calls N] [--list N]
//
// Imports each level (all of the WAD's when none is named) and prints its
// linedefs, the milliseconds of the whole check (the grid built and every
// side cast, as the invariant check runs it after each step of a walk), of
// the list of wrong sides with the sectors they should name, and the counts:
// sides that hold, break the rule, or cannot be decided, and wrong sides
// with a sector to give them. --list N prints the first N wrong sides of each
// level, to look at by hand.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/map.h"
#include "model/map_import.h"
#include "model/sector_references.h"
#include "resources/wad_file.h"

namespace {

double MillisecondsPerCall(int calls, const std::function<void()>& call) {
    call();  // warm the allocator
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

std::string SectorName(const Sector* s) { return s ? "sector " + std::to_string(SectorNumForPtr(s)) : "none"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sector-references-bench WAD [MAPxx ...] [--calls N] [--list N]\n");
        return 2;
    }
    int calls = 20, list = 0;
    std::vector<std::string> markers;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--calls") && i + 1 < argc)
            calls = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--list") && i + 1 < argc)
            list = std::atoi(argv[++i]);
        else
            markers.push_back(argv[i]);
    }
    WadFile wad;
    std::string error;
    if (!ReadWad(argv[1], wad, error)) {
        std::fprintf(stderr, "sector-references-bench: %s\n", error.c_str());
        return 1;
    }
    if (markers.empty()) {
        for (int n = 1; n <= 32; ++n) {
            char marker[8];
            std::snprintf(marker, sizeof marker, "MAP%02d", n);
            markers.push_back(marker);
        }
    }
    std::printf("%-6s %8s %10s %10s %8s %8s %10s %6s\n", "level", "linedefs", "check ms", "wrong ms", "hold", "broken",
                "undecided", "wrong");
    for (const std::string& marker : markers) {
        if (!ImportMap(wad, marker, error)) continue;
        int holds = 0, broken = 0, undecided = 0;
        const double check = MillisecondsPerCall(calls, [&] {
            holds = broken = undecided = 0;
            const SectorReferenceIndex index;
            for (Linedef* l = linedefs; l; l = l->next) {
                for (const bool left : {false, true}) {
                    switch (index.Check({l, left})) {
                        case SectorReference::kHolds:
                            ++holds;
                            break;
                        case SectorReference::kBroken:
                            ++broken;
                            break;
                        case SectorReference::kUndecided:
                            ++undecided;
                            break;
                    }
                }
            }
        });
        std::vector<WrongSectorReference> wrong;
        const double listing = MillisecondsPerCall(calls, [&] { wrong = FindWrongSectorReferences(); });
        std::printf("%-6s %8d %10.3f %10.3f %8d %8d %10d %6zu\n", marker.c_str(), numlinedefs, check, listing, holds,
                    broken, undecided, wrong.size());
        for (int i = 0; i < list && i < static_cast<int>(wrong.size()); ++i) {
            const WrongSectorReference& w = wrong[static_cast<std::size_t>(i)];
            const Linedef* l = w.side.linedef;
            std::printf("    linedef %d %s (%g %g)-(%g %g): names %s, should name %s\n", LinedefNumForPtr(l),
                        w.side.left ? "left" : "right", l->startVertex->x, l->startVertex->y, l->endVertex->x,
                        l->endVertex->y, SectorName(w.named).c_str(), SectorName(w.expected).c_str());
        }
    }
    return 0;
}
