// Loading the catalogue, checking every count and offset against the lump
// it points into.
#include "resources/catalogue.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/names.h"
#include "base/report.h"
#include "platform/files.h"

// This is replaced only when LoadIwad succeeds, so a failed load keeps the catalogue that was
// there before.
Catalogue catalogue;

namespace {

// Whether two lump names are the same, letter case ignored, as the game
// compares them: a name is never found by a longer one it begins.
bool SameName(const std::string& stored, const std::string& wanted) {
    // Unequal lengths fail at once, so a stored name that begins with the wanted one still does
    // not match.
    if (wanted.size() != stored.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(stored[i])) !=
            std::toupper(static_cast<unsigned char>(wanted[i]))) {
            return false;
        }
    }
    return true;
}

int FindIn(const Catalogue& c, const std::string& name) {
    // The lowest-indexed lump with the name is the one found.
    for (int i = 0; i < static_cast<int>(c.wad.lumps.size()); ++i) {
        if (SameName(c.wad.lumps[i].name, name)) return i;
    }
    // When no lump matches, the result is the lump count, which callers compare against.
    return static_cast<int>(c.wad.lumps.size());
}

// The lump, or false when it is missing.
bool ReadLump(const Catalogue& c, const std::string& name, std::string& out) {
    const int index = FindIn(c, name);
    if (index >= static_cast<int>(c.wad.lumps.size())) return false;
    out = LumpBytes(c.wad, index);
    return true;
}

// A damaged part: said in the debug log and kept in the catalogue's list.
void Damage(Catalogue& c, const std::string& text) {
    LogDebug("%s\n", text.c_str());
    c.damage.push_back(text);
}

std::string Text(const char* format, long long a, long long b = 0) {
    char text[160];
    // snprintf cuts a message to 159 characters. Formats that use only one value still get b, and
    // they ignore it.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The count at the start of a lump of entries of entrySize bytes, cut to
// the entries the lump holds: those that are there are still read.
int32_t CountThatFits(Catalogue& c, const std::string& lump, std::size_t entrySize, const char* what) {
    // Callers make sure the lump has at least 4 bytes, since the size - 4 below would wrap if it
    // did not. A count above 2^31 reads as negative, and then none are kept.
    const auto count = static_cast<int32_t>(ReadU32(lump, 0));
    const auto fits = static_cast<int32_t>((lump.size() - 4) / entrySize);
    if (count >= 0 && count <= fits) return count;
    // For example, a 20-byte lump of 4-byte entries claiming 10 keeps 4 and records the damage.
    const int32_t kept = count < 0 ? 0 : fits;
    Damage(c, Text(what, count, kept));
    return kept;
}

void ReadTextures(Catalogue& c, const std::string& lump) {
    if (lump.size() < 4) return;
    const int32_t count =
        CountThatFits(c, lump, 4, "TEXTURE1: テクスチャの数 %lld が lump に収まりません (%lld 個を読みます)");
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t at = ReadU32(lump, 4 + 4 * static_cast<std::size_t>(i));
        // Checking at against the size before subtracting keeps the subtraction from wrapping. 22
        // bytes is the fixed record header.
        if (at > lump.size() || lump.size() - at < 22) {
            Damage(c, Text("TEXTURE1: テクスチャ %lld が lump の外にあります", i));
            continue;
        }
        TextureRecord t{};
        std::memcpy(t.name, lump.data() + at, 8);
        t.width = ReadI16(lump, at + 12);
        t.height = ReadI16(lump, at + 14);
        const int16_t placements = ReadI16(lump, at + 20);
        // A record that is skipped here shifts every later texture's catalogue number down by one.
        if (placements < 0 || static_cast<std::size_t>(placements) > (lump.size() - at - 22) / 10 || t.width <= 0 ||
            t.height <= 0 || t.width > kMaxImageSide || t.height > kMaxImageSide) {
            Damage(c, "TEXTURE1: テクスチャ " + NameText(t.name) + " が正しくありません");
            continue;
        }
        for (int16_t p = 0; p < placements; ++p) {
            const std::size_t b = at + 22 + 10 * static_cast<std::size_t>(p);
            // Three 16-bit values are read from each 10-byte placement; its last 4 bytes are not
            // read.
            t.placements.push_back({ReadI16(lump, b), ReadI16(lump, b + 2), ReadI16(lump, b + 4)});
        }
        c.textures.push_back(std::move(t));
    }
}

}  // namespace

