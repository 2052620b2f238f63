// Wall textures and flats: names the game cannot find, walls it leaves
// undrawn, masked textures it draws as garbage (medusa) and solid walls that
// reach rows past a short texture (tutti-frutti).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/little_endian.h"
#include "base/names.h"
#include "checks/check_context.h"
#include "resources/catalogue.h"
#include "resources/wall_rendering.h"

namespace {

enum Part { kUpper, kMiddle, kLower };
const char* const kPartNames[] = {"上段", "中段", "下段"};
const char* const kSideNames[] = {"右側", "左側"};

std::string Upper(std::string name) {
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return name;
}

char* PartField(Sidedef& side, int part) {
    return part == kUpper ? side.upper : part == kMiddle ? side.middle : side.lower;
}
const char* PartField(const Sidedef& side, int part) { return PartField(const_cast<Sidedef&>(side), part); }

struct TextureFacts {
    int32_t number;  // in TEXTURE1: 0 is drawn as nothing
    int32_t height;
    bool sharedColumn;  // a column covered by more than one patch: built as a composite
};

// The catalogue's names, looked up as the game does (letter case ignored,
// the first of a texture name, any flat of a flat name).
class ArtIndex {
public:
    explicit ArtIndex(const Catalogue& art) {
        for (std::size_t i = 0; i < art.textures.size(); ++i) {
            const TextureRecord& t = art.textures[i];
            textures_.emplace(Upper(NameText(t.name)),
                              TextureFacts{static_cast<int32_t>(i), t.height, HasSharedColumn(art, t)});
        }
        for (const Flat& f : art.flats) flats_.insert(Upper(NameText(f.name)));
    }
    // Null when the game has no texture of that name.
    const TextureFacts* Texture(const char* field) const {
        const auto at = textures_.find(Upper(NameText(field)));
        return at == textures_.end() ? nullptr : &at->second;
    }
    bool HasFlat(const char* field) const { return flats_.count(Upper(NameText(field))) != 0; }

private:
    // As the game builds its column lookup (r_data.c R_GenerateLookup): each
    // patch covers the columns of its width from its x origin, cut to the
    // texture's width.
    static bool HasSharedColumn(const Catalogue& art, const TextureRecord& t) {
        if (t.placements.size() < 2 || t.width <= 0) return false;
        std::vector<int32_t> count(static_cast<std::size_t>(t.width), 0);
        for (const PatchPlacement& p : t.placements) {
            if (p.patch < 0 || static_cast<std::size_t>(p.patch) >= art.patches.size()) continue;
            const std::string& picture = art.patches[static_cast<std::size_t>(p.patch)];
            if (picture.size() < 2) continue;
            const int32_t from = std::max<int32_t>(0, p.xOrigin);
            const int32_t to = std::min<int32_t>(t.width, p.xOrigin + ReadI16(picture, 0));
            for (int32_t x = from; x < to; ++x) {
                if (++count[static_cast<std::size_t>(x)] > 1) return true;
            }
        }
        return false;
    }

