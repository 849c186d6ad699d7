// The Facebook analytics sink.
#include "Services/Analytics/FBAnalyticEvent.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/NumberChars.h"
#include "Sdk/FacebookSdk.h"

namespace Tavo {

void FBAnalyticEvent::PushEvent(const std::string& eventName, float value, AnalyticParamsRef param) {
    Sdk::FacebookSdk& sdk = Sdk::FacebookSdk::Instance();
    if (!sdk.IsInitialized()) {
        Engine::Log("Push Facebook Event Failed: " + eventName);
        m_ListCachedEvents.push_back(AnalyticEventData{eventName, value, std::move(param)});
        return;
    }
    Engine::Log("Push Facebook Event: " + eventName + ", " + Engine::ShortestChars(value));
    sdk.LogAppEvent(eventName, value, param.get());
}

void FBAnalyticEvent::PushCachedEvents() {
    if (!Sdk::FacebookSdk::Instance().IsInitialized())
        return;
    if (m_ListCachedEvents.empty())
        return;
    Engine::Log("Push Facebook CachedEvents: " + std::to_string(m_ListCachedEvents.size()));
    // Taken out first, so an event that cannot be sent after all is held again instead of lost.
    std::vector<AnalyticEventData> events = std::move(m_ListCachedEvents);
    m_ListCachedEvents.clear();
    for (AnalyticEventData& event : events)
        PushEvent(event.eventName, event.value, std::move(event.param));
}

} // namespace Tavo
