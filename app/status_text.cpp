// The status bar's texts.
#include "app/status_text.h"

#include <cmath>
#include <cstdio>

#include "app/frame_state.h"
#include "model/map.h"
#include "model/selection.h"
#include "platform/shell.h"
#include "resources/game_tables.h"
#include "resources/thing_types.h"
#include "view/map_input.h"
#include "view/view3d.h"
#include "view/view3d_mode.h"
#include "view/view_transform.h"

namespace {

// A number read from a file may lie outside a table: say so instead of
// reading past it.
const char* TableText(const char* const* table, int count, int32_t row) {
    return row >= 0 && row < count ? table[row] : "?";
}

// Toward zero, as the texts show coordinates; a value beyond int's range
// (a view scrolled very far) is held at its end instead of overflowing.
int Truncated(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

std::string Format(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string FlagList(int32_t flags, const char* const* names, int count, const char* none) {
    if (flags == 0) return none;
    std::string text;
    for (int bit = 0; bit < count; ++bit) {
        if (flags & (1 << bit)) text += names[bit];
    }
    return text;
}

// The record's number: its position in its list, -1 when not there.
template <typename T>
int32_t NumberIn(const T* list, const void* record) {
    int32_t n = 0;
    for (const T* r = list; r; r = r->next, ++n) {
        if (r == record) return n;
    }
    return -1;
}

// Several objects: how many of each kind.
std::string CountsText() {
    static const struct {
        int32_t kind;
        const char* name;
    } kKinds[] = {
        {kObjectVertex, "VERTEX"}, {kObjectLinedef, "LINEDEF"}, {kObjectSector, "SECTOR"}, {kObjectThing, "THING"}};
    std::string text = " 選択:";
    for (const auto& k : kKinds) {
        if (const int32_t n = selection.Count(k.kind)) text += Format(" %s %d ", k.name, n);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string SelectionText() {
    static const char* const kLinedefFlags[] = {"IM ", "BM ", "TS ", "UU ", "LU ", "SE ", "BS ", "NA ", "AA "};
    static const char* const kThingFlags[] = {"1/2 ", "3 ", "4/5 ", "deaf ", "net"};
    const MapObject only = selection.Single();
    switch (only.kind) {
        case kObjectVertex: {
            const auto* v = static_cast<const Vertex*>(only.object);
            return Format("Vertex  X %d Y%d", Truncated(v->x), Truncated(v->y));
        }
        case kObjectLinedef: {
            const auto* l = static_cast<const Linedef*>(only.object);
            return "Linedef  Flags: " + FlagList(l->flags, kLinedefFlags, 9, "none ") +
                   Format(" Special: %s  Tag: %d", TableText(linedefSpecialNames, kNumLinedefSpecials, l->special),
                          l->tag);
        }
        case kObjectSector: {
            const auto* s = static_cast<const Sector*>(only.object);
            return Format("Sector  Floor: %d  Ceiling: %d  Light: %d  Special: %s  Tag: %d", s->floorHeight,
                          s->ceilingHeight, s->light, TableText(sectorSpecialNames, kNumSectorSpecials, s->special),
                          s->tag);
        }
        case kObjectThing: {
            const auto* t = static_cast<const Thing*>(only.object);
            std::string name = t->typeIndex >= 0 && t->typeIndex < kNumThingTypes ? thingTypes[t->typeIndex].name : "?";
            // A type the game lacks is named by its number, which is all there is of it.
            if (t->typeIndex == kUnknownThingRow) name += " " + std::to_string(t->type);
            return Format("Thing (%s)  Angle: %d  Options: ", name.c_str(), t->angle) +
                   FlagList(t->flags, kThingFlags, 5, "none");
        }
        default:
            return "無し";
    }
}

std::string ModeText() {
    switch (mapMode) {
        case MapMode::kPvsTest:
            return " PVSテストモード";
        case MapMode::kDrawSector:
            return " セクター描画モード";
        case MapMode::kInsertVertex:
            return " Vertex 挿入モード";
        default:
            return selection.Count() > 1 ? CountsText() : " 選択オブジェクト: " + SelectionText();
    }
}

}  // namespace

std::string HoverText() {
    const void* o = hover.object;
    int32_t n = -1;
    const char* kind = "";
    switch (hover.kind) {
        case kObjectVertex:
            n = NumberIn(vertices, o);
            kind = "Vertex";
            break;
        case kObjectLinedef:
            n = NumberIn(linedefs, o);
            kind = "Linedef";
            break;
        case kObjectSector:
            n = NumberIn(sectors, o);
            kind = "Sector";
            break;
        case kObjectThing:
            n = NumberIn(things, o);
            kind = "Thing";
            break;
        default:
            break;
    }
    return n < 0 ? "" : Format(" %s %d", kind, n);
}

namespace {

// In 3D: the counts of the frame shown, the camera, the frame's size and
// what was clicked.
std::array<std::string, kStatusParts> View3dTexts() {
    std::array<std::string, kStatusParts> texts;
    texts[0] = CountsText(View3dCounts());
    if (!view3d.note.empty()) texts[0] = view3d.note;
    if (savedNote) texts[0] = " 保存しました";
    if (builtNote) texts[0] = " ビルドしました";
    view3d.note.clear();
    savedNote = builtNote = false;
    texts[1] = View3dCameraText();
    texts[2] = view3d.scale == 2 ? " 640x400" : " 320x200";
    texts[3] = View3dPickText();
    texts[kHoverPart] = View3dHoverText();
    return texts;
}

}  // namespace

bool StatusShowsCountsPastLimits(const std::array<std::string, kStatusParts>& texts) {
    return view3d.active && texts[0] == CountsText(View3dCounts()) && CountsPastLimits(View3dCounts());
}

std::array<std::string, kStatusParts> StatusTexts() {
    if (view3d.active) return View3dTexts();
    std::array<std::string, kStatusParts> texts;
    texts[0] = ModeText();
    if (savedNote) texts[0] = " 保存しました";
    if (builtNote) texts[0] = " ビルドしました";
    savedNote = builtNote = false;
    texts[1] = Format(" Center: X %d Y %d", Truncated(viewCentreX), Truncated(viewCentreY));
    texts[2] = Format(" Scale: %.03f", static_cast<double>(viewScale));
    texts[3] =
        Format(" Sectors: %d  Linedefs: %d  Vertices: %d  Things: %d", numsectors, numlinedefs, numvertices, numthings);
    texts[kHoverPart] = HoverText();
    return texts;
}

void UpdateStatusBar() {
    const auto texts = StatusTexts();
    for (int part = 0; part < kStatusParts; ++part) PlatformSetStatusText(part, texts[part]);
    PlatformSetStatusAlarm(0, StatusShowsCountsPastLimits(texts));
}

void UpdateHoverStatus() { PlatformSetStatusText(kHoverPart, view3d.active ? View3dHoverText() : HoverText()); }

std::string PvsProgressText(int32_t done, int32_t total) {
    const int percent = total > 0 ? static_cast<int>(static_cast<int64_t>(done) * 100 / total) : 100;
    return Format(" PVS %d%%  (Esc で中止)", percent);
}
