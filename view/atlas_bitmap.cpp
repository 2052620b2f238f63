// Decoding the thing icon atlas from its bitmap resource.
#include "view/atlas_bitmap.h"

#include "base/little_endian.h"
#include "view/scene.h"

std::vector<uint8_t> DecodeAtlasBitmap(const std::string& dib) {
    constexpr std::size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
    constexpr uint32_t kUncompressed = 0;        // BI_RGB
    if (dib.size() < kInfoHeaderSize) return {};
    const uint32_t headerSize = ReadU32(dib, 0);
    const int32_t width = ReadI32(dib, 4), height = ReadI32(dib, 8);
    const uint16_t bitCount = ReadU16(dib, 14);
    const uint32_t compression = ReadU32(dib, 16);
    const std::size_t stride = (kAtlasSize * 3 + 3) & ~3;
    if (width != kAtlasSize || height != kAtlasSize || bitCount != 24 || compression != kUncompressed ||
        dib.size() < static_cast<uint64_t>(headerSize) + stride * kAtlasSize)
        return {};
    const auto* pixels = reinterpret_cast<const uint8_t*>(dib.data()) + headerSize;
    std::vector<uint8_t> rgba(kAtlasSize * kAtlasSize * 4);
    for (int y = 0; y < kAtlasSize; ++y) {
        const uint8_t* row = pixels + (kAtlasSize - 1 - y) * stride;
        for (int x = 0; x < kAtlasSize; ++x) {
            const uint8_t b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            uint8_t* out = &rgba[(y * kAtlasSize + x) * 4];
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = (r == kAtlasKeyRed && g == kAtlasKeyGreen && b == kAtlasKeyBlue) ? 0 : 255;
        }
    }
    return rgba;
}
