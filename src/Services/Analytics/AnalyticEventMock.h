// Analytics sink that only logs: used inside the editor and when analytics are switched off.
#pragma once

#include "Services/Analytics/IAnalyticEvent.h"

namespace Tavo {

class AnalyticEventMock : public IAnalyticEvent {
public:
    void Init() override {}
    void PushCachedEvents() override {}
    // Logs the name (not the value) and then each parameter's key and value, in the map's order.
    void PushEvent(const std::string& eventName, float value, AnalyticParamsRef param) override;
    void SetUserProperty(const std::string& name, const std::string& property) override;
};

} // namespace Tavo
