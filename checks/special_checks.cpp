// Linedef and sector specials the game does not know, manual doors it cannot
// open, and tags that name nothing or that nothing names.
#include <algorithm>
#include <cfloat>
#include <unordered_map>
#include <unordered_set>

#include "checks/check_context.h"
#include "model/geometry.h"
#include "resources/special_kinds.h"

namespace {

// Whether one of the game's monsters opens or moves the sectors of a tag
// when it dies (A_BossDeath, A_KeenDie in DOOM II v1.9's p_enemy.c).
bool TagTriggeredByMonsters(const CheckContext& c, int32_t tag) {
    bool mancubus = false, arachnotron = false, keen = false;
    for (const Thing* t : c.things) {
        mancubus |= t->type == kMancubusType;
        arachnotron |= t->type == kArachnotronType;
        keen |= t->type == kCommanderKeenType;
    }
    const bool map07 = mapSlot == 7;
    if (tag == kBossDeathLowerTag) return keen || (map07 && mancubus);
    if (tag == kBossDeathRaiseTag) return map07 && arachnotron;
    return false;
}

// The tags of the sectors that teleport destinations stand in: EV_Teleport
// (p_telept.c) looks for one in the sectors of its tag and does nothing
// without it. Found the first time a teleport asks.
class DestinationTags {
public:
    bool Has(const CheckContext& c, int32_t tag) {
        if (!found_) Find(c);
        return tags_.count(tag) != 0;
    }

private:
    struct Box {
        float left = FLT_MAX, bottom = FLT_MAX, right = -FLT_MAX, top = -FLT_MAX;
        bool Holds(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    };

    void Find(const CheckContext& c) {
        found_ = true;
        // Each sector's box first: most sectors are far from a destination.
        std::unordered_map<const Sector*, Box> boxes;
        for (const Linedef* l : c.linedefs) {
            for (const Sector* s : {l->right.sector, l->left.sector}) {
                if (!s || s->tag == 0) continue;
                Box& b = boxes[s];
                for (const Vertex* v : {l->startVertex, l->endVertex}) {
                    b.left = std::min(b.left, v->x), b.right = std::max(b.right, v->x);
                    b.bottom = std::min(b.bottom, v->y), b.top = std::max(b.top, v->y);
                }
            }
        }
        for (const Thing* t : c.things) {
            if (t->type != kTeleportDestinationType) continue;
            for (const auto& [s, box] : boxes) {
                if (tags_.count(s->tag) || !box.Holds(t->x, t->y)) continue;
                if (PointInSector(DrawPoint{t->x, t->y, kDrawFree, nullptr}, s)) tags_.insert(s->tag);
            }
        }
    }

    bool found_ = false;
    std::unordered_set<int32_t> tags_;
};

void RunSpecialChecks(CheckContext& c) {
    std::unordered_set<int32_t> sectorTags, triggeredTags;
    DestinationTags destinations;
    for (const Sector* s : c.sectors) sectorTags.insert(s->tag);
    for (std::size_t i = 0; i < c.linedefs.size(); ++i) {
        const Linedef* l = c.linedefs[i];
        const int32_t n = static_cast<int32_t>(i);
        if (l->special == 0) continue;
        const uint32_t kinds = LinedefSpecialKinds(l->special);
        if (kinds == 0) {
            c.Report("unknown-line-special", Severity::kWarning, kObjectLinedef, n, true,
                     "LINEDEF %d の特殊効果 %d はゲームにないので、何も起きません", n, l->special);
            continue;
        }
        // EV_VerticalDoor takes the sector of the side behind the line, and
        // stops the game with I_Error when there is none.
        if ((kinds & kSpecialManualDoor) && !l->left.sector) {
            c.Report("door-one-sided", Severity::kError, kObjectLinedef, n, false,
                     "LINEDEF %d は手動で開くドア (特殊効果 %d) ですが裏側がないので、使うとゲームが止まります", n,
                     l->special);
        }
        // A manual door's sector is often given its line's tag too: the
        // sector is the line's, whatever the game does with the tag.
        triggeredTags.insert(l->tag);
        if (!(kinds & kSpecialNeedsTag)) continue;
        if (l->tag == 0) {
            // P_FindSectorFromLineTag matches tag 0 like any other.
            c.Report("tag-missing", Severity::kWarning, kObjectLinedef, n, false,
                     "LINEDEF %d の特殊効果 %d はタグのセクターを動かしますが、タグが 0 "
                     "なのでタグのない全セクターが動きます",
                     n, l->special);
        } else if (!sectorTags.count(l->tag)) {
            c.Report("tag-no-target", Severity::kWarning, kObjectLinedef, n, false,
                     "LINEDEF %d のタグ %d のセクターがないので、特殊効果 %d は何もしません", n, l->tag, l->special);
        } else if ((kinds & kSpecialTeleport) && !destinations.Has(c, l->tag)) {
            c.Report("tag-no-target", Severity::kWarning, kObjectLinedef, n, false,
                     "LINEDEF %d のタグ %d のセクターにテレポートの行き先 (Thing %d) がないので、テレポートしません", n,
                     l->tag, kTeleportDestinationType);
        }
    }
    for (std::size_t i = 0; i < c.sectors.size(); ++i) {
        const Sector* s = c.sectors[i];
        const int32_t n = static_cast<int32_t>(i);
        if (!IsKnownSectorSpecial(s->special)) {
            c.Report("unknown-sector-special", Severity::kError, kObjectSector, n, true,
                     "SECTOR %d の特殊効果 %d はゲームにないので、プレイヤーがその床に立つとゲームが止まります", n,
                     s->special);
        }
        if (s->tag != 0 && !triggeredTags.count(s->tag) && !TagTriggeredByMonsters(c, s->tag)) {
            c.Report("tagged-sector-no-trigger", Severity::kNote, kObjectSector, n, false,
                     "SECTOR %d のタグ %d を指す特殊効果の LINEDEF がありません", n, s->tag);
        }
    }
}

bool FixSpecialFinding(const Finding& f) {
    if (f.check == "unknown-line-special" && f.kind == kObjectLinedef) {
        Linedef* l = LinedefForNum(f.number);
        if (!l || l->special == 0 || LinedefSpecialKinds(l->special) != 0) return false;
        l->special = 0;
        return true;
    }
    if (f.check == "unknown-sector-special" && f.kind == kObjectSector) {
        Sector* s = SectorForNum(f.number);
        if (!s || IsKnownSectorSpecial(s->special)) return false;
        s->special = 0;
        return true;
    }
    return false;
}

}  // namespace

const CheckGroup specialChecks = {
    RunSpecialChecks,
    FixSpecialFinding,
    {
        {"unknown-line-special", Severity::kWarning, "特殊効果を消す"},
        {"unknown-sector-special", Severity::kError, "特殊効果を消す"},
        {"door-one-sided", Severity::kError, ""},
        {"tag-missing", Severity::kWarning, ""},
        {"tag-no-target", Severity::kWarning, ""},
        {"tagged-sector-no-trigger", Severity::kNote, ""},
    },
};