    std::unordered_map<std::string, TextureFacts> textures_;
    std::unordered_set<std::string> flats_;
};

bool NoTextureMark(const char* field) { return field[0] == kNoTextureMark; }

bool SkyCeiling(const Sector* s) { return Upper(NameText(s->ceilingFlat)) == kSkyFlatName; }

// A part of a wall the renderer draws, at the map's present heights: where it
// is (top and bottom, empty when top <= bottom) and the texture's row at its
// top, before the column drawer wraps it (r_segs.c R_StoreWallRange).
struct DrawnPart {
    int part;
    int32_t top, bottom;
    int32_t rowAtTop;
};

// The parts the renderer draws on one side of a linedef; the height of each
// part's texture places its rows.
template <typename HeightOf>
std::vector<DrawnPart> PartsDrawn(const Linedef& l, int sideNumber, HeightOf heightOf) {
    const Sidedef& side = sideNumber == 0 ? l.right : l.left;
    const Sector* front = side.sector;
    const Sector* back = sideNumber == 0 ? l.left.sector : l.right.sector;
    std::vector<DrawnPart> parts;
    if (!front) return parts;
    if (!back) {
        const int32_t textureTop =
            (l.flags & kLinedefLowerUnpegged) ? front->floorHeight + heightOf(side.middle) : front->ceilingHeight;
        parts.push_back(
            {kMiddle, front->ceilingHeight, front->floorHeight, textureTop + side.yOffset - front->ceilingHeight});
        return parts;
    }
    // Under a sky on both sides the wall starts at the other side's ceiling,
    // and no upper texture is drawn above it.
    const int32_t wallTop = SkyCeiling(front) && SkyCeiling(back) ? back->ceilingHeight : front->ceilingHeight;
    int32_t lowerLimit = wallTop;
    if (back->ceilingHeight < wallTop) {
        const int32_t textureTop =
            (l.flags & kLinedefUpperUnpegged) ? wallTop : back->ceilingHeight + heightOf(side.upper);
        const int32_t bottom = std::max(back->ceilingHeight, front->floorHeight);
        parts.push_back({kUpper, wallTop, bottom, textureTop + side.yOffset - wallTop});
        lowerLimit = std::min(lowerLimit, bottom);
    }
    if (back->floorHeight > front->floorHeight) {
        const int32_t top = std::min(back->floorHeight, lowerLimit);
        const int32_t textureTop = (l.flags & kLinedefLowerUnpegged) ? wallTop : back->floorHeight;
        parts.push_back({kLower, top, front->floorHeight, textureTop + side.yOffset - top});
    }
    return parts;
}

// The sectors whose heights a special can change: those a tagged special
// names, and the sector behind a line whose special needs no tag (a door
// opened by hand).
std::unordered_set<const Sector*> MovableSectors() {
    std::unordered_set<int32_t> tags;
    std::unordered_set<const Sector*> movable;
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->special == 0) continue;
        if (l->tag != 0)
            tags.insert(l->tag);
        else if (l->left.sector)
            movable.insert(l->left.sector);
    }
    for (const Sector* s = sectors; s; s = s->next) {
        if (s->tag != 0 && tags.count(s->tag)) movable.insert(s);
    }
    return movable;
}

// Whether the player can look at the walls of a sector from inside it. A
// sector too low to stand in whose heights never change is taken for a
// place the player does not look into: a pit of sky beyond the level's
// edge, a closed hollow, the space under a sealed ceiling.
bool LookedInto(const Sector* s, const std::unordered_set<const Sector*>& movable) {
    return s->ceilingHeight - s->floorHeight >= kPlayerHeight || movable.count(s) != 0;
}

struct SidePart {
    int side;  // 0 right, 1 left
    int part;
};

// A name the renderer draws nothing for.
bool Undrawn(const ArtIndex* art, const char* field) {
    if (NoTextureMark(field)) return true;
    const TextureFacts* t = art ? art->Texture(field) : nullptr;
    return t && t->number == 0;
}

// The parts the renderer would draw but has no texture for, by linedef. A
// sector no one-sided line bounds, all of whose lowers (uppers) are left
// out, is a fake floor (ceiling) made on purpose: the floor beyond it is
// what the player sees there, so those parts are not counted.
std::unordered_map<const Linedef*, std::vector<SidePart>> UndrawnParts(const ArtIndex* art) {
    struct Tally {
        int needed[3] = {};
        int missing[3] = {};
        bool enclosed = true;
    };
    const std::unordered_set<const Sector*> movable = MovableSectors();
    std::unordered_map<const Sector*, Tally> tally;
    std::unordered_map<const Linedef*, std::vector<SidePart>> found;
    const auto noHeight = [](const char*) { return 0; };
    for (const Linedef* l = linedefs; l; l = l->next) {
        if (l->right.sector && !l->left.sector) tally[l->right.sector].enclosed = false;
        for (int s = 0; s < 2; ++s) {
            const Sidedef& side = s == 0 ? l->right : l->left;
            if (!side.sector || !LookedInto(side.sector, movable)) continue;
            for (const DrawnPart& p : PartsDrawn(*l, s, noHeight)) {
                Tally& t = tally[side.sector];
                ++t.needed[p.part];
                if (!Undrawn(art, PartField(side, p.part))) continue;
                ++t.missing[p.part];
                found[l].push_back({s, p.part});
            }
        }
    }
    for (auto at = found.begin(); at != found.end();) {
        const Linedef* l = at->first;
        std::vector<SidePart>& parts = at->second;
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](const SidePart& p) {
                                       if (p.part == kMiddle) return false;
                                       const Tally& t = tally[p.side == 0 ? l->right.sector : l->left.sector];
                                       return t.enclosed && t.missing[p.part] == t.needed[p.part];
                                   }),
                    parts.end());
        at = parts.empty() ? found.erase(at) : std::next(at);
    }
    return found;
}

