// Wall texture columns laid out as the game's r_data.c lays them out.
#include "render/wall_textures.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "resources/catalogue.h"

namespace {

// Room left after (and before) each block of bytes: a wall column reads 128
// rows whatever its height, and masked drawing reads a post header before.
constexpr std::size_t kPadAfter = 512;
// The four bytes before each block let a masked column step back 3 bytes from its data to the post
// header without leaving the allocation.
constexpr std::size_t kPadBefore = 4;

int32_t PictureWidth(const std::string& picture) {
    // The width is the picture header's first 16-bit field, read as signed. A lump under 8 bytes
    // gives 0, and a negative width gives an x2 below x1, so either way no column of that patch is
    // laid out.
    return picture.size() >= 8 ? static_cast<int16_t>(ReadU16(picture, 0)) : 0;
}

// The offset of a picture's column in its lump, or -1 when damaged.
int64_t PictureColumnOffset(const std::string& picture, int32_t column) {
    // The column offset table starts after the 8-byte header, at 4 bytes per column; for example,
    // column 2 is read from byte 16.
    const std::size_t at = 8 + 4 * static_cast<std::size_t>(column);
    if (column < 0 || at + 4 > picture.size()) return -1;
    return ReadU32(picture, at);
}

// Index into storage of patch's lump with its padding.
int32_t PatchStorage(WallTextures& textures, int32_t patch) {
    // Each patch lump is copied into storage at most once, on first use, and its index is cached.
    // Storage holds unique_ptrs, so growing it never moves bytes that column pointers already
    // point into.
    if (textures.patchStorage.size() < catalogue.patches.size())
        textures.patchStorage.resize(catalogue.patches.size(), -1);
    if (textures.patchStorage[patch] >= 0) return textures.patchStorage[patch];
    const std::string& lump = catalogue.patches[patch];
    auto bytes = std::make_unique<std::vector<uint8_t>>(kPadBefore + lump.size() + kPadAfter, 0);
    std::memcpy(bytes->data() + kPadBefore, lump.data(), lump.size());
    textures.storage.push_back(std::move(bytes));
    textures.patchStorage[patch] = static_cast<int32_t>(textures.storage.size() - 1);
    return textures.patchStorage[patch];
}

// r_data.c R_DrawColumnInCache: a patch column's posts copied into a
// composite column of the texture's height.
void CopyPosts(const std::string& picture, int64_t offset, uint8_t* column, int32_t originY, int32_t height) {
    auto at = static_cast<std::size_t>(offset);
    // A post is a top byte, a count byte, a pad byte, count data bytes and a pad byte; 0xFF in
    // place of a top ends the column.
    while (at < picture.size() && static_cast<uint8_t>(picture[at]) != 0xFF) {
        if (at + 1 >= picture.size()) return;
        const int32_t top = static_cast<uint8_t>(picture[at]);
        int32_t count = static_cast<uint8_t>(picture[at + 1]);
        const std::size_t source = at + 3;
        int32_t position = originY + top;
        std::size_t skip = 0;
        // Rows above the texture are cut off. For example, originY -5 and top 2 give position -3,
        // so 3 bytes are skipped, count 10 becomes 7, and rows 0 to 6 are written.
        if (position < 0) {
            count += position;
            skip = static_cast<std::size_t>(-position);
            position = 0;
        }
        // Rows below the texture are cut off too: position 60 with count 10 and height 64 keeps 4
        // rows.
        if (position + count > height) count = height - position;
        if (count > 0 && source + skip < picture.size()) {
            const std::size_t available = picture.size() - source - skip;
            std::memcpy(column + position, picture.data() + source + skip,
                        std::min<std::size_t>(static_cast<std::size_t>(count), available));
        }
        // The step uses the post's own count byte, not the clipped count.
        at += static_cast<std::size_t>(static_cast<uint8_t>(picture[at + 1])) + 4;
    }
}

}  // namespace

