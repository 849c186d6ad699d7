// Analytics sink for the Facebook SDK: events are held back until the SDK has initialised.
#pragma once

#include "Services/Analytics/AnalyticEventData.h"
#include "Services/Analytics/IAnalyticEvent.h"

#include <vector>

namespace Tavo {

class FBAnalyticEvent : public IAnalyticEvent {
public:
    FBAnalyticEvent() = default;

    void Init() override {}
    // Sends the held events oldest first once the SDK is initialised; before that they stay held.
    void PushCachedEvents() override;
    void PushEvent(const std::string& eventName, float value, AnalyticParamsRef param) override;
    void SetUserProperty(const std::string&, const std::string&) override {}

    // The events still held, oldest first.
    const std::vector<AnalyticEventData>& CachedEvents() const { return m_ListCachedEvents; }

private:
    // Unbounded and in memory only: events still held when the application ends are lost.
    std::vector<AnalyticEventData> m_ListCachedEvents;
};

} // namespace Tavo
