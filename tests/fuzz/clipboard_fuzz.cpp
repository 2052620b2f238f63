// Fuzz target: any bytes as the clipboard's contents. They are refused, or
// they encode back to themselves and paste into a map with a room in it
// leaving the map sound; what was pasted copies again to walls as long in
// all, and to as many sectors and things.
#include <cmath>

#include "model/clipboard.h"
#include "model/map.h"
#include "model/selection.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/map_invariants.h"

namespace {
// A square room from (0, 0) to (128, 128), as a drawing makes it.
void RoomAtOrigin() {
    Sector* s = new Sector{0, 128, {'F'}, {'C'}, 160, 0, 0, nullptr};
    AppendSector(s);
    const float corners[4][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
    Vertex* made[4];
    for (int i = 0; i < 4; ++i) {
        made[i] = new Vertex{corners[i][0], corners[i][1], {}, nullptr};
        AppendVertex(made[i]);
    }
    for (int i = 0; i < 4; ++i) {
        Linedef* l = new Linedef{};
        l->startVertex = made[i];
        l->endVertex = made[(i + 1) % 4];
        l->flags = 1;
        l->right.sector = s;
        AppendLinedef(l);
    }
}
// The length of all the linedefs of a copy.
double WallLength(const ClipboardObjects& objects) {
    double length = 0;
    for (const ClipboardLinedef& l : objects.linedefs) {
        const auto& a = objects.vertices[static_cast<std::size_t>(l.start)];
        const auto& b = objects.vertices[static_cast<std::size_t>(l.end)];
        length += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    }
    return length;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartQuietly();
    try {
        const std::string bytes = Bytes(data, size);
        ClipboardObjects objects;
        std::string error;
        if (!DecodeClipboard(bytes, objects, error)) {
            if (error.empty()) Broken("a refusal without a reason");
            if (PasteClipboardBytes(bytes, 0, 0)) Broken("refused bytes were pasted");
            return 0;
        }
        if (EncodeClipboardObjects(objects) != bytes) Broken("accepted bytes do not encode back to themselves");
        RoomAtOrigin();
        const bool pasted = PasteClipboardBytes(bytes, 300, -200);
        const std::string problems = CheckMapInvariants(SideRule::kNone);  // pasted arbitrary bytes
        if (!problems.empty()) Broken("a paste left the map unsound:\n" + problems);
        if (pasted) {
            ClipboardObjects again;
            if (!DecodeClipboard(EncodeSelection(), again, error)) Broken("a pasted copy does not copy: " + error);
            // A paste may join the map: a pasted linedef over an existing
            // vertex is split there, ends near a vertex share it. So the
            // walls pasted are compared by their length in all, which a
            // join keeps (but for the tolerance it moves ends by), and the
            // sectors and things by their number, which no join changes.
            const double copied = WallLength(objects), pastedLength = WallLength(again);
            if (std::fabs(copied - pastedLength) > 1 + 1e-4 * copied ||
                again.sectors.size() != objects.sectors.size() || again.things.size() != objects.things.size()) {
                Broken("a pasted copy copies to other records");
            }
        } else if (numvertices != 4 || numlinedefs != 4 || numsectors != 1 || numthings != 0) {
            Broken("a refused paste changed the map");
        }
    } catch (const FatalExit& fatal) {
        Broken("fatal error: " + fatal.text);
    }
    ClearMap();
    return 0;
}
