// The Kochava application ids per platform.
#pragma once

#include "Engine/Base/Json.h"

#include <string>

namespace Tavo {

struct KochavaConfig {
    std::string androidID;
    std::string iosID;
};
SPOTLESS_JSON_RECORD(KochavaConfig, androidID, iosID)

} // namespace Tavo
