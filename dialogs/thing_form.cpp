// Loading and applying the thing dialog's working copy.
#include "dialogs/thing_form.h"

#include "resources/catalogue.h"
#include "resources/game_tables.h"
#include "resources/thing_types.h"

namespace {

bool IsRow(int row) { return row >= 0 && row < kNumThingTypes; }

// A row OK gives the things: the unknown type's has no number of its own.
bool IsTypeToWrite(int row) { return IsRow(row) && row != kUnknownThingRow; }

}  // namespace

ThingForm LoadThingForm(const Thing& thing) {
    ThingForm form;
    form.row = thing.typeIndex;
    form.type = thing.type;
    const int position = thing.angle / 45;
    form.angle = thing.angle >= 0 && position < kNumAngles ? position : -1;
    for (int i = 0; i < kNumThingOptions; ++i) form.options[i] = (thing.flags & kThingOptionBits[i]) != 0;
    return form;
}

std::string ThingRowName(int row) { return IsRow(row) ? thingTypes[row].name : ""; }

std::string ThingTypeText(const ThingForm& form) {
    if (form.row != kUnknownThingRow) return ThingRowName(form.row);
    return ThingRowName(form.row) + " (" + std::to_string(form.type) + ")";
}

Image ThingRowPicture(int row) { return IsRow(row) ? PictureToBitmap(catalogue.sprites[row]) : Image{}; }

const Palette& ThingRowPalette(int row) { return IsRow(row) ? PaletteForThingType(thingTypes[row].type) : basePalette; }

ThingForm LoadThingForm(const std::vector<Thing*>& edited) {
    ThingForm form;
    for (std::size_t i = 0; i < edited.size(); ++i) {
        const ThingForm one = LoadThingForm(*edited[i]);
        if (i == 0) {
            form = one;
            continue;
        }
        if (form.row != one.row || form.type != one.type) form.row = -1;
        if (form.angle != one.angle) form.angle = -1;
        for (int bit = 0; bit < kNumThingOptions; ++bit) {
            if (form.options[bit] != one.options[bit]) form.mixedOptions[bit] = true;
        }
    }
    for (int bit = 0; bit < kNumThingOptions; ++bit) {
        if (form.mixedOptions[bit]) form.options[bit] = false;
    }
    return form;
}

void ApplyThingForm(const ThingForm& form, Thing& thing) { ApplyThingForm(form, std::vector<Thing*>{&thing}); }

void ApplyThingForm(const ThingForm& form, const std::vector<Thing*>& edited) {
    bool changed = false;
    for (Thing* thing : edited) {
        const Thing before = *thing;
        if (IsTypeToWrite(form.row)) {
            thing->typeIndex = form.row;
            thing->type = thingTypes[form.row].type;
        }
        if (form.angle >= 0 && form.angle < kNumAngles) thing->angle = 45 * form.angle;
        int32_t flags = 0;
        for (int i = 0; i < kNumThingOptions; ++i) {
            const bool set = form.mixedOptions[i] ? (before.flags & kThingOptionBits[i]) != 0 : form.options[i];
            if (set) flags |= kThingOptionBits[i];
        }
        thing->flags = flags;
        changed = changed || thing->typeIndex != before.typeIndex || thing->type != before.type ||
                  thing->angle != before.angle || thing->flags != before.flags;
    }
    if (changed) MarkModified();
}
