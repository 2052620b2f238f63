// The thing icon atlas decoded from the bytes of its bitmap resource into
// the RGBA pixels the view's texture takes, the key colour transparent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The atlas pixels where the thing's own colour shows through.
constexpr uint8_t kAtlasKeyRed = 126, kAtlasKeyGreen = 127, kAtlasKeyBlue = 128;

// A device-independent bitmap as a bitmap resource holds it (the info
// header, then the rows bottom first, blue, green, red, each row padded to
// 4 bytes) of kAtlasSize by kAtlasSize pixels at 24 bits, uncompressed, as
// RGBA top row first; empty for anything else or bytes that end too soon.
std::vector<uint8_t> DecodeAtlasBitmap(const std::string& dib);
