// The player record, stored under "PlayerData" in the protected store.
#pragma once

#include "Engine/Base/Json.h"

#include <string>

namespace Tavo {

struct PlayerSecret {
    std::string lastVersion; // the application version that last ran
    bool isNoAds = false;
    int gold = 0;
};
SPOTLESS_JSON_RECORD(PlayerSecret, lastVersion, isNoAds, gold)

} // namespace Tavo
