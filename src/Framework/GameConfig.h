// The game's configuration root, published in Pool by the data controller.
#pragma once

#include "Engine/Base/Json.h"
#include "Framework/EmptyConfig.h"

namespace Tavo {

struct GameConfig {
    EmptyConfig emptyConfig;
};
SPOTLESS_JSON_RECORD(GameConfig, emptyConfig)

} // namespace Tavo
