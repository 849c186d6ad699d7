// The ad identifiers of a provider for each platform.
#pragma once

#include "Engine/Base/Json.h"
#include "Services/Ads/AdsPlatformConfig.h"

namespace Tavo {

// Providers use `android` on Android and `ios` on every other platform.
struct AdsConfig {
    AdsPlatformConfig android;
    AdsPlatformConfig ios;
};

SPOTLESS_JSON_RECORD(AdsConfig, android, ios)

} // namespace Tavo
