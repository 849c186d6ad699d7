// Analytics sink for the Kochava SDK: starts the tracker and sends the two advertising events.
#pragma once

#include "Services/Analytics/IAnalyticEvent.h"

#include <string>

namespace Tavo {

class KochavaAnalyticModule : public IAnalyticEvent {
public:
    // Configures the tracker with the application id of the running platform and starts it.
    KochavaAnalyticModule(const std::string& androidID, const std::string& iosID);

    // Kochava receives only the two advertising events below; the rest reaches other sinks.
    void Init() override {}
    void PushCachedEvents() override {}
    void PushEvent(const std::string&, float, AnalyticParamsRef) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}

    // After an interstitial was shown: a standard AdView event, when the tracker is running.
    void PushEventFullAd();
    // After a rewarded ad was shown: a standard Achievement event, when the tracker is running.
    void PushEventRewardAd();
};

} // namespace Tavo