// "右側の上段"
std::string PartText(int side, int part) { return std::string(kSideNames[side]) + "の" + kPartNames[part]; }

void Append(std::string& list, const std::string& item) {
    if (!list.empty()) list += "、";
    list += item;
}

int32_t HeightIn(const ArtIndex& art, const char* field) {
    const TextureFacts* t = art.Texture(field);
    return t ? t->height : 0;
}

void CheckLinedef(CheckContext& c, const ArtIndex& art, const std::unordered_set<const Sector*>& movable,
                  const std::vector<SidePart>* undrawn, const Linedef& l, int32_t number) {
    std::string unknown, missing, garbage, medusa;
    if (undrawn) {
        for (const SidePart& p : *undrawn) Append(missing, PartText(p.side, p.part));
    }
    const auto heightOf = [&](const char* field) { return HeightIn(art, field); };
    for (int s = 0; s < 2; ++s) {
        const Sidedef& side = s == 0 ? l.right : l.left;
        if (!side.sector) continue;
        // The game looks up every name of a side, drawn or not.
        for (int part : {kUpper, kMiddle, kLower}) {
            const char* field = PartField(side, part);
            if (!NoTextureMark(field) && !art.Texture(field))
                Append(unknown, PartText(s, part) + " \"" + NameText(field) + "\"");
        }
        if (!LookedInto(side.sector, movable)) continue;
        for (const DrawnPart& p : PartsDrawn(l, s, heightOf)) {
            const char* field = PartField(side, p.part);
            const TextureFacts* t = art.Texture(field);
            if (!t || t->number == 0 || t->height >= kWallColumnRows || p.top <= p.bottom) continue;
            const int32_t rows = p.top - p.bottom;
            const int32_t firstRow = ((p.rowAtTop % kWallColumnRows) + kWallColumnRows) % kWallColumnRows;
            if (firstRow + rows > t->height) {
                char text[160];
                std::snprintf(text, sizeof text, "%s %s (高さ %d、描かれる行 %d から %d まで)",
                              PartText(s, p.part).c_str(), NameText(field).c_str(), t->height, firstRow,
                              firstRow + rows - 1);
                Append(garbage, text);
            }
        }
        const Sector* other = s == 0 ? l.left.sector : l.right.sector;
        const TextureFacts* middle = art.Texture(side.middle);
        if (other && !NoTextureMark(side.middle) && middle && middle->number != 0 && middle->sharedColumn)
            Append(medusa, std::string(kSideNames[s]) + " " + NameText(side.middle));
    }
    if (!unknown.empty())
        c.Report("unknown-texture", Severity::kError, kObjectLinedef, number, false,
                 "LINEDEF %d の%s はゲームにないテクスチャで、ゲームはマップを読むところで止まります", number,
                 unknown.c_str());
    // Beside a sector a special moves, the gap is the one the start heights
    // leave; whether the player ever sees it depends on when the special
    // runs (a closet that opens, a floor that lowers first), so it is a note.
    const bool moves = movable.count(l.right.sector) != 0 || (l.left.sector && movable.count(l.left.sector) != 0);
    if (!missing.empty() && moves)
        c.Report(
            "missing-texture", Severity::kNote, kObjectLinedef, number, true,
            "LINEDEF %d "
            "の%sにテクスチャがありません。特殊で動くセクターの隣なので、動く前か後にだけ何も描かれない隙間が見えます",
            number, missing.c_str());
    else if (!missing.empty())
        c.Report("missing-texture", Severity::kWarning, kObjectLinedef, number, true,
                 "LINEDEF %d の%sは見える壁なのにテクスチャがなく、ゲームでは何も描かれません", number,
                 missing.c_str());
    if (!medusa.empty())
        c.Report("medusa", Severity::kWarning, kObjectLinedef, number, false,
                 "LINEDEF %d の両面の中段 (%s) は複数のパッチが重なるテクスチャで、ゲームではごみが描かれます", number,
                 medusa.c_str());
    if (!garbage.empty())
        c.Report("tutti-frutti", Severity::kWarning, kObjectLinedef, number, false,
                 "LINEDEF %d の%s: ゲームはテクスチャの行を %d で折り返すので、高さを超えた行にごみが描かれます",
                 number, garbage.c_str(), kWallColumnRows);
}

