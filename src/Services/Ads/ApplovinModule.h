// The game's advertising provider over the ad mediation SDK: starts it, shows the banner, keeps one
// interstitial and one rewarded ad loaded, turns the SDK's events into the shared results and reloads.
#pragma once

#include "Sdk/MediationSdk.h"
#include "Services/Ads/AdsConfig.h"
#include "Services/Ads/AdsPlatformConfig.h"
#include "Services/Ads/AdsStateData.h"
#include "Services/Ads/IAdsService.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class ApplovinModule : public IAdsService {
public:
    // Failed loads of a kind followed by an immediate reload, over the module's life.
    static constexpr int MAX_IMMEDIATE_RELOADS = 3;

    // The SDK is the current runtime's stand-in, attached at Init (or at the first tablet query).
    ApplovinModule();
    // On the given SDK (tests).
    explicit ApplovinModule(std::shared_ptr<Sdk::MediationSdk> sdk);
    ~ApplovinModule() override = default;
    ApplovinModule(const ApplovinModule&) = delete;
    ApplovinModule& operator=(const ApplovinModule&) = delete;

    // Picks the platform's ids (android on Android, ios elsewhere), trims them in `adsConfig` itself
    // and keeps a copy. With an SDK key, starts the SDK; when it reports ready the handlers are
    // subscribed and `afterInitCallback` is called with true, directly. Without a key nothing starts and
    // every load and show fails.
    void Init(AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
              std::function<void(bool)> afterInitCallback);

    std::string GetInfo(AdsEnum kind) override;
    bool IsAcceptGDPR() override { return m_IsAcceptConsent; }
    void Load(AdsEnum kind, AdsCallback onLoad) override;
    void Show(AdsEnum kind, AdsCallback onShow) override;
    // Clicks are not reported by this provider; the callback is dropped.
    void SetOnClick(AdsEnum, AdsClickCallback) override {}
    bool IsLoaded(AdsEnum kind) override;
    void Hide(AdsEnum kind) override;
    double GetEcpm(AdsEnum) override { return 0.0; }
    // Dots per inch / 160, times 90 on a tablet and 50 on a phone.
    float GetBannerHeight() override;

    // Both reload counters back to 0.
    void ResetLoadCount();
    static Sdk::BannerPosition ConvertBannerPos(AdsEnum kind);

    const AdsPlatformConfig& Config() const { return m_Config; }
    bool IsInit() const { return m_IsInit; }
    int LoadFullAdCount() const { return m_LoadFullAdCount; }
    int LoadRewardCount() const { return m_LoadRewardCount; }
    const AdsStateData& FullAdsState() const { return m_FullAdsState; }
    const AdsStateData& RewardAdsState() const { return m_RewardAdsState; }

    // ---- SDK event handlers (subscribed once the SDK is ready) ----
    void InterstitialAd_OnAdLoaded(const std::string& adUnitId);
    void InterstitialAd_OnAdFailedToLoad(const std::string& adUnitId, int errorCode);
    void InterstitialAd_OnAdFailedToDisplay(const std::string& adUnitId, int errorCode);
    void InterstitialAd_OnAdClosed(const std::string& adUnitId);
    void RewardedAdsView_OnAdLoaded(const std::string& adUnitId);
    void RewardedAdsView_OnAdFailedToLoad(const std::string& adUnitId, int errorCode);
    void RewardedAdsView_OnAdFailedToShow(const std::string& adUnitId, int errorCode);
    void RewardedAdsView_OnAdClosed(const std::string& adUnitId);
    void RewardedAdsView_OnUserEarnedReward(const std::string& adUnitId, const Sdk::MediationReward& reward);
    void BannerAd_OnAdClicked(const std::string& adUnitId);
    void BannerAd_OnAdLoaded(const std::string& adUnitId);
    void BannerAd_OnAdFailedToLoad(const std::string& adUnitId, int errorCode);
    void BannerAd_OnAdCollapsed(const std::string& adUnitId);
    void BannerAd_OnAdExpanded(const std::string& adUnitId);

private:
    static bool IsBanner(AdsEnum kind) {
        return static_cast<int32_t>(kind) < static_cast<int32_t>(AdsEnum::INTERSTITIAL);
    }
    Sdk::MediationSdk& GetSdk();
    void OnSdkInitialized(const std::function<void(bool)>& afterInitCallback);
    void InitBanner();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadBannerAds(AdsCallback onLoad, AdsEnum kind);
    void ShowBanner(AdsCallback onShow);
    void LoadFullAds(AdsCallback onLoad);
    void LoadRewardAds(AdsCallback onLoad);
    void ShowFullAds(AdsCallback onShow);
    void ShowRewardAds(AdsCallback onShow);
    void ReloadAfterFailedLoad(AdsEnum kind);

    AdsPlatformConfig m_Config;
    bool m_IsAutoReload = false;
    bool m_IsAcceptConsent = false;
    bool m_IsInit = false;
    int m_LoadFullAdCount = 0;
    int m_LoadRewardCount = 0;
    AdsStateData m_FullAdsState;
    AdsStateData m_RewardAdsState;
    std::shared_ptr<Sdk::MediationSdk> m_Sdk;
    // Dropped with the module, so the SDK never calls a module that has gone.
    std::vector<Engine::Subscription> m_Subscriptions;
};

} // namespace Tavo
