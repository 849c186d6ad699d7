// Stand-in for the ad mediation SDK: initialisation, consent, banners, interstitial and rewarded ads
// with their events, simulated from the engine frame with configurable delays and fill rate.
//
// Add it to a runtime with MediationSdk::Attach(runtime) (settings from assets/config/sdk.json) or
// Attach(runtime, settings) (tests). Its events reach handlers on the main thread, through the
// main-thread dispatcher, from the frame in which their simulated delay ends. Every ad request,
// fill, impression, click and reward is appended as one JSON line to sdk-mediation.jsonl in the
// data folder. While a full-screen ad is up the game is paused; a headless run closes the ad by
// itself when it has played to its end, a window run waits for the close button.
#pragma once

#include "Engine/Base/Json.h"
#include "Engine/Base/Signal.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Sdk/MediationSettings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Sdk {

// Where a banner sits; the values are the vendor's.
enum class BannerPosition { TopCenter = 1, BottomCenter = 5 };

enum class AdFormat { Banner, Interstitial, Rewarded };

// Handed to the initialised event.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
};

// Handed to the rewarded ad's reward event.
struct MediationReward {
    std::string label;
    int amount = 0;
};

// The full-screen ad on the screen now. Rectangles are screen pixels, origin bottom-left.
struct ShownAdView {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    double secondsLeft = 0;
    bool rewardEarned = false;
    Engine::Rect closeButton;
};

struct BannerView {
    std::string adUnitId;
    Engine::Rect rect;
};

class MediationSdk : public Engine::IRuntimeSystem, public std::enable_shared_from_this<MediationSdk> {
public:
    // Integer error codes of the load-failed and display-failed events.
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_NOT_INITIALIZED = -1;
    static constexpr int ERROR_AD_NOT_READY = -2;
    static constexpr int ERROR_FULLSCREEN_AD_ALREADY_SHOWING = -3;
    static constexpr int ERROR_DISPLAY_FAILED = -4;
    static constexpr int ERROR_INVALID_AD_UNIT = -5;
    static constexpr const char* RECORD_FILE = "sdk-mediation.jsonl";
    // Below the assets folder.
    static constexpr const char* CONFIG_FILE = "config/sdk.json";
    // A screen at least this many inches across counts as a tablet.
    static constexpr double TABLET_DIAGONAL_INCHES = 7.0;
    // A banner that got no fill asks again after this long.
    static constexpr double BANNER_RETRY_SECONDS = 10.0;

    MediationSdk(Engine::Runtime& runtime, MediationSettings settings);
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // The runtime's stand-in, added now with the settings of assets/config/sdk.json when it has none
    // (a malformed file is logged as an error and the defaults are used).
    static std::shared_ptr<MediationSdk> Attach(Engine::Runtime& runtime);
    // As above, then the given settings replace the current ones (and reseed the generator).
    static std::shared_ptr<MediationSdk> Attach(Engine::Runtime& runtime, const MediationSettings& settings);

    // ---- Vendor calls ----
    void SetSdkKey(const std::string& sdkKey);
    // Raises the initialised event after the configured delay; needs a key.
    void InitializeSdk();
    void SetHasUserConsent(bool hasUserConsent);
    // Creates (or creates again) the banner of the unit at the position and starts loading it; it
    // stays hidden until ShowBanner.
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    // Each load ends in a loaded or a load-failed event; a load of a unit that is loading already is
    // ignored (the running one answers), a load of a loaded unit answers loaded again.
    void LoadInterstitial(const std::string& adUnitId);
    // Each show ends in a hidden or a display-failed event.
    void ShowInterstitial(const std::string& adUnitId);
    void LoadRewardedAd(const std::string& adUnitId);
    // As ShowInterstitial; the reward event comes when the ad has played to its end, before hidden.
    void ShowRewardedAd(const std::string& adUnitId);
    bool IsTablet() const;

    // ---- Vendor events ----
    Engine::Signal<SdkConfiguration>& OnSdkInitializedEvent() { return m_OnSdkInitialized; }
    Engine::Signal<std::string>& OnBannerAdClickedEvent() { return m_OnBannerClicked; }
    Engine::Signal<std::string>& OnBannerAdLoadedEvent() { return m_OnBannerLoaded; }
    Engine::Signal<std::string, int>& OnBannerAdLoadFailedEvent() { return m_OnBannerLoadFailed; }
    Engine::Signal<std::string>& OnBannerAdCollapsedEvent() { return m_OnBannerCollapsed; }
    Engine::Signal<std::string>& OnBannerAdExpandedEvent() { return m_OnBannerExpanded; }
    Engine::Signal<std::string>& OnInterstitialLoadedEvent() { return m_OnInterstitialLoaded; }
    Engine::Signal<std::string, int>& OnInterstitialLoadFailedEvent() { return m_OnInterstitialLoadFailed; }
    Engine::Signal<std::string, int>& OnInterstitialAdFailedToDisplayEvent() {
        return m_OnInterstitialDisplayFailed;
    }
    Engine::Signal<std::string>& OnInterstitialHiddenEvent() { return m_OnInterstitialHidden; }
    Engine::Signal<std::string>& OnRewardedAdLoadedEvent() { return m_OnRewardedLoaded; }
    Engine::Signal<std::string, int>& OnRewardedAdLoadFailedEvent() { return m_OnRewardedLoadFailed; }
    Engine::Signal<std::string, int>& OnRewardedAdFailedToDisplayEvent() { return m_OnRewardedDisplayFailed; }
    Engine::Signal<std::string>& OnRewardedAdHiddenEvent() { return m_OnRewardedHidden; }
    Engine::Signal<std::string, MediationReward>& OnRewardedAdReceivedRewardEvent() {
        return m_OnRewardedReward;
    }

