// The current map as stable text, one record a line in the order of the map
// file (keldra-cli dump), so that tests and people compare maps with diff.
#pragma once

#include <string>

// The map slot, then every vertex, sector, linedef (each followed by its
// sidedefs that face a sector) and thing, one a line as MapDumpUsage says.
std::string DumpMap();

// What DumpMap's lines mean, for the tool's help.
std::string MapDumpUsage();
