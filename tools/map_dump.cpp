// The map's text form: every field the map file keeps for a record, written
// the same way each time.
#include "tools/map_dump.h"

#include <charconv>
#include <cstdio>

#include "base/names.h"
#include "model/map.h"
#include "resources/game_tables.h"

namespace {

// The shortest text that reads back as the same float.
std::string Number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// An 8-byte name field up to its first zero byte; "-" when empty. Spaces
// and bytes a terminal would not show are escaped so a line stays one line.
std::string Name(const char* field) {
    std::string text;
    for (const char byte : NameText(field)) {
        const auto c = static_cast<unsigned char>(byte);
        if (c > ' ' && c < 0x7f && c != '\\') {
            text.push_back(static_cast<char>(c));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text.empty() ? "-" : text;
}

void Line(std::string& out, const std::string& text) { out += text + "\n"; }

void Side(std::string& out, int32_t line, const char* which, const Sidedef& side) {
    if (!side.sector) return;
    Line(out, "sidedef " + std::to_string(line) + " " + which +
                  " sector=" + std::to_string(SectorNumForPtr(side.sector)) +
                  " xoffset=" + std::to_string(side.xOffset) + " yoffset=" + std::to_string(side.yOffset) +
                  " upper=" + Name(side.upper) + " middle=" + Name(side.middle) + " lower=" + Name(side.lower));
}

}  // namespace

std::string DumpMap() {
    std::string out;
    const bool knownSlot = mapSlot >= 1 && mapSlot <= kNumMapSlots;
    Line(out, std::string("map slot=") + (knownSlot ? mapSlotNames[mapSlot - 1] : std::to_string(mapSlot).c_str()));
    int32_t n = 0;
    for (const Vertex* v = vertices; v; v = v->next, ++n) {
        Line(out, "vertex " + std::to_string(n) + " x=" + Number(v->x) + " y=" + Number(v->y));
    }
    n = 0;
    for (const Sector* s = sectors; s; s = s->next, ++n) {
        Line(out, "sector " + std::to_string(n) + " floor=" + std::to_string(s->floorHeight) +
                      " ceiling=" + std::to_string(s->ceilingHeight) + " floorflat=" + Name(s->floorFlat) +
                      " ceilingflat=" + Name(s->ceilingFlat) + " light=" + std::to_string(s->light) +
                      " special=" + std::to_string(s->special) + " tag=" + std::to_string(s->tag));
    }
    n = 0;
    for (const Linedef* l = linedefs; l; l = l->next, ++n) {
        Line(out, "linedef " + std::to_string(n) + " start=" + std::to_string(VertexNumForPtr(l->startVertex)) +
                      " end=" + std::to_string(VertexNumForPtr(l->endVertex)) + " flags=" + std::to_string(l->flags) +
                      " special=" + std::to_string(l->special) + " tag=" + std::to_string(l->tag));
        Side(out, n, "right", l->right);
        Side(out, n, "left", l->left);
    }
    n = 0;
    for (const Thing* t = things; t; t = t->next, ++n) {
        Line(out, "thing " + std::to_string(n) + " x=" + Number(t->x) + " y=" + Number(t->y) +
                      " angle=" + std::to_string(t->angle) + " type=" + std::to_string(t->type) +
                      " flags=" + std::to_string(t->flags) + " row=" + std::to_string(t->typeIndex));
    }
    return out;
}

std::string MapDumpUsage() {
    return "  map slot=MAPxx\n"
           "  vertex N x=X y=Y\n"
           "  sector N floor=H ceiling=H floorflat=NAME ceilingflat=NAME light=L special=S tag=T\n"
           "  linedef N start=VERTEX end=VERTEX flags=F special=S tag=T\n"
           "  sidedef LINEDEF right|left sector=S xoffset=X yoffset=Y upper=NAME middle=NAME lower=NAME\n"
           "    (after its linedef; a side that faces no sector is left out)\n"
           "  thing N x=X y=Y angle=A type=T flags=F row=ROW (row of the thing type table)\n"
           "N is the record's number in the map file's order; an empty name is -, and\n"
           "bytes outside printable ASCII in a name are written \\xNN.\n";
}
