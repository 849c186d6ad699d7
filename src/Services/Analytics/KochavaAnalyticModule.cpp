// The Kochava analytics sink.
#include "Services/Analytics/KochavaAnalyticModule.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Sdk/KochavaSdk.h"

namespace Tavo {

// The id, log level and attribution flag are set before Initialize, so the tracker starts with
// them. Any platform but Android, and a missing runtime too, gets the iOS id.
KochavaAnalyticModule::KochavaAnalyticModule(const std::string& androidID, const std::string& iosID) {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    const bool android = runtime && runtime->App().GetPlatform() == Engine::Platform::Android;
    Sdk::KochavaSdk& sdk = Sdk::KochavaSdk::Instance();
    sdk.SetAppGuid(android ? androidID : iosID);
    sdk.SetLogLevel(Sdk::KochavaLogLevel::Info);
    sdk.SetRetrieveAttribution(true);
    sdk.Initialize();
}

// An event raised before the tracker is initialised is dropped, not held for later as in
// FBAnalyticEvent, and PushCachedEvents has nothing to send.
void KochavaAnalyticModule::PushEventFullAd() {
    Sdk::KochavaSdk& sdk = Sdk::KochavaSdk::Instance();
    if (!sdk.IsInitialized())
        return;
    Engine::Log("kochava show full ad");
    sdk.SendEvent(Sdk::KochavaEventType::AdView);
}

// Follows the same rule as PushEventFullAd: no tracker, no event and no log line.
void KochavaAnalyticModule::PushEventRewardAd() {
    Sdk::KochavaSdk& sdk = Sdk::KochavaSdk::Instance();
    if (!sdk.IsInitialized())
        return;
    Engine::Log("kochava show reward ad");
    sdk.SendEvent(Sdk::KochavaEventType::Achievement);
}

} // namespace Tavo
