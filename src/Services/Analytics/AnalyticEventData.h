// One analytics event held back until its SDK is ready.
#pragma once

#include "Services/Analytics/AnalyticParams.h"

#include <string>

namespace Tavo {

struct AnalyticEventData {
    std::string eventName;
    // The value to sum.
    float value = 1.0f;
    // Shared with the event's owner, not copied; may be null.
    AnalyticParamsRef param;
};

} // namespace Tavo
