// The contract of an analytics sink: events and user properties passed on to one analytics SDK.
#pragma once

#include "Services/Analytics/AnalyticParams.h"

#include <string>

namespace Tavo {

class IAnalyticEvent {
public:
    virtual ~IAnalyticEvent() = default;

    // Prepares the sink; called once by the services hub after the sink is created.
    virtual void Init() = 0;
    // Sends what was held back, if the SDK is ready now.
    virtual void PushCachedEvents() = 0;
    // Sends one event; `param` may be null.
    virtual void PushEvent(const std::string& eventName, float value, AnalyticParamsRef param) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& property) = 0;
};

} // namespace Tavo
