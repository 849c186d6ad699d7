// The ad identifiers of one platform.
#pragma once

#include "Engine/Base/Json.h"

#include <string>

namespace Tavo {

// An empty id means the provider offers no ad of that kind.
struct AdsPlatformConfig {
    // The provider's application key (the mediation SDK's key).
    std::string appID;
    std::string interstitialID;
    // Top and bottom banners share the unit.
    std::string bannerID;
    std::string rewardID;
};

SPOTLESS_JSON_RECORD(AdsPlatformConfig, appID, interstitialID, bannerID, rewardID)

} // namespace Tavo