void PrepareWallTexture(WallTextures& textures, int32_t number) {
    if (number < 0 || number >= static_cast<int32_t>(catalogue.textures.size())) return;
    if (textures.byNumber.size() < catalogue.textures.size()) textures.byNumber.resize(catalogue.textures.size());
    WallTexture& texture = textures.byNumber[number];
    // Width is forced to at least 1 below, so a width above 0 marks a texture as already prepared.
    if (texture.width > 0) return;
    const TextureRecord& record = catalogue.textures[number];
    const int32_t width = std::max<int32_t>(record.width, 1);
    const int32_t height = std::max<int32_t>(record.height, 0);
    texture.width = width;
    texture.height = height;
    int32_t mask = 1;
    while (mask * 2 <= width) mask <<= 1;
    texture.widthMask = mask - 1;

    // r_data.c R_GenerateLookup: which patch each column comes from, and
    // the columns where patches overlap, which get a composite.
    std::vector<int32_t> count(width, 0), patchOf(width, -1);
    std::vector<int64_t> offsetOf(width, -1);
    for (const PatchPlacement& placement : record.placements) {
        if (placement.patch < 0 || placement.patch >= static_cast<int32_t>(catalogue.patches.size())) continue;
        const std::string& picture = catalogue.patches[placement.patch];
        const int32_t x1 = placement.xOrigin;
        const int32_t x2 = std::min(x1 + PictureWidth(picture), width);
        for (int32_t x = std::max(x1, 0); x < x2; ++x) {
            ++count[x];
            // When patches overlap, the last placement wins here; patchOf and offsetOf are only
            // used where count is 1.
            patchOf[x] = placement.patch;
            offsetOf[x] = PictureColumnOffset(picture, x - x1);
        }
    }
    // Each overlapped column gets height bytes in one shared block. With height 64 and columns 0
    // and 2 overlapped, they start at 0 and 64, for 128 bytes in all.
    std::vector<int32_t> compositeAt(width, -1);
    int32_t compositeSize = 0;
    for (int32_t x = 0; x < width; ++x) {
        if (count[x] > 1) {
            compositeAt[x] = compositeSize;
            compositeSize += height;
        }
    }
    uint8_t* composite = nullptr;
    const uint8_t* compositeEnd = nullptr;
    if (compositeSize > 0) {
        auto bytes = std::make_unique<std::vector<uint8_t>>(kPadBefore + compositeSize + kPadAfter, 0);
        composite = bytes->data() + kPadBefore;
        compositeEnd = bytes->data() + bytes->size();
        textures.storage.push_back(std::move(bytes));
        // r_data.c R_GenerateComposite: every patch drawn in order into the
        // overlapped columns; holes keep what was there (zeros here).
        for (const PatchPlacement& placement : record.placements) {
            if (placement.patch < 0 || placement.patch >= static_cast<int32_t>(catalogue.patches.size())) continue;
            const std::string& picture = catalogue.patches[placement.patch];
            const int32_t x1 = placement.xOrigin;
            const int32_t x2 = std::min(x1 + PictureWidth(picture), width);
            for (int32_t x = std::max(x1, 0); x < x2; ++x) {
                if (compositeAt[x] < 0) continue;
                const int64_t offset = PictureColumnOffset(picture, x - x1);
                // Placements are drawn in order, so a later patch overwrites an earlier one where
                // their posts meet.
                if (offset >= 0) CopyPosts(picture, offset, composite + compositeAt[x], placement.yOrigin, height);
            }
        }
    }
    // A column no patch covers reads zeros.
    static const std::vector<uint8_t> zeros(kPadBefore + kPadAfter, 0);
    texture.columns.assign(width, zeros.data() + kPadBefore);
    texture.columnEnds.assign(width, zeros.data() + zeros.size());
    for (int32_t x = 0; x < width; ++x) {
        if (compositeAt[x] >= 0) {
            texture.columns[x] = composite + compositeAt[x];
            texture.columnEnds[x] = compositeEnd;
        } else if (count[x] == 1 && offsetOf[x] >= 0) {
            const auto& bytes = *textures.storage[PatchStorage(textures, patchOf[x])];
            const std::size_t lumpEnd = bytes.size() - kPadAfter;
            // The start is clamped to the lump's end, so an offset past the lump points into the
            // zero padding instead.
            const auto start = std::min<std::size_t>(kPadBefore + static_cast<std::size_t>(offsetOf[x]) + 3, lumpEnd);
            texture.columns[x] = bytes.data() + start;
            texture.columnEnds[x] = bytes.data() + bytes.size();
        }
    }
}

const WallTexture* PreparedTexture(const WallTextures& textures, int32_t number) {
    if (number < 0 || number >= static_cast<int32_t>(textures.byNumber.size())) return nullptr;
    const WallTexture& texture = textures.byNumber[number];
    // Numbers never prepared, or outside the range, give null.
    return texture.width > 0 ? &texture : nullptr;
}
