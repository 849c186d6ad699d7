// The services configuration (assets/config/services.json): ad unit ids, analytics ids, A/B tests, switches.
#pragma once

#include "Engine/Base/Json.h"
#include "Services/Ads/AdsConfig.h"
#include "Services/Ads/EcpmAdConfig.h"
#include "Services/Analytics/ABTestConfig.h"
#include "Services/KochavaConfig.h"
#include "Services/RemoteConfigData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Tavo {

struct ServicesConfig {
    int bundleVersion = 0;
    std::vector<ABTestConfig> abTestConfigs;
    bool IsTestNoAnalytic = false;
    bool IsNoAds = false;
    bool IsEditorAdsLoaded = false;
    std::vector<EcpmAdConfig> EcpmAds;
    std::vector<EcpmAdConfig> EcpmAdsWaterfall;
    AdsConfig ApplovinConfig;
    KochavaConfig kochavaConfig;
    std::string GDPR_KEY = "Gdpr";
    // Part of the file format, read by nothing in this game.
    std::vector<Engine::Json> dailyMissionConfigs;
    AdsConfig AppodealConfig;
    AdsConfig IronSourceConfig;
    std::string SecretKey;
    bool IsLoginOldNick = false;
    bool isTestRemoteConfig = false;
    std::vector<RemoteConfigData> remoteConfigs;

    // The fields the services hub relies on; a file without one of them is refused.
    static const std::vector<std::string>& RequiredFields();
    // Reads and checks the file; throws Engine::SettingsError naming the file and the field.
    static ServicesConfig Load(const std::filesystem::path& file);
};
SPOTLESS_JSON_RECORD(ServicesConfig, bundleVersion, abTestConfigs, IsTestNoAnalytic, IsNoAds,
                     IsEditorAdsLoaded, EcpmAds, EcpmAdsWaterfall, ApplovinConfig, kochavaConfig, GDPR_KEY,
                     dailyMissionConfigs, AppodealConfig, IronSourceConfig, SecretKey, IsLoginOldNick,
                     isTestRemoteConfig, remoteConfigs)

} // namespace Tavo
