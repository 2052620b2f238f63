// Times the 3D view on a real level: frames a second from a few cameras.
//
//     render-bench IWAD MAPxx [--frames N] [--scale 1|2] [--owners] [--at X Y ANGLE]...
//     render-bench IWAD MAP.kdm ...
//
// Loads the IWAD's art, takes the level (a level of the IWAD itself, or a
// map file), builds its nodes in memory (not timed), then renders N frames
// from player 1's start looking each of the eight ways, and from each
// --at camera, and prints frames a second for each with the counts of its
// frame, and over all of them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/map_file.h"
#include "model/map_import.h"
#include "render/fixed_point.h"
#include "render/game_level.h"
#include "render/game_view.h"
#include "resources/catalogue.h"
#include "resources/images.h"
#include "resources/wad_file.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render-bench IWAD MAPxx|MAP.kdm [--frames N] [--scale 1|2] [--owners]\n");
        return 2;
    }
    int frames = 200, scale = 2;
    bool owners = false;
    std::vector<int> places;  // x, y, angle of each --at
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--owners"))
            owners = true;
        else if (!std::strcmp(argv[i], "--at") && i + 3 < argc) {
            for (int k = 1; k <= 3; ++k) places.push_back(std::atoi(argv[i + k]));
            i += 3;
        }
    }
    std::string error;
    if (!LoadIwadFile(argv[1], &error)) {
        std::fprintf(stderr, "render-bench: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string map = argv[2];
    if (map.size() > 4 && map.compare(map.size() - 4, 4, ".kdm") == 0) {
        if (!LoadMapFile(map)) return 1;
    } else {
        WadFile wad;
        if (!ReadWad(argv[1], wad, error) || !ImportMap(wad, map, error)) {
            std::fprintf(stderr, "render-bench: %s: %s\n", map.c_str(), error.c_str());
            return 1;
        }
    }
    const auto buildStart = std::chrono::steady_clock::now();
    auto level = BuildGameLevel(&error);
    if (!level) {
        std::fprintf(stderr, "render-bench: %s\n", error.c_str());
        return 1;
    }
    const std::chrono::duration<double, std::milli> built = std::chrono::steady_clock::now() - buildStart;
    ViewCamera start;
    if (!StartCamera(*level, start)) {
        std::fprintf(stderr, "render-bench: %s has no player 1 start\n", map.c_str());
        return 1;
    }
    RenderOptions options;
    options.scale = scale;
    options.owners = owners;
    std::printf("%s: %zu segs, %zu subsectors; build %.1f ms (not timed below); %dx%d, owners %s, %d frames a camera\n",
                map.c_str(), level->segs.size(), level->subsectors.size(), built.count(), 320 * scale, 200 * scale,
                owners ? "on" : "off", frames);
    std::vector<std::pair<std::string, ViewCamera>> cameras;
    for (int way = 0; way < 8; ++way) {
        ViewCamera camera = start;
        camera.angle = start.angle + kAngle45 * static_cast<uint32_t>(way);
        cameras.emplace_back("start +" + std::to_string(way * 45), camera);
    }
    for (std::size_t i = 0; i + 2 < places.size(); i += 3) {
        cameras.emplace_back("at " + std::to_string(places[i]) + " " + std::to_string(places[i + 1]) + " " +
                                 std::to_string(places[i + 2]),
                             CameraAt(*level, places[i], places[i + 1], places[i + 2]));
    }
    RenderedFrame frame;
    double totalSeconds = 0;
    for (const auto& [name, camera] : cameras) {
        RenderGameView(*level, camera, options, frame);  // warm the lists
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) RenderGameView(*level, camera, options, frame);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        totalSeconds += spent.count();
        const RenderCounts& c = frame.counts;
        std::printf("  %-18s %7.1f fps  (visplanes %d, drawsegs %d, vissprites %d, openings %d, solidsegs %d)\n",
                    name.c_str(), frames / spent.count(), c.visplanes, c.drawsegs, c.vissprites, c.openings,
                    c.solidsegs);
    }
    std::printf("all cameras: %.1f fps\n", static_cast<double>(cameras.size()) * frames / totalSeconds);
    return 0;
}
