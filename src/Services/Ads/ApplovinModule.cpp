// The mediation ads module.
#include "Services/Ads/ApplovinModule.h"

#include "Engine/Core/Runtime.h"

#include <utility>

namespace Tavo {

namespace {

// Drives the mediation SDK in stages: Init trims the ids and starts the SDK, its ready event
// subscribes the handlers, and from then on Load and Show pass requests to it. Each full-screen
// kind has an AdsStateData whose slots hold the caller's callback until an SDK event answers it,
// and whose flags decide whether a new request is sent. Banners keep no such state and are
// answered at once. Ad results go out through AdsStateData on the main thread.
std::string Trim(const std::string& text) {
    constexpr const char* SPACE = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(SPACE);
    // Text made only of white space becomes empty, which the id checks below treat as not
    // configured.
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(SPACE);
    // Both ends are included, hence the + 1: two spaces, "ab" and one space give first 2, last 3
    // and length 2.
    return text.substr(first, last - first + 1);
}

} // namespace

ApplovinModule::ApplovinModule() = default;

ApplovinModule::ApplovinModule(std::shared_ptr<Sdk::MediationSdk> sdk) : m_Sdk(std::move(sdk)) {}

Sdk::MediationSdk& ApplovinModule::GetSdk() {
    // An SDK passed to the constructor is kept. Otherwise the first call attaches one, so
    // constructing the module needs no current runtime.
    if (!m_Sdk)
        m_Sdk = Sdk::MediationSdk::Attach(Engine::Runtime::Current());
    return *m_Sdk;
}

void ApplovinModule::Init(AdsConfig& adsConfig, bool isAcceptConsent, bool isAutoReload,
                          std::function<void(bool)> afterInitCallback) {
    const bool android = Engine::Runtime::Current().App().GetPlatform() == Engine::Platform::Android;
    AdsPlatformConfig& config = android ? adsConfig.android : adsConfig.ios;
    config.appID = Trim(config.appID);
    config.bannerID = Trim(config.bannerID);
    config.interstitialID = Trim(config.interstitialID);
    config.rewardID = Trim(config.rewardID);

    // Tested after trimming, so a key of blanks counts as no key and m_IsInit stays false.
    if (!config.appID.empty()) {
        Sdk::MediationSdk& sdk = GetSdk();
        sdk.SetSdkKey(config.appID);
        sdk.InitializeSdk();
        // The returned subscription has to be stored: dropping it would remove the handler at
        // once. The handler captures this, so it must not outlive the module either.
        m_Subscriptions.push_back(sdk.OnSdkInitializedEvent().Subscribe(
            [this, afterInitCallback = std::move(afterInitCallback)](const Sdk::SdkConfiguration&) {
                OnSdkInitialized(afterInitCallback);
            }));
    }
    m_Config = config;
    m_IsAutoReload = isAutoReload;
    m_IsAcceptConsent = isAcceptConsent;
}

void ApplovinModule::OnSdkInitialized(const std::function<void(bool)>& afterInitCallback) {
    if (m_IsInit)
        return; // the SDK was started again by someone else: the handlers are in place already
    m_IsInit = true;
    GetSdk().SetHasUserConsent(true);
    // The handlers and m_IsInit are in place before afterInitCallback runs. That callback may load
    // ads directly; with m_IsInit still false Load would answer FAIL, and without the handlers no
    // event would reach the state.
    InitBanner();
    InitializeInterstitialAds();
    InitializeRewardedAds();
    if (afterInitCallback)
        afterInitCallback(true);
}

void ApplovinModule::InitBanner() {
    Sdk::MediationSdk& sdk = GetSdk();
    m_Subscriptions.push_back(
        sdk.OnBannerAdClickedEvent().Subscribe([this](const std::string& id) { BannerAd_OnAdClicked(id); }));
    m_Subscriptions.push_back(
        sdk.OnBannerAdLoadedEvent().Subscribe([this](const std::string& id) { BannerAd_OnAdLoaded(id); }));
    m_Subscriptions.push_back(sdk.OnBannerAdLoadFailedEvent().Subscribe(
        [this](const std::string& id, int code) { BannerAd_OnAdFailedToLoad(id, code); }));
    m_Subscriptions.push_back(sdk.OnBannerAdCollapsedEvent().Subscribe(
        [this](const std::string& id) { BannerAd_OnAdCollapsed(id); }));
    m_Subscriptions.push_back(sdk.OnBannerAdExpandedEvent().Subscribe(
        [this](const std::string& id) { BannerAd_OnAdExpanded(id); }));
}

// The handlers ignore the ad unit id they receive and apply each event to m_FullAdsState, which
// relies on the module using a single interstitial unit.
void ApplovinModule::InitializeInterstitialAds() {
    Sdk::MediationSdk& sdk = GetSdk();
    m_Subscriptions.push_back(sdk.OnInterstitialLoadedEvent().Subscribe(
        [this](const std::string& id) { InterstitialAd_OnAdLoaded(id); }));
    m_Subscriptions.push_back(sdk.OnInterstitialLoadFailedEvent().Subscribe(
        [this](const std::string& id, int code) { InterstitialAd_OnAdFailedToLoad(id, code); }));
    m_Subscriptions.push_back(sdk.OnInterstitialAdFailedToDisplayEvent().Subscribe(
        [this](const std::string& id, int code) { InterstitialAd_OnAdFailedToDisplay(id, code); }));
    m_Subscriptions.push_back(sdk.OnInterstitialHiddenEvent().Subscribe(
        [this](const std::string& id) { InterstitialAd_OnAdClosed(id); }));
}

// The reward event and the hidden event both answer m_RewardAdsState.onShow, and whichever comes
// first takes the callback. The reward has to arrive before the close for the caller to hear
// DONE_NO_SKIP.
void ApplovinModule::InitializeRewardedAds() {
    Sdk::MediationSdk& sdk = GetSdk();
    m_Subscriptions.push_back(sdk.OnRewardedAdLoadedEvent().Subscribe(
        [this](const std::string& id) { RewardedAdsView_OnAdLoaded(id); }));
    m_Subscriptions.push_back(sdk.OnRewardedAdLoadFailedEvent().Subscribe(
        [this](const std::string& id, int code) { RewardedAdsView_OnAdFailedToLoad(id, code); }));
    m_Subscriptions.push_back(sdk.OnRewardedAdFailedToDisplayEvent().Subscribe(
        [this](const std::string& id, int code) { RewardedAdsView_OnAdFailedToShow(id, code); }));
    m_Subscriptions.push_back(sdk.OnRewardedAdHiddenEvent().Subscribe(
        [this](const std::string& id) { RewardedAdsView_OnAdClosed(id); }));
    m_Subscriptions.push_back(sdk.OnRewardedAdReceivedRewardEvent().Subscribe(
        [this](const std::string& id, const Sdk::MediationReward& reward) {
            RewardedAdsView_OnUserEarnedReward(id, reward);
        }));
}

// ---- The service operations ----

std::string ApplovinModule::GetInfo(AdsEnum kind) {
    // EcpmAdsModule reads an empty answer as "no unit for this kind" and skips the provider, so an
    // unset id must come back empty and not as some placeholder text.
    if (IsBanner(kind))
        return m_Config.bannerID;
    if (kind == AdsEnum::INTERSTITIAL)
        return m_Config.interstitialID;
    if (kind == AdsEnum::REWARD)
        return m_Config.rewardID;
    return "ApplovinAds";
}

void ApplovinModule::Load(AdsEnum kind, AdsCallback onLoad) {
    // Nothing is queued before the SDK is ready: the request fails and leaves the state untouched,
    // so the caller has to ask again later.
    if (!m_IsInit) {
        AdsStateData::SafeInvoke(std::move(onLoad), AdsEventArgs::FAIL);
        return;
    }
    // A kind above REWARD matches no branch and its callback is dropped without an answer.
    if (IsBanner(kind))
        LoadBannerAds(std::move(onLoad), kind);
    else if (kind == AdsEnum::INTERSTITIAL)
        LoadFullAds(std::move(onLoad));
    else if (kind == AdsEnum::REWARD)
        LoadRewardAds(std::move(onLoad));
}

void ApplovinModule::Show(AdsEnum kind, AdsCallback onShow) {
    if (!m_IsInit) {
        AdsStateData::SafeInvoke(std::move(onShow), AdsEventArgs::FAIL);
        return;
    }
    if (IsBanner(kind))
        ShowBanner(std::move(onShow));
    else if (kind == AdsEnum::INTERSTITIAL)
        ShowFullAds(std::move(onShow));
    else if (kind == AdsEnum::REWARD)
        ShowRewardAds(std::move(onShow));
}

bool ApplovinModule::IsLoaded(AdsEnum kind) {
    if (!m_IsInit)
        return false;
    // Banner loading is not tracked. From the ready event on this is true, whether or not a banner
    // has been created.
    if (IsBanner(kind))
        return true;
    if (kind == AdsEnum::INTERSTITIAL)
        return m_FullAdsState.isLoaded;
    if (kind == AdsEnum::REWARD)
        return m_RewardAdsState.isLoaded;
    return false;
}

void ApplovinModule::Hide(AdsEnum kind) {
    // Testing m_IsInit first also keeps an early hide from attaching an SDK through GetSdk.
    if (m_IsInit && IsBanner(kind))
        GetSdk().HideBanner(m_Config.bannerID);
}

float ApplovinModule::GetBannerHeight() {
    const float dpi = Engine::Runtime::Current().App().Dpi();
    // At 320 dpi this is 2 * 50 = 100 on a phone and 2 * 90 = 180 on a tablet. GetSdk attaches an
    // SDK if there is none yet, so the height can be asked for before Init.
    return dpi / 160.0f * (GetSdk().IsTablet() ? 90.0f : 50.0f);
}

void ApplovinModule::ResetLoadCount() {
    // Nothing else lowers these counters, not even a successful load, so this is how a kind gets
    // its immediate reloads back.
    m_LoadFullAdCount = 0;
    m_LoadRewardCount = 0;
}

Sdk::BannerPosition ApplovinModule::ConvertBannerPos(AdsEnum kind) {
    // Any kind other than BANNER_TOP goes to the bottom.
    return kind == AdsEnum::BANNER_TOP ? Sdk::BannerPosition::TopCenter : Sdk::BannerPosition::BottomCenter;
}

// ---- Loads and shows ----

void ApplovinModule::LoadBannerAds(AdsCallback onLoad, AdsEnum kind) {
    if (m_Config.bannerID.empty()) {
        AdsStateData::SafeInvoke(std::move(onLoad), AdsEventArgs::FAIL_NO_ID);
        return;
    }
    GetSdk().CreateBanner(m_Config.bannerID, ConvertBannerPos(kind));
    // DONE means that the banner was requested. Whether it really loads shows up only in the log,
    // through the banner events.
    AdsStateData::SafeInvoke(std::move(onLoad), AdsEventArgs::DONE);
}

void ApplovinModule::ShowBanner(AdsCallback onShow) {
    GetSdk().ShowBanner(m_Config.bannerID);
    AdsStateData::SafeInvoke(std::move(onShow), AdsEventArgs::DONE);
}

void ApplovinModule::LoadFullAds(AdsCallback onLoad) {
    AdsStateData& state = m_FullAdsState;
    if (m_Config.interstitialID.empty()) {
        AdsStateData::SafeInvoke(std::move(onLoad), AdsEventArgs::FAIL_NO_ID);
        return;
    }
    // A newer request takes the pending one's place: only its callback hears the result.
    state.onLoad = onLoad;
    // The request already with the SDK will answer the slot just written, so a second one is not
    // sent.
    if (state.isLoading)
        return;
    if (state.isLoaded) {
        AdsStateData::SafeInvoke(std::move(onLoad), AdsEventArgs::DONE);
        return;
    }
    // The flags change before the SDK is called. If it reported a result during the call, writing
    // them afterwards would overwrite what the handler had set.
    state.isLoading = true;
    state.isLoaded = false;
    state.isWaitToShow = false;
    GetSdk().LoadInterstitial(m_Config.interstitialID);
}

void ApplovinModule::LoadRewardAds(AdsCallback onLoad) {
    AdsStateData& state = m_RewardAdsState;
    if (m_Config.rewardID.empty()) {
        AdsStateData::SafeInvoke(std::move(onLoad), AdsEventArgs::FAIL_NO_ID);
        return;
    }
    state.onLoad = std::move(onLoad);
    // A loaded ad keeps the callback for the next loaded event, after this ad has been shown.
    if (state.isLoading || state.isLoaded)
        return;
    // Set before the SDK call for the same reason as in LoadFullAds.
    state.isLoading = true;
    state.isLoaded = false;
    GetSdk().LoadRewardedAd(m_Config.rewardID);
}

void ApplovinModule::ShowFullAds(AdsCallback onShow) {
    m_FullAdsState.isWaitToShow = true;
    // A show never starts a load: without a ready ad it fails at once and the onShow slot is left
    // alone.
    if (!m_FullAdsState.isLoaded) {
        AdsStateData::SafeInvoke(std::move(onShow), AdsEventArgs::FAIL);
        return;
    }
    // The slot is filled before the SDK call, so an event raised during the call already finds the
    // callback. It is answered when the ad closes or fails to display.
    m_FullAdsState.onShow = std::move(onShow);
    GetSdk().ShowInterstitial(m_Config.interstitialID);
}

void ApplovinModule::ShowRewardAds(AdsCallback onShow) {
    if (!m_RewardAdsState.isLoaded) {
        AdsStateData::SafeInvoke(std::move(onShow), AdsEventArgs::FAIL_NOT_LOADED);
        return;
    }
    // isLoaded stays true while the ad is on screen, so LoadRewardAds sends no new request until
    // the close or failure event clears it.
    m_RewardAdsState.onShow = std::move(onShow);
    GetSdk().ShowRewardedAd(m_Config.rewardID);
}

// Load, the failure event and this method form a cycle, and the kind's counter ends it. If every
// load fails, the first three failures reload with counts 1, 2 and 3, and the fourth returns here
// without a request.
void ApplovinModule::ReloadAfterFailedLoad(AdsEnum kind) {
    const bool interstitial = kind == AdsEnum::INTERSTITIAL;
    // A reference, so the increment below changes the member itself. The kinds count separately,
    // and failing interstitials use up no rewarded reloads.
    int& count = interstitial ? m_LoadFullAdCount : m_LoadRewardCount;
    if (count >= MAX_IMMEDIATE_RELOADS)
        return;
    // Counted before Load: a failure reported during that call would come back here and must see
    // the new count, or the recursion would have no bound.
    ++count;
    AdsStateData::DebugLog(
        (interstitial ? "Reload full ad after failed to load:" : "Reload reward after failed to load:") +
        std::to_string(count));
    // The failure handler has already told the caller FAIL, so the reload carries no callback.
    Load(kind, nullptr);
}

// ---- SDK events: interstitial ----

void ApplovinModule::InterstitialAd_OnAdLoaded(const std::string&) {
    AdsStateData::DebugLog("InterstitialAd_OnAdLoaded");
    // The flags are set before delivery because the callback can run at once on the main thread. A
    // caller that shows the ad from its load callback then finds isLoaded true.
    m_FullAdsState.isLoading = false;
    m_FullAdsState.isLoaded = true;
    AdsStateData::Deliver(m_FullAdsState.onLoad, AdsEventArgs::DONE);
}

void ApplovinModule::InterstitialAd_OnAdFailedToLoad(const std::string&, int errorCode) {
    AdsStateData::DebugLog("InterstitialAd_OnAdFailedToLoad : " + std::to_string(errorCode));
    // Cleared before delivery, so a callback that asks for another load is not turned away by
    // isLoading.
    m_FullAdsState.isLoading = false;
    m_FullAdsState.isLoaded = false;
    AdsStateData::Deliver(m_FullAdsState.onLoad, AdsEventArgs::FAIL);
    // This reload does not depend on m_IsAutoReload, which covers what happens after a show; only
    // the counter limits it.
    ReloadAfterFailedLoad(AdsEnum::INTERSTITIAL);
}

void ApplovinModule::InterstitialAd_OnAdFailedToDisplay(const std::string&, int) {
    AdsStateData::DebugLog("InterstitialAd_OnAdFailedToDisplay");
    AdsStateData::Deliver(m_FullAdsState.onShow, AdsEventArgs::FAIL);
    m_FullAdsState.isLoading = false;
    m_FullAdsState.isLoaded = false;
    // Load sends a request only because the flags were cleared just above. This reload is not
    // counted in m_LoadFullAdCount.
    if (m_IsAutoReload)
        Load(AdsEnum::INTERSTITIAL, nullptr);
}

void ApplovinModule::InterstitialAd_OnAdClosed(const std::string&) {
    AdsStateData::DebugLog("InterstitialAd_OnAdClosed");
    // The shown ad is used up. If isLoaded stayed true, the reload below would take it for a ready
    // ad and send no request.
    m_FullAdsState.isLoading = false;
    m_FullAdsState.isLoaded = false;
    AdsStateData::Deliver(m_FullAdsState.onShow, AdsEventArgs::DONE);
    if (m_IsAutoReload)
        Load(AdsEnum::INTERSTITIAL, nullptr);
}

// ---- SDK events: rewarded ----

void ApplovinModule::RewardedAdsView_OnAdLoaded(const std::string&) {
    AdsStateData::DebugLog("RewardedAdsView_OnAdLoaded");
    m_RewardAdsState.isLoaded = true;
    // Both flags are settled before delivery, so ShowRewardAds succeeds even when called from
    // inside the load callback.
    m_RewardAdsState.isLoading = false;
    AdsStateData::Deliver(m_RewardAdsState.onLoad, AdsEventArgs::DONE);
}

void ApplovinModule::RewardedAdsView_OnAdFailedToLoad(const std::string&, int errorCode) {
    AdsStateData::DebugLog("RewardedAdsView_OnAdFailedToLoad : " + std::to_string(errorCode));
    // As for interstitials, the flags are cleared first so that a load asked for by the callback
    // can reach the SDK.
    m_RewardAdsState.isLoading = false;
    m_RewardAdsState.isLoaded = false;
    AdsStateData::Deliver(m_RewardAdsState.onLoad, AdsEventArgs::FAIL);
    ReloadAfterFailedLoad(AdsEnum::REWARD);
}

void ApplovinModule::RewardedAdsView_OnAdFailedToShow(const std::string&, int errorCode) {
    AdsStateData::DebugLog("RewardedAdsView_OnAdFailedToShow : " + std::to_string(errorCode));
    // A failed show gives up the ad: with isLoaded cleared, the next rewarded load request is sent
    // to the SDK again.
    m_RewardAdsState.isLoading = false;
    m_RewardAdsState.isLoaded = false;
    AdsStateData::Deliver(m_RewardAdsState.onShow, AdsEventArgs::FAIL);
}

void ApplovinModule::RewardedAdsView_OnAdClosed(const std::string&) {
    AdsStateData::DebugLog("RewardedAdsView_OnAdClosed");
    m_RewardAdsState.isLoading = false;
    m_RewardAdsState.isLoaded = false;
    // Closed before its reward: the caller learns that none is due. After the reward event the slot
    // is empty already and nothing more is delivered.
    AdsStateData::Deliver(m_RewardAdsState.onShow, AdsEventArgs::DONE_SKIP);
    if (m_IsAutoReload)
        Load(AdsEnum::REWARD, nullptr);
}

void ApplovinModule::RewardedAdsView_OnUserEarnedReward(const std::string&, const Sdk::MediationReward&) {
    // Deliver empties the slot, so the close event that follows cannot report DONE_SKIP for a
    // reward already earned. The flags are left to that close event.
    AdsStateData::Deliver(m_RewardAdsState.onShow, AdsEventArgs::DONE_NO_SKIP);
}

// ---- SDK events: banner (logged only) ----

void ApplovinModule::BannerAd_OnAdClicked(const std::string&) {
    AdsStateData::DebugLog("BannerAd_OnAdClicked");
}
void ApplovinModule::BannerAd_OnAdLoaded(const std::string&) {
    // LoadBannerAds answered its caller when the banner was requested, so no callback is waiting
    // here.
    AdsStateData::DebugLog("BannerAd_OnAdLoaded");
}
void ApplovinModule::BannerAd_OnAdFailedToLoad(const std::string&, int errorCode) {
    // The log line is the only trace of a failed banner load: the caller has had DONE and this
    // module asks for no reload.
    AdsStateData::DebugLog("BannerAd_OnAdFailedToLoad:" + std::to_string(errorCode));
}
void ApplovinModule::BannerAd_OnAdCollapsed(const std::string&) {
    AdsStateData::DebugLog("BannerAd_OnAdCollapsed");
}
void ApplovinModule::BannerAd_OnAdExpanded(const std::string&) {
    AdsStateData::DebugLog("BannerAd_OnAdExpanded");
}

} // namespace Tavo
