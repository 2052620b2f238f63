// Reading UTF-8 character by character, whole sequences and broken ones.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Read {
    char32_t c;
    bool whole;
};

std::vector<Read> ReadAll(std::string_view text) {
    std::vector<Read> read;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const bool whole = NextUtf8(text, i, c);
        read.push_back({c, whole});
    }
    return read;
}

TEST(Utf8Test, WholeSequencesGiveTheirCharacterAndBrokenBytesStandAlone) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Read> read;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"ASCII", "a/", {{U'a', true}, {U'/', true}}, true},
        {"two, three and four bytes",
         "\xC3\xA9\xE3\x83\x9E\xF0\x9F\x98\x80",
         {{0xE9, true}, {0x30DE, true}, {0x1F600, true}},
         true},
        {"a sequence cut short by the end", "a\xE3\x83", {{U'a', true}, {0xE3, false}, {0x83, false}}, false},
        {"a lead byte followed by ASCII",
         "\xC3"
         "A",
         {{0xC3, false}, {U'A', true}},
         false},
        {"a continuation byte alone", "\x80", {{0x80, false}}, false},
        {"code page 932 bytes", "\x83}", {{0x83, false}, {U'}', true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Read> read = ReadAll(c.text);
        ASSERT_EQ(read.size(), c.read.size());
        for (std::size_t k = 0; k < read.size(); ++k) {
            EXPECT_EQ(read[k].c, c.read[k].c) << k;
            EXPECT_EQ(read[k].whole, c.read[k].whole) << k;
        }
        EXPECT_EQ(IsUtf8(c.text), c.utf8);
    }
}

}  // namespace
