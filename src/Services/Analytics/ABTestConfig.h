// The configuration of one A/B test: its key, variants with weights, and how the variant is chosen.
#pragma once

#include "Engine/Base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

struct ABTestConfig {
    // Storage key of the drawn variant and name of the analytics event.
    std::string KeyName;
    // Draw and report a variant; an inactive test is still registered.
    bool IsActive = false;
    // Draw only on a new install.
    bool IsOnlyNewInstall = false;
    // Kept for the configuration's sake; nothing depends on it.
    bool IsOverride = false;
    // The variant names; variant i is named by entry i.
    std::vector<std::string> ListEventsAB;
    // The weight of each variant, same length as ListEventsAB.
    std::vector<int32_t> ListRandomRatio;
    // The variant answered when none is stored.
    int32_t DefaultValue = 0;
    // Always use ForceValue instead of a drawn or stored variant.
    bool IsForceValue = false;
    int32_t ForceValue = 0;
};

SPOTLESS_JSON_RECORD(ABTestConfig, KeyName, IsActive, IsOnlyNewInstall, IsOverride, ListEventsAB,
                     ListRandomRatio, DefaultValue, IsForceValue, ForceValue)

} // namespace Tavo
