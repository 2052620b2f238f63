// What the tests of the map checker share: a clean level to put one fault
// in, and the findings in the form keldra-cli lint prints them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "checks/map_check.h"

// A 256 by 256 room, clockwise from (0, 0), with the player 1 start in its
// middle facing east, on every skill, then the starts of players 2 to 4 and
// four deathmatch starts: a level no check finds fault with.
void DrawCleanLevel();

// The findings on the clean level once the fault is done to it, after a
// reset; the clean level itself must have none.
std::vector<Finding> FindingsWithFault(const std::function<void()>& fault);

// The findings' lines, "SEVERITY\tCHECK\tOBJECT\tMESSAGE".
std::vector<std::string> FindingLines(const std::vector<Finding>& findings);

// The findings of one check, as "OBJECT" texts ("vertex 3").
std::vector<std::string> ObjectsFoundBy(const std::vector<Finding>& findings, const std::string& check);
