// The services hub's persisted state, stored as JSON under "ServiceData" in the protected store.
#pragma once

#include "Engine/Base/Json.h"
#include "Services/Online/TimeCheckType.h"

namespace Tavo {

struct ServiceData {
    bool isInterFallbackForReward = false;
    TimeCheckType timeCheckType = TimeCheckType::AllOffline;
};
SPOTLESS_JSON_RECORD(ServiceData, isInterFallbackForReward, timeCheckType)

} // namespace Tavo
