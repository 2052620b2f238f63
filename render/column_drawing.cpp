// The game's column and span drawers (r_draw.c R_DrawColumn,
// R_DrawFuzzColumn, R_DrawSpan) and its masked posts (r_things.c).
#include "render/fixed_point.h"
#include "render/render_frame.h"

namespace {

// r_draw.c fuzzoffset: +1 a row below, -1 a row above.
constexpr int8_t kFuzzOffsets[50] = {1,  -1, 1,  -1, 1,  1,  -1, 1, 1, -1, 1, 1,  1, -1, 1,  1, 1,
                                     -1, -1, -1, -1, 1,  -1, -1, 1, 1, 1,  1, -1, 1, -1, 1,  1, -1,
                                     -1, 1,  1,  -1, -1, -1, -1, 1, 1, 1,  1, -1, 1, 1,  -1, 1};

// Returns 0 for an index at or past source.end, so a short column reads zeros instead of bytes
// beyond its data. The index is never negative here, because DrawColumn masks it to 0..127.
inline uint8_t Read(const ColumnSource& source, int32_t index) {
    const uint8_t* at = source.bytes + index;
    return at < source.end ? *at : 0;
}

// Marks rows yl through yh of column x in the owner buffer, one frame width per row. It does
// nothing when owner tracking is off.
void SetOwners(FrameState& s, int32_t x, int32_t yl, int32_t yh, PixelOwner owner) {
    if (!s.options.owners) return;
    const int32_t width = s.frame->width;
    PixelOwner* out = s.frame->owners.data() + yl * width + x;
    for (int32_t y = yl; y <= yh; ++y, out += width) *out = owner;
}

}  // namespace

void DrawColumn(FrameState& s, int32_t x, int32_t yl, int32_t yh, int32_t iscale, int32_t textureMid,
                ColumnSource source, const uint8_t* colormap, PixelOwner owner) {
    // An empty range draws nothing and records no owner.
    if (yh < yl) return;
    const int32_t width = s.frame->width;
    uint8_t* dest = s.frame->pixels.data() + yl * width + x;
    // Finds the texture row at screen row yl: textureMid plus the rows from the centre times
    // iscale, wrapping in unsigned arithmetic. For example, centerY 100, yl 90, iscale 1.0 and
    // textureMid 32.0 give 32.0 - 10.0 = 22.0, so the first pixel is row 22.
    auto frac = static_cast<int32_t>(static_cast<uint32_t>(textureMid) +
                                     static_cast<uint32_t>(yl - s.tables->centerY) * static_cast<uint32_t>(iscale));
    // Most columns read well inside their bytes: no check per pixel.
    const bool inside = source.bytes + 128 <= source.end;
    for (int32_t count = yh - yl; count >= 0; --count) {
        // Masks the whole part with 127, so the column repeats every 128 rows: row 130 reads row
        // 2.
        const int32_t row = (frac >> kFracBits) & 127;
        *dest = colormap[inside ? source.bytes[row] : Read(source, row)];
        dest += width;
        frac = static_cast<int32_t>(static_cast<uint32_t>(frac) + static_cast<uint32_t>(iscale));
    }
    SetOwners(s, x, yl, yh, owner);
}

void DrawFuzzColumn(FrameState& s, int32_t x, int32_t yl, int32_t yh, PixelOwner owner) {
    const int32_t height = s.frame->height;
    // Keeps the rows one above and one below, which the fuzz offsets read, inside the frame when
    // the column touches its top or bottom row.
    if (yl == 0) yl = 1;
    if (yh == height - 1) yh = height - 2;
    if (yh < yl) return;
    const int32_t width = s.frame->width;
    uint8_t* pixels = s.frame->pixels.data();
    // The 256-byte map at index 6 of the colormaps is applied to the neighbouring pixel.
    const uint8_t* map6 = s.colormaps + 6 * 256;
    for (int32_t y = yl; y <= yh; ++y) {
        const int32_t from = (y + kFuzzOffsets[s.fuzzPosition]) * width + x;
        pixels[y * width + x] = map6[pixels[from]];
        // RenderGameView resets fuzzPosition once per frame, so the pattern carries on from one
        // column to the next.
        if (++s.fuzzPosition == 50) s.fuzzPosition = 0;
    }
    SetOwners(s, x, yl, yh, owner);
}

