// The build command: the current map into a playable PWAD at the PWAD path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct BuildStats {
    int32_t segs;        // SEGS records
    int32_t subsectors;  // SSECTORS records
    int32_t nodes;       // NODES records
    int32_t vertexes;    // VERTEXES records
    int32_t sidedefs;    // SIDEDEFS records
    int32_t cuts;        // seg splits
    int64_t bytes;       // size of the PWAD
};

// What a build does beyond the PWAD itself.
struct BuildOptions {
    bool computePvs = false;  // run the PVS pass and keep its matrix for the view
    // Asked now and then while the tree is built, and once more before the
    // PWAD is replaced; true stops the build and keeps the old PWAD. The PVS
    // pass asks pvsProgress instead.
    std::function<bool()> cancelRequested;
    // Asked, with the PWAD path, before the build replaces a file that is
    // not an earlier build (PwadTarget::kOther); true lets it. Null (the
    // command-line tool): such a file is refused.
    std::function<bool(const std::string& path)> confirmReplace;
    // Set (the map checker): the build shows nothing, and the reason it
    // failed is left here instead of in a warning.
    std::string* failure = nullptr;
};

// What is at the PWAD path before a build. An earlier build is a PWAD that
// holds one level and nothing else: a level marker (MAPxx or ExMy, whatever
// the slot, since the slot may have changed since) and after it only lumps of
// that level, each once; the editor's own builds are such. Anything a build
// did not write is the user's, or the game's.
enum class PwadTarget {
    kNone,          // no file there
    kEarlierBuild,  // replaced without a question
    kIwad,          // its first four bytes are "IWAD": the game's data, never replaced
    kOther,         // unreadable, not a WAD, another PWAD: replaced only when confirmed
};
PwadTarget ClassifyPwadTarget(const std::string& path);

// What the last successful build wrote.
extern BuildStats lastBuild;

// Builds the map and replaces the PWAD. A map that cannot be built, a PWAD
// path that is the map file itself or an IWAD, or another file that is not
// an earlier build and the replacing is not confirmed, is refused with a
// warning (the file's refusals before the slow work); the map and the file
// at the PWAD path then stay as they were. True when the PWAD was written.
bool BuildMap(const BuildOptions& options);

// The build without the file: the PWAD's bytes and counts; false, with the
// warning shown, when the map cannot be built.
bool BuildPwad(const BuildOptions& options, std::string& wad, BuildStats& stats);
