// The icon atlas's bitmap resource decoded: rows turned top first, channels
// to RGBA, the key colour transparent, and every other kind of bitmap refused.
#include "view/atlas_bitmap.h"

#include <gtest/gtest.h>

#include "base/little_endian.h"
#include "view/scene.h"

namespace {

constexpr std::size_t kStride = (kAtlasSize * 3 + 3) & ~3;

struct Header {
    uint32_t size = 40;
    int32_t width = kAtlasSize, height = kAtlasSize;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
};

// An atlas bitmap of mid grey, with the given pixels (x, y from the top) set.
struct Pixel {
    int x, y;
    uint8_t r, g, b;
};
std::string Dib(const Header& h, const std::vector<Pixel>& pixels = {}) {
    std::string dib;
    PutU32(dib, h.size);
    PutI32(dib, h.width);
    PutI32(dib, h.height);
    PutU16(dib, 1);  // planes
    PutU16(dib, h.bitCount);
    PutU32(dib, h.compression);
    dib.resize(h.size, '\0');
    std::string rows(kStride * kAtlasSize, '\x40');
    for (const Pixel& p : pixels) {
        const std::size_t at = (kAtlasSize - 1 - p.y) * kStride + 3 * p.x;
        rows[at] = static_cast<char>(p.b);
        rows[at + 1] = static_cast<char>(p.g);
        rows[at + 2] = static_cast<char>(p.r);
    }
    return dib + rows;
}

std::vector<uint8_t> At(const std::vector<uint8_t>& rgba, int x, int y) {
    const auto* p = &rgba[(static_cast<std::size_t>(y) * kAtlasSize + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(AtlasBitmapTest, RowsComeTopFirstInRgbaWithTheKeyColourTransparent) {
    const std::string dib = Dib({}, {{0, 0, 10, 20, 30},
                                     {kAtlasSize - 1, kAtlasSize - 1, 200, 100, 50},
                                     {5, 1, kAtlasKeyRed, kAtlasKeyGreen, kAtlasKeyBlue},
                                     {6, 1, kAtlasKeyRed, kAtlasKeyGreen, kAtlasKeyBlue + 1}});
    const std::vector<uint8_t> rgba = DecodeAtlasBitmap(dib);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(kAtlasSize * kAtlasSize * 4));
    EXPECT_EQ(At(rgba, 0, 0), (std::vector<uint8_t>{10, 20, 30, 255}));
    EXPECT_EQ(At(rgba, kAtlasSize - 1, kAtlasSize - 1), (std::vector<uint8_t>{200, 100, 50, 255}));
    EXPECT_EQ(At(rgba, 5, 1), (std::vector<uint8_t>{kAtlasKeyRed, kAtlasKeyGreen, kAtlasKeyBlue, 0}));
    EXPECT_EQ(At(rgba, 6, 1)[3], 255);  // one step off the key is opaque
    EXPECT_EQ(At(rgba, 1, 0), (std::vector<uint8_t>{0x40, 0x40, 0x40, 255}));
}

TEST(AtlasBitmapTest, PixelsFollowALongerInfoHeader) {
    Header h;
    h.size = 124;  // a version 5 header
    const std::vector<uint8_t> rgba = DecodeAtlasBitmap(Dib(h, {{0, 0, 1, 2, 3}}));
    ASSERT_FALSE(rgba.empty());
    EXPECT_EQ(At(rgba, 0, 0), (std::vector<uint8_t>{1, 2, 3, 255}));
}

TEST(AtlasBitmapTest, OtherBitmapsAndShortBytesAreRefused) {
    const std::string whole = Dib({});
    const struct {
        const char* what;
        std::string dib;
    } cases[] = {
        {"no bytes", ""},
        {"shorter than the info header", whole.substr(0, 39)},
        {"one pixel byte short", whole.substr(0, whole.size() - 1)},
        {"another width", Dib({.width = kAtlasSize - 1})},
        {"top row first", Dib({.height = -kAtlasSize})},
        {"32 bits a pixel", Dib({.bitCount = 32})},
        {"run-length coded", Dib({.compression = 1})},
        {"a header longer than the bytes", Dib({.size = 40}).replace(0, 4, std::string("\xff\xff\xff\xff", 4))},
    };
    for (const auto& c : cases) EXPECT_TRUE(DecodeAtlasBitmap(c.dib).empty()) << c.what;
}

}  // namespace
