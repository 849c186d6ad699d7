// Fuzz target: the services configuration file. Loading never crashes; a refusal is a SettingsError;
// an accepted file's A/B tests all pass the A/B rules (so the controller never aborts on them) and it
// has an ad id unless ads are off.
#include "Engine/Base/Logger.h"
#include "Engine/Base/Settings.h"
#include "FuzzInput.h"
#include "Services/Analytics/AnalyticABTestModule.h"
#include "Services/ServicesConfig.h"

#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Logger::Instance().SetEnabled(false);
    try {
        const auto config =
            Tavo::ServicesConfig::Load(FuzzInput::WriteFile(FuzzInput::Text(data, size), "services.json"));
        std::set<std::string> keys;
        for (const Tavo::ABTestConfig& test : config.abTestConfigs)
            if (!Tavo::AnalyticABTestModule::CheckConfig(test, [](const std::string&) {}) ||
                !keys.insert(test.KeyName).second)
                __builtin_trap();
        const auto& ids = config.ApplovinConfig.android;
        const auto& iosIds = config.ApplovinConfig.ios;
        if (!config.IsNoAds && ids.appID.empty() && ids.interstitialID.empty() && ids.bannerID.empty() &&
            ids.rewardID.empty() && iosIds.appID.empty() && iosIds.interstitialID.empty() &&
            iosIds.bannerID.empty() && iosIds.rewardID.empty())
            __builtin_trap();
    } catch (const Engine::SettingsError&) {
    }
    return 0;
}
