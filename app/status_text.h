// The status bar's five texts: mode or selection, view centre, scale,
// object counts, and the object under the mouse; in the 3D view the frame's
// counts, the camera, the frame's size and what was clicked.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kStatusParts = 5;
constexpr int kHoverPart = 4;

// Builds the texts from the current state; a saved or built note is shown
// in part 0 instead and cleared.
std::array<std::string, kStatusParts> StatusTexts();

// In the 3D view part 0 shows the frame's counts; true when they are shown
// and one is past the vanilla renderer's limit (the part is then red).
bool StatusShowsCountsPastLimits(const std::array<std::string, kStatusParts>& texts);

// Sets the texts into the status bar, and part 0's colour.
void UpdateStatusBar();

// The hover's kind and number (" Linedef 12"), blank without one.
std::string HoverText();
// Sets only the hover's text, leaving a note in part 0 where it is.
void UpdateHoverStatus();

// Part 0 while the PVS pass runs: " PVS 42%" and how to stop it.
std::string PvsProgressText(int32_t done, int32_t total);
