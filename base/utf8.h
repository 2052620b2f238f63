// Reading UTF-8 text character by character.
#pragma once

#include <cstddef>
#include <string_view>

// Decodes the character at byte i of text into c and moves i past it. A byte
// that does not begin a whole sequence is taken alone: false, with c the
// byte's value.
bool NextUtf8(std::string_view text, std::size_t& i, char32_t& c);
// Whether every byte of text belongs to a whole UTF-8 sequence.
bool IsUtf8(std::string_view text);