void RunTextureChecks(CheckContext& c) {
    if (!c.options.art) return;
    const ArtIndex art(*c.options.art);
    const std::unordered_set<const Sector*> movable = MovableSectors();
    const auto undrawn = UndrawnParts(&art);
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        const auto at = undrawn.find(c.linedefs[i]);
        CheckLinedef(c, art, movable, at == undrawn.end() ? nullptr : &at->second, *c.linedefs[i],
                     static_cast<int32_t>(i));
    }
    for (std::size_t i = 0; i < c.sectors.size(); ++i) {
        const Sector& s = *c.sectors[i];
        std::string unknown;
        if (!art.HasFlat(s.floorFlat)) Append(unknown, "床 \"" + NameText(s.floorFlat) + "\"");
        if (!art.HasFlat(s.ceilingFlat)) Append(unknown, "天井 \"" + NameText(s.ceilingFlat) + "\"");
        if (!unknown.empty())
            c.Report("unknown-flat", Severity::kError, kObjectSector, static_cast<int32_t>(i), false,
                     "SECTOR %d の%s はゲームにないフラットで、ゲームはマップを読むところで止まります",
                     static_cast<int32_t>(i), unknown.c_str());
    }
}

// A name the fix may give: one the game draws.
bool Drawable(const ArtIndex* art, const char* field) {
    if (NameText(field).empty() || NoTextureMark(field)) return false;
    if (!art) return true;
    const TextureFacts* t = art->Texture(field);
    return t && t->number != 0;
}

bool FixMissingTexture(const Finding& f) {
    if (f.check != "missing-texture" || f.kind != kObjectLinedef) return false;
    Linedef* l = LinedefForNum(f.number);
    if (!l) return false;
    // The names are those of the editor's art, the catalogue the checks
    // were given in the editor and in keldra-cli.
    const ArtIndex* art = nullptr;
    std::unique_ptr<ArtIndex> index;
    if (!catalogue.textures.empty()) {
        index = std::make_unique<ArtIndex>(catalogue);
        art = index.get();
    }
    const char* const defaults[] = {defaultUpper, defaultMiddle, defaultLower};
    const auto undrawn = UndrawnParts(art);
    const auto at = undrawn.find(l);
    if (at == undrawn.end()) return false;
    std::vector<char*> fields;
    std::vector<const char*> names;
    for (const SidePart& p : at->second) {
        if (!Drawable(art, defaults[p.part])) return false;
        fields.push_back(PartField(p.side == 0 ? l->right : l->left, p.part));
        names.push_back(defaults[p.part]);
    }
    if (fields.empty()) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) std::memcpy(fields[i], names[i], 8);
    return true;
}

}  // namespace

const CheckGroup textureChecks = {
    RunTextureChecks,
    FixMissingTexture,
    {
        {"missing-texture", Severity::kWarning, "デフォルトテクスチャを貼る"},
        {"unknown-texture", Severity::kError, ""},
        {"unknown-flat", Severity::kError, ""},
        {"medusa", Severity::kWarning, ""},
        {"tutti-frutti", Severity::kWarning, ""},
    },
};