void DrawMaskedPosts(FrameState& s, const MaskedColumn& c, ColumnSource posts) {
    const uint8_t* post = posts.bytes;
    // Each post starts with a top-row byte and a length byte, and its pixels begin at post+3. A
    // top of 0xFF ends the list, and so do fewer than two remaining bytes.
    while (post + 1 < posts.end && post[0] != 0xFF) {
        const int32_t top = post[0];
        const int32_t length = post[1];
        // Wrapping as the game's int arithmetic does.
        const auto topScreen = static_cast<int32_t>(static_cast<uint32_t>(c.spriteTopScreen) +
                                                    static_cast<uint32_t>(c.spriteYScale) * top);
        const auto bottomScreen =
            static_cast<int32_t>(static_cast<uint32_t>(topScreen) + static_cast<uint32_t>(c.spriteYScale) * length);
        // yl rounds up and yh rounds the exclusive bottom down. For example, spriteTopScreen 10.5,
        // scale 1.0, top 0 and length 4 span 10.5 to 14.5, which draws rows 11 to 14.
        int32_t yl = (topScreen + kFracUnit - 1) >> kFracBits;
        int32_t yh = (bottomScreen - 1) >> kFracBits;
        // floorClip and ceilingClip are the first hidden rows below and above, so the range stops
        // one short of each.
        if (yh >= c.floorClip) yh = c.floorClip - 1;
        if (yl <= c.ceilingClip) yl = c.ceilingClip + 1;
        if (yl <= yh) {
            // A null colormap draws the post as fuzz instead.
            if (c.colormap)
                DrawColumn(s, c.x, yl, yh, c.iscale, c.textureMid - (top << kFracBits), {post + 3, posts.end},
                           c.colormap, c.owner);
            else
                DrawFuzzColumn(s, c.x, yl, yh, c.owner);
        }
        // Skips the header, the byte before the pixels, the pixels and the byte after them.
        post += length + 4;
    }
}

void DrawSpan(FrameState& s, int32_t y, int32_t x1, int32_t x2, int32_t xFrac, int32_t yFrac, int32_t xStep,
              int32_t yStep, const uint8_t* flat, const uint8_t* colormap, const Visplane& plane, PixelObject kind) {
    // Both coordinates in one word: 6.10 each.
    uint32_t position =
        ((static_cast<uint32_t>(xFrac) << 10) & 0xFFFF0000u) | ((static_cast<uint32_t>(yFrac) >> 6) & 0x0000FFFFu);
    const uint32_t step =
        ((static_cast<uint32_t>(xStep) << 10) & 0xFFFF0000u) | ((static_cast<uint32_t>(yStep) >> 6) & 0x0000FFFFu);
    uint8_t* dest = s.frame->pixels.data() + y * s.frame->width + x1;
    for (int32_t x = x1; x <= x2; ++x) {
        // The top 6 bits (the whole part of x) pick the column, and bits 10 to 15 (the whole part
        // of y) pick the row of a 64 by 64 flat, so both wrap every 64 units. For example, xFrac
        // 3.0 and yFrac 5.0 give position 0x0C001400, so spot is 5 * 64 + 3 = 323.
        const uint32_t spot = ((position >> 4) & 0x0FC0u) | (position >> 26);
        *dest++ = colormap[flat[spot]];
        position += step;
    }
    // Gives each pixel of the span the kind and the plane's sector entry read at x + 1.
    if (s.options.owners) {
        PixelOwner* out = s.frame->owners.data() + y * s.frame->width;
        for (int32_t x = x1; x <= x2; ++x) out[x] = {kind, plane.sector[x + 1]};
    }
}
