// The waterfall order of the eCPM entries.
#include "Services/Ads/EcpmAdConfig.h"

#include <utility>

namespace Tavo {

const std::vector<EcpmAdConfig>& GetEcpmAdsWaterfall(std::vector<EcpmAdConfig>& ecpmAds,
                                                     std::vector<EcpmAdConfig>& waterfall) {
    if (!waterfall.empty())
        return waterfall;
    // Exchange sort, not a stable sort: the order of equal entries is part of the waterfall's behaviour.
    for (size_t i = 0; i + 1 < ecpmAds.size(); ++i)
        for (size_t j = i + 1; j < ecpmAds.size(); ++j)
            if (ecpmAds[i].Ecpm < ecpmAds[j].Ecpm)
                std::swap(ecpmAds[i], ecpmAds[j]);
    waterfall = ecpmAds;
    return waterfall;
}

} // namespace Tavo
