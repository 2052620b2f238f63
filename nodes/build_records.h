// The map records a build writes (resources/map_lumps.h), with indexes that
// find a record already written.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "resources/map_lumps.h"

struct BuildRecords : MapRecords {
    // Where each record already stands, so finding one is not a walk.
    std::unordered_map<uint32_t, uint16_t> vertexNumbers;
    std::unordered_map<std::string, uint16_t> sidedefNumbers;  // by the record's bytes
};