int LoadIwad(const std::string& bytes, std::string* error) {
    // Loading goes into a local catalogue, so any early return leaves the global one untouched.
    Catalogue c;
    std::string problem;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return 0;
    };
    if (!ParseWad(bytes, c.wad, problem)) return fail(problem);
    if (c.wad.kind != "IWAD") return fail("IWAD ではありません (" + c.wad.kind + ")");

    std::string pnames, texture1;
    for (const auto& [name, lump] :
         {std::pair<const char*, std::string*>{"PNAMES", &pnames}, {"TEXTURE1", &texture1}, {"PLAYPAL", &c.palette}}) {
        // These three lumps are the only ones whose absence fails the load.
        if (!ReadLump(c, name, *lump)) return fail(std::string(name) + " lump が見つかりません");
    }

    if (pnames.size() >= 4) {
        const int32_t count =
            CountThatFits(c, pnames, 8, "PNAMES: パッチの数 %lld が lump に収まりません (%lld 個を読みます)");
        for (int32_t i = 0; i < count; ++i) {
            const std::string name = NameText(pnames.data() + 4 + 8 * static_cast<std::size_t>(i));
            std::string picture;
            if (!ReadLump(c, name, picture)) LogDebug("%s lump が見つかりません\n", name.c_str());
            c.patchNames.push_back(name);
            // A missing patch lump is kept as an empty string, so patch numbers stay in PNAMES
            // order; its width then reads as 0.
            c.patches.push_back(std::move(picture));
        }
    }
    ReadTextures(c, texture1);
    if (!ReadLump(c, "COLORMAP", c.colormap)) LogDebug("COLORMAP lump が見つかりません\n");

    const int lumps = static_cast<int>(c.wad.lumps.size());
    const int start = FindIn(c, "F_START");
    if (start < lumps) {
        // If F_END is missing, the result is the lump count, so flats run to the last lump. If
        // F_END comes before F_START, none are read.
        const int end = FindIn(c, "F_END");
        for (int i = start + 1; i <= end - 1 && i < lumps; ++i) {
            // Zero-size lumps between the markers are passed over.
            if (c.wad.lumps[i].size == 0) continue;
            Flat flat{};
            SetName(flat.name, c.wad.lumps[i].name.c_str());
            flat.pixels = LumpBytes(c.wad, i);
            flat.pixels.resize(4096, '\0');  // a short flat is shown with index 0 where it ends
            c.flats.push_back(std::move(flat));
        }
    }

    for (int row = 0; row < kNumThingTypes; ++row) {
        const char* name = thingTypes[row].spriteName;
        if (!*name) continue;
        if (!ReadLump(c, name, c.sprites[row])) LogDebug("%s lump が見つかりません\n", name);
    }
    std::vector<std::string> spriteDamage;
    // This needs c.wad's bytes, so it must run before they are cleared below.
    c.spriteFrames = SortSpriteLumps(c.wad, spriteDamage);
    for (const std::string& text : spriteDamage) Damage(c, text);
    // Everything needed is copied out; the file's bytes are not kept.
    c.wad.bytes = std::string();
    catalogue = std::move(c);
    return 1;
}

int LoadIwadFile(const std::string& path, std::string* error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (error) *error = "ファイルを読み込めません";
        return 0;
    }
    return LoadIwad(bytes, error);
}

int FindTexture(const char* name) {
    const std::string wanted = NameText(name);
    for (int i = 0; i < static_cast<int>(catalogue.textures.size()); ++i) {
        // Names are compared after NameText, letter case ignored. The first match wins, and -1
        // means none was found.
        if (SameName(NameText(catalogue.textures[i].name), wanted)) return i;
    }
    return -1;
}

int FindFlat(const char* name) {
    const std::string wanted = NameText(name);
    for (int i = 0; i < static_cast<int>(catalogue.flats.size()); ++i) {
        if (SameName(NameText(catalogue.flats[i].name), wanted)) return i;
    }
    return -1;
}

std::string TextureName(int number) {
    // An out-of-range number gives "-" instead of a name.
    if (number < 0 || number >= static_cast<int>(catalogue.textures.size())) return "-";
    return NameText(catalogue.textures[number].name);
}
