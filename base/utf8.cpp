// Reading UTF-8 text.
#include "base/utf8.h"

bool NextUtf8(std::string_view text, std::size_t& i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    c = lead;
    ++i;
    if (length == 1) return true;
    if (length == 0 || i - 1 + length > text.size()) return false;
    char32_t decoded = lead & (0x7F >> length);
    for (std::size_t k = 0; k + 1 < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        decoded = (decoded << 6) | (byte(i + k) & 0x3F);
    }
    c = decoded;
    i += length - 1;
    return true;
}

bool IsUtf8(std::string_view text) {
    char32_t c = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!NextUtf8(text, i, c)) return false;
    }
    return true;
}
