// The game's shared run-time state, kept in Pool (created with every field zero or false).
#pragma once

#include "Engine/Base/Json.h"

namespace Tavo {

struct Game {
    bool isDebugReset = false;
    int emptyData = 0;
    float timeDelayFullAds = 0; // seconds
};
SPOTLESS_JSON_RECORD(Game, isDebugReset, emptyData, timeDelayFullAds)

} // namespace Tavo
