// One provider of the eCPM waterfall: its ad units and its expected revenue per thousand impressions.
#pragma once

#include "Engine/Base/Json.h"
#include "Services/Ads/AdsConfig.h"

#include <vector>

namespace Tavo {

struct EcpmAdConfig {
    AdsConfig Config;
    // Larger is better.
    double Ecpm = 0.0;
};

SPOTLESS_JSON_RECORD(EcpmAdConfig, Config, Ecpm)

// The waterfall order of the services configuration's entries. A `waterfall` that is not empty is
// returned unchanged. Otherwise `ecpmAds` is sorted in place by descending Ecpm with an exchange sort
// (equal values keep the order the exchanges leave: A 1.0, B 1.0, C 2.0 become C, B, A), the result is
// kept in `waterfall` and returned; later calls return it without sorting again.
const std::vector<EcpmAdConfig>& GetEcpmAdsWaterfall(std::vector<EcpmAdConfig>& ecpmAds,
                                                     std::vector<EcpmAdConfig>& waterfall);

} // namespace Tavo
