// Fuzz target: any bytes as a WAD, read the four ways the program reads
// WADs: as the game's IWAD into the catalogue, as a level to import, as a
// built map to check, and as a level the 3D view draws (from player 1's
// start and from the origin). Each refuses or succeeds; none crashes.
#include <memory>

#include "model/map.h"
#include "model/map_import.h"
#include "nodes/pwad_check.h"
#include "render/game_level.h"
#include "render/game_view.h"
#include "resources/catalogue.h"
#include "resources/images.h"
#include "resources/wad_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/map_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartQuietly();
    const std::string bytes = Bytes(data, size);
    try {
        if (LoadIwad(bytes)) {
            BuildPalettes();
            for (const TextureRecord& t : catalogue.textures) ComposeTexture(t);
            for (const std::string& sprite : catalogue.sprites) PictureToBitmap(sprite);
        }
        WadFile wad;
        std::string error;
        if (!ParseWad(bytes, wad, error) || wad.lumps.empty()) return 0;
        const std::string marker = wad.lumps[0].name;
        CheckBuiltMap(wad, marker, true);
        CheckBuiltMap(wad, marker, false);
        if (const std::unique_ptr<GameLevel> level = LoadGameLevel(bytes, marker, &error)) {
            RenderedFrame frame;
            ViewCamera camera;
            if (StartCamera(*level, camera)) RenderGameView(*level, camera, RenderOptions{}, frame);
            RenderGameView(*level, CameraAt(*level, 0, 0, 45), RenderOptions{}, frame);
        }
        if (ImportMap(wad, marker, error)) {
            const std::string problems = CheckMapInvariants(SideRule::kNone);  // arbitrary bytes
            if (!problems.empty()) Broken("an imported map is not sound:\n" + problems);
        }
    } catch (const FatalExit& fatal) {
        Broken("fatal error: " + fatal.text);
    }
    ClearMap();
    return 0;
}
