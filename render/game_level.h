// The level the 3D view draws: the lumps of a built level read as the game
// reads them (p_setup.c), with the art the renderer needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct GameLevel;

// Reads the level named levelName (MAPxx or ExMy) from the bytes of a WAD
// (a PWAD Keldra built, or any WAD with nodes). Null with *error set when
// the level is missing or its lumps are damaged.
std::unique_ptr<GameLevel> LoadGameLevel(const std::string& wadBytes, const std::string& levelName, std::string* error);
// Builds the current map in memory (never writing the PWAD) and loads it.
// Null with *error set (the build's reason) when the map cannot be built.
std::unique_ptr<GameLevel> BuildGameLevel(std::string* error);
// Copies what changes without new geometry from the current map into a
// level built from it: sector heights, flats, light, specials and tags;
// sidedef textures and offsets; linedef flags; things. Geometry edits need
// BuildGameLevel again.
void RefreshGameLevel(GameLevel& level);
