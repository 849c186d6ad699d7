// The template of a configuration record.
#pragma once

#include "Engine/Base/Json.h"

namespace Tavo {

struct EmptyConfig {
    int configData = 0;
};
SPOTLESS_JSON_RECORD(EmptyConfig, configData)

} // namespace Tavo
