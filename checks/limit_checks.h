// The vanilla game's limits, checked on a build of the map in memory and on
// the specials that fill the game's fixed lists.
#pragma once

#include "checks/check_context.h"
#include "resources/game_limits.h"

// Reports what breaks the given limits; the checker runs it with
// kVanillaLimits when CheckOptions::limits is set.
void CheckLimits(CheckContext& context, const GameLimits& limits);