    // ---- Simulation settings and what a person would see ----
    const MediationSettings& Settings() const { return m_Settings; }
    // Takes effect for requests made from now on; reseeds the generator.
    void SetSettings(const MediationSettings& settings);
    bool IsInitialized() const { return m_Initialized; }
    bool HasUserConsent() const { return m_HasUserConsent; }
    bool HasSdkKey() const { return !m_SdkKey.empty(); }
    std::optional<ShownAdView> ShownAd() const;
    // Banners that are shown and loaded, in unit order.
    std::vector<BannerView> VisibleBanners() const;
    // The strip a banner occupies on this screen.
    static Engine::Rect BannerRect(const Engine::Application& app, BannerPosition position, bool tablet);
    static bool IsTabletScreen(const Engine::Application& app);

    // ---- The user's actions (the window's pointer presses call these) ----
    // Closes the full-screen ad; a rewarded ad closed before its end earns nothing.
    void CloseShownAd();
    void ClickBanner(const std::string& adUnitId);

    // ---- Records: the same objects as the lines of the record file, in order ----
    const std::vector<Engine::Json>& Records() const { return m_Records; }
    // Records whose "event" equals `event` (and whose "adUnitId" equals `adUnitId` when given).
    int CountRecords(std::string_view event, std::string_view adUnitId = {}) const;
    std::filesystem::path RecordFile() const;

    void BeforeFrameStep(Engine::Runtime& runtime) override;
    void BeginGui(Engine::Runtime& runtime) override;
    void EndGui(Engine::Runtime& runtime) override;

private:
    enum class UnitState { Idle, Loading, Loaded };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        bool loaded = false;
        bool visible = false;
        uint64_t generation = 0; // a banner created again ignores the answer to the old load
    };
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        double endsAt = 0;
        bool rewardEarned = false;
        bool pausedGame = false;
    };
    struct Pending {
        double due = 0;
        uint64_t order = 0;
        std::function<void()> action;
    };

    double Now() const;
    void After(double seconds, std::function<void()> action);
    void LoadBanner(const std::string& adUnitId, uint64_t generation);
    void RunDuePending();
    bool Draw(double chance);
    void Record(Engine::Json record);
    // Records the failure `event` with its error code and raises `signal` with the ad unit and the code.
    void RecordFailure(const char* event, AdFormat format, const std::string& adUnitId,
                       Engine::Signal<std::string, int>& signal, int code);
    void LoadFullScreen(AdFormat format, const std::string& adUnitId);
    void ShowFullScreen(AdFormat format, const std::string& adUnitId);
    void EarnReward();
    void HandlePointer(Engine::Runtime& runtime);
    Engine::Rect CloseButtonRect() const;
    void DrawOverlay(Engine::Runtime& runtime);

    template <class... Args> void Raise(Engine::Signal<Args...>& event, std::type_identity_t<Args>... args);

    Engine::Runtime& m_Runtime;
    MediationSettings m_Settings;
    std::mt19937 m_Random;
    std::string m_SdkKey;
    bool m_Initialized = false;
    bool m_HasUserConsent = false;
    std::map<std::string, Banner> m_Banners;
    std::map<std::string, UnitState> m_Interstitials;
    std::map<std::string, UnitState> m_Rewarded;
    std::optional<Showing> m_Showing;
    std::vector<Pending> m_Pending;
    uint64_t m_NextOrder = 0;
    std::vector<Engine::Json> m_Records;
    bool m_RecordErrorLogged = false;
    bool m_DrawnThisFrame = false;

    Engine::Signal<SdkConfiguration> m_OnSdkInitialized;
    Engine::Signal<std::string> m_OnBannerClicked;
    Engine::Signal<std::string> m_OnBannerLoaded;
    Engine::Signal<std::string, int> m_OnBannerLoadFailed;
    Engine::Signal<std::string> m_OnBannerCollapsed;
    Engine::Signal<std::string> m_OnBannerExpanded;
    Engine::Signal<std::string> m_OnInterstitialLoaded;
    Engine::Signal<std::string, int> m_OnInterstitialLoadFailed;
    Engine::Signal<std::string, int> m_OnInterstitialDisplayFailed;
    Engine::Signal<std::string> m_OnInterstitialHidden;
    Engine::Signal<std::string> m_OnRewardedLoaded;
    Engine::Signal<std::string, int> m_OnRewardedLoadFailed;
    Engine::Signal<std::string, int> m_OnRewardedDisplayFailed;
    Engine::Signal<std::string> m_OnRewardedHidden;
    Engine::Signal<std::string, MediationReward> m_OnRewardedReward;
};

} // namespace Sdk
