// Wall textures as the game's renderer reads them (r_data.c): a column
// drawn from one patch reads that patch's lump from its first post on; a
// column where patches overlap reads a composite of the texture's height.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct WallTexture {
    int32_t width = 0, height = 0;
    int32_t widthMask = 0;  // the largest power of two not above the width, less one
    // Where each column's bytes start; a wall column reads 128 bytes from
    // here whatever the height, a masked one reads posts from 3 bytes before.
    std::vector<const uint8_t*> columns;
    std::vector<const uint8_t*> columnEnds;  // the end of the bytes each column's pointer lies in
};

struct WallTextures {
    std::vector<WallTexture> byNumber;  // catalogue texture numbers; width 0 for those not prepared
    // The bytes columns point into: patch lumps and composites, with room
    // around them for reads past their ends.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> storage;
    std::vector<int32_t> patchStorage;  // catalogue patch number -> storage index, -1 until needed
};

// Prepares texture number (of the catalogue) if not yet done; numbers out
// of the catalogue are left alone.
void PrepareWallTexture(WallTextures& textures, int32_t number);
// The texture when prepared, else null.
const WallTexture* PreparedTexture(const WallTextures& textures, int32_t number);
