// The mediation ads module against the mediation stand-in, scripted to fill or fail.
#include "Services/Ads/ApplovinModule.h"
#include "Engine/Core/Runtime.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Tavo::AdsEnum;
using Tavo::AdsEventArgs;

// Drives ApplovinModule against a MediationSdk attached to the test world, where the tests set
// fill, delays and display failures. A test usually calls Start to get past initialisation, then
// Load or Show, then Run to let the SDK's events arrive. Answers to callers collect as short texts
// in m_Got, while SDK records and log counts show what was requested and which events came.
// Settings can change between steps, so the order of SetFillRate and Load matters. LATENCY is the
// load delay given to the SDK, and waits for a result add a margin to it.
constexpr double LATENCY = 0.5;

// The parameters run app, banner, inter, reward, but the platform struct is filled as app, inter,
// banner, reward, so keep the swap when editing. The android ids are fixed and distinct, which
// lets a test see which platform's set was used.
Tavo::AdsConfig IdsFor(const std::string& app, const std::string& banner, const std::string& inter,
                       const std::string& reward) {
    Tavo::AdsConfig config;
    config.ios = Tavo::AdsPlatformConfig{app, inter, banner, reward};
    config.android =
        Tavo::AdsPlatformConfig{"android-key", "android-inter", "android-banner", "android-reward"};
    return config;
}

class ApplovinModuleTest : public ::testing::Test {
protected:
    ApplovinModuleTest() {
        Sdk::MediationSettings settings;
        // A delay above zero leaves a gap after Init in which the module is not ready; one test
        // depends on that gap.
        settings.initDelaySeconds = 0.25;
        settings.loadLatencySeconds = LATENCY;
        // With 1.0 every request fills, so a test that wants failures must lower the rate first.
        settings.fillRate = 1.0;
        // The two ad lengths set the waits in the show tests: 2.1 seconds passes the end of an
        // interstitial, 3.1 the end of a rewarded ad.
        settings.interstitialSeconds = 2.0;
        settings.rewardedSeconds = 3.0;
        m_Sdk = Sdk::MediationSdk::Attach(m_World.Runtime(), settings);
        m_Module = std::make_unique<Tavo::ApplovinModule>(m_Sdk);
    }

    // Init with the default ids and wait for the SDK's initialised event.
    void Start(Tavo::AdsConfig config = IdsFor("key", "banner", "inter", "reward"), bool autoReload = true) {
        // Init gets the member and not the parameter, because it writes trimmed ids back and a
        // test reads them there afterwards.
        m_Config = config;
        m_Module->Init(m_Config, true, autoReload, [this](bool ok) { m_AfterInit.push_back(ok); });
        // A failed ASSERT leaves only this helper; the test body goes on after it.
        ASSERT_TRUE(m_World.Host().RunUntil([&] { return m_Module->IsInit(); }, 120));
    }
    // Copies the current settings and changes one value, so the delays and ad lengths stay. The
    // rate counts when a request is made, so call this before the Load it should affect.
    void SetFillRate(double fill) {
        auto s = m_Sdk->Settings();
        s.fillRate = fill;
        m_Sdk->SetSettings(s);
    }
    void Run(double seconds) { m_World.Host().RunFor(seconds); }
    // Runs until the loaded state of the kind is `loaded` or a second passes.
    void LoadAndWait(AdsEnum kind) {
        // Loads without a callback, so that m_Got holds only what the test itself asks to record.
        m_Module->Load(kind, nullptr);
        ASSERT_TRUE(m_World.Host().RunUntil([&] { return m_Module->IsLoaded(kind); }, 120));
    }
    Tavo::AdsCallback Record(std::string name) {
        return [this, name](const AdsEventArgs& r) {
            // Success with isSkip set reads "done", and success without it reads "reward". For
            // example, a load with an empty id recorded as "load" becomes "load fail (Empty ads
            // ID)".
            const char* what = !r.isSuccess ? "fail" : r.isSkip ? "done" : "reward";
            m_Got.push_back(name + " " + what + (r.message.empty() ? "" : " (" + r.message + ")"));
        };
    }
    // Counts requests made by the module's own reloads as well as those the test asked for.
    int Requests(const char* unit) const { return m_Sdk->CountRecords("ad_request", unit); }

    // Members are destroyed in reverse order, so the module goes before the SDK handle and the
    // world it works with.
    Testing::TestWorld m_World;
    std::shared_ptr<Sdk::MediationSdk> m_Sdk;
    std::unique_ptr<Tavo::ApplovinModule> m_Module;
    Tavo::AdsConfig m_Config;
    std::vector<bool> m_AfterInit;
    std::vector<std::string> m_Got;
};

TEST_F(ApplovinModuleTest, BeforeTheSdkIsReadyEverythingFailsAndBannersAreNotLoaded) {
    m_Config = IdsFor("key", "banner", "inter", "reward");
    // No time passes between Init and the calls below, so the SDK's 0.25 second start is still
    // pending and they meet a module that is not ready.
    m_Module->Init(m_Config, false, true, [this](bool ok) { m_AfterInit.push_back(ok); });
    EXPECT_FALSE(m_Module->IsLoaded(AdsEnum::BANNER_BOTTOM));
    m_Module->Load(AdsEnum::INTERSTITIAL, Record("load"));
    m_Module->Show(AdsEnum::REWARD, Record("show"));
    EXPECT_EQ(m_Got, (std::vector<std::string>{"load fail", "show fail"}));
    EXPECT_TRUE(m_AfterInit.empty());
    EXPECT_FALSE(m_Module->IsAcceptGDPR());

    ASSERT_TRUE(m_World.Host().RunUntil([&] { return m_Module->IsInit(); }, 120));
    // The callback passed to Init runs once, with true, and not before the SDK has started.
    EXPECT_EQ(m_AfterInit, std::vector<bool>{true});
    EXPECT_TRUE(m_Module->IsLoaded(AdsEnum::BANNER_BOTTOM)); // true although no banner was loaded
    EXPECT_TRUE(m_Module->IsLoaded(AdsEnum::BANNER_TOP));
    EXPECT_FALSE(m_Module->IsLoaded(static_cast<AdsEnum>(4)));
    EXPECT_TRUE(m_Sdk->HasUserConsent()); // consent is given whatever the flag
}

TEST_F(ApplovinModuleTest, WithoutAnSdkKeyTheSdkNeverStarts) {
    // A key of blanks is empty once trimmed, so the SDK is given none and its initialised event
    // never comes.
    m_Config = IdsFor("   ", "banner", "inter", "reward");
    m_Module->Init(m_Config, true, true, [this](bool ok) { m_AfterInit.push_back(ok); });
    // Far longer than the 0.25 second start delay, so a late start would show up here.
    Run(2);
    EXPECT_FALSE(m_Sdk->HasSdkKey());
    EXPECT_FALSE(m_Module->IsInit());
    EXPECT_TRUE(m_AfterInit.empty());
    m_Module->Load(AdsEnum::INTERSTITIAL, Record("load"));
    m_Module->Show(AdsEnum::INTERSTITIAL, Record("show"));
    EXPECT_EQ(m_Got, (std::vector<std::string>{"load fail", "show fail"}));
    // Banners count as loaded only once the SDK has started; here even they must answer false.
    for (AdsEnum kind : {AdsEnum::BANNER_BOTTOM, AdsEnum::INTERSTITIAL, AdsEnum::REWARD})
        EXPECT_FALSE(m_Module->IsLoaded(kind));
}

TEST_F(ApplovinModuleTest, IdsWithSpacesReachTheSdkTrimmedAndAreWrittenBack) {
    // Covers blanks, a tab and a newline, on either side of the id.
    Start(IdsFor(" key\t", "  banner ", " inter ", "\nreward  "));
    EXPECT_EQ(m_Config.ios.appID, "key");
    EXPECT_EQ(m_Config.ios.bannerID, "banner");
    EXPECT_EQ(m_Config.ios.interstitialID, "inter");
    EXPECT_EQ(m_Config.ios.rewardID, "reward");
    EXPECT_EQ(m_Config.android.appID, "android-key"); // the other platform's set is left alone
    m_Module->Load(AdsEnum::INTERSTITIAL, nullptr);
    m_Module->Load(AdsEnum::REWARD, nullptr);
    m_Module->Load(AdsEnum::BANNER_BOTTOM, nullptr);
    // Counted without running any time, since the record is written when the request is made and
    // not when the ad arrives.
    EXPECT_EQ(Requests("inter"), 1);
    EXPECT_EQ(Requests("reward"), 1);
    EXPECT_EQ(Requests("banner"), 1);
    // Top and bottom banners share one unit id, while a kind outside the list gets the module's
    // own name.
    EXPECT_EQ(m_Module->GetInfo(AdsEnum::BANNER_TOP), "banner");
    EXPECT_EQ(m_Module->GetInfo(static_cast<AdsEnum>(4)), "ApplovinAds");
}

TEST_F(ApplovinModuleTest, AndroidUsesItsOwnIds) {
    // Set before Start so that Android is in force when Init runs.
    m_World.Runtime().App().SetPlatform(Engine::Platform::Android);
    Start();
    EXPECT_EQ(m_Module->GetInfo(AdsEnum::INTERSTITIAL), "android-inter");
}

TEST_F(ApplovinModuleTest, EmptyUnitIdFailsWithoutAskingTheSdk) {
    // The key stays valid so that initialisation completes and only the missing unit ids can cause
    // the failures.
    Start(IdsFor("key", "", "", ""));
    for (AdsEnum kind : {AdsEnum::BANNER_BOTTOM, AdsEnum::INTERSTITIAL, AdsEnum::REWARD})
        m_Module->Load(kind, Record(Tavo::AdsEnumName(kind)));
    // The three answers are there without running time, in call order, each with its reason.
    EXPECT_EQ(m_Got,
              (std::vector<std::string>{"BANNER_BOTTOM fail (Empty ads ID)",
                                        "INTERSTITIAL fail (Empty ads ID)", "REWARD fail (Empty ads ID)"}));
    EXPECT_EQ(m_Sdk->CountRecords("ad_request"), 0);
}

TEST_F(ApplovinModuleTest, SecondLoadWhileOneIsInFlightGetsTheOnlyResult) {
    Start();
    m_Module->Load(AdsEnum::INTERSTITIAL, Record("first"));
    // The second callback takes the first one's place in the slot, and the request already in
    // flight serves it. The first caller is never answered.
    m_Module->Load(AdsEnum::INTERSTITIAL, Record("second"));
    EXPECT_TRUE(m_Module->FullAdsState().isLoading);
    Run(LATENCY + 0.1);
    EXPECT_EQ(m_Got, (std::vector<std::string>{"second done"}));
    EXPECT_EQ(Requests("inter"), 1);
    EXPECT_TRUE(m_Module->IsLoaded(AdsEnum::INTERSTITIAL));
    EXPECT_FALSE(m_Module->FullAdsState().isLoading);
}

TEST_F(ApplovinModuleTest, LoadWhileLoadedAnswersAtOnceWithoutTheSdk) {
    Start();
    LoadAndWait(AdsEnum::INTERSTITIAL);
    m_Module->Load(AdsEnum::INTERSTITIAL, Record("again"));
    // The answer is there without any Run, so it did not come from an SDK event.
    EXPECT_EQ(m_Got, (std::vector<std::string>{"again done"}));
    EXPECT_EQ(Requests("inter"), 1);

    // A rewarded ad that is loaded keeps the callback for the next loaded event instead.
    LoadAndWait(AdsEnum::REWARD);
    m_Module->Load(AdsEnum::REWARD, Record("reward load"));
    Run(1);
    // The one entry is still "again done" from the interstitial part above.
    EXPECT_EQ(m_Got.size(), 1u);
    EXPECT_EQ(Requests("reward"), 1);
}

TEST_F(ApplovinModuleTest, ShowWhileNotLoadedFailsWithoutTheSdk) {
    Start();
    m_Module->Show(AdsEnum::INTERSTITIAL, Record("inter"));
    m_Module->Show(AdsEnum::REWARD, Record("reward"));
    EXPECT_EQ(m_Got, (std::vector<std::string>{"inter fail", "reward fail (Empty ads ID)"}));
    // The failed show leaves this flag set, yet the half second that follows brings no impression.
    EXPECT_TRUE(m_Module->FullAdsState().isWaitToShow);
    Run(0.5);
    EXPECT_EQ(m_Sdk->CountRecords("impression"), 0);
    EXPECT_EQ(m_Sdk->CountRecords("display_failed"), 0);
}

TEST_F(ApplovinModuleTest, FailedLoadsReloadAtOnceThreeTimesOverTheModulesLife) {
    struct Case {
        AdsEnum kind;
        const char* unit;
        const char* line;
        const char* failLine;
    };
    const Case cases[] = {
        {AdsEnum::INTERSTITIAL, "inter",
         "Reload full ad after failed to load:", "InterstitialAd_OnAdFailedToLoad : 204"},
        {AdsEnum::REWARD, "reward",
         "Reload reward after failed to load:", "RewardedAdsView_OnAdFailedToLoad : 204"},
    };
    Start();
    SetFillRate(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Each kind is checked on its own answers, so those of the previous one are dropped.
        m_Got.clear();
        m_Module->Load(c.kind, Record("load"));
        // Four requests of 0.5 seconds take 2 seconds; running 5 leaves room for an unwanted fifth
        // to appear.
        Run(LATENCY * 10);
        // One requested load plus three reloads makes four failures.
        EXPECT_EQ(m_World.Logs().Count(c.failLine), 4);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(m_World.Logs().Count(std::string(c.line) + std::to_string(n)), 1);
        EXPECT_EQ(m_World.Logs().Count(std::string(c.line) + "4"), 0);
        EXPECT_EQ(Requests(c.unit), 4);
        EXPECT_EQ(m_Got, (std::vector<std::string>{"load fail"})); // the reloads carry no callback
        EXPECT_FALSE(m_Module->IsLoaded(c.kind));

        // A fifth failure much later: no reload, the counter is not cleared.
        Run(30);
        m_Module->Load(c.kind, nullptr);
        Run(LATENCY * 4);
        EXPECT_EQ(m_World.Logs().Count(c.failLine), 5);
        EXPECT_EQ(Requests(c.unit), 5);
    }
    // Each kind has its own counter. Both stop at 3, although each kind failed five times, because
    // only reloads are counted.
    EXPECT_EQ(m_Module->LoadFullAdCount(), 3);
    EXPECT_EQ(m_Module->LoadRewardCount(), 3);
    // Clears both counters in one call.
    m_Module->ResetLoadCount();
    EXPECT_EQ(m_Module->LoadFullAdCount(), 0);
    EXPECT_EQ(m_Module->LoadRewardCount(), 0);
}

TEST_F(ApplovinModuleTest, ACallbackThatRetriesFromItsFailureHearsTheRetry) {
    Start();
    SetFillRate(0);
    m_Module->Load(AdsEnum::INTERSTITIAL, nullptr);
    Run(LATENCY * 10); // the three immediate reloads are used up
    // The callback calls Load from inside its own failure. The slot has to be emptied before the
    // callback runs; clearing it afterwards would throw away "retry".
    m_Module->Load(AdsEnum::INTERSTITIAL, [this](const AdsEventArgs& r) {
        m_Got.push_back(r.isSuccess ? "first done" : "first fail");
        m_Module->Load(AdsEnum::INTERSTITIAL, Record("retry"));
    });
    SetFillRate(1); // the fill is drawn when a request is made: the retry will fill
    // The first run delivers the failure at 0.5 seconds and starts the retry, which is due at 1.0;
    // the second run reaches it.
    Run(LATENCY + 0.1);
    Run(LATENCY + 0.1);
    EXPECT_EQ(m_Got, (std::vector<std::string>{"first fail", "retry done"}));
}

TEST_F(ApplovinModuleTest, ClosedInterstitialDeliversDoneAndLoadsAgain) {
    Start();
    LoadAndWait(AdsEnum::INTERSTITIAL);
    m_Module->Show(AdsEnum::INTERSTITIAL, Record("show"));
    // The game is paused as soon as Show returns, yet the ad still runs to its end in the step
    // below.
    EXPECT_TRUE(m_World.Runtime().IsPaused());
    Run(2.1); // the headless stand-in closes the ad at its end
    EXPECT_EQ(m_Got, (std::vector<std::string>{"show done"}));
    EXPECT_EQ(m_World.Logs().Count("InterstitialAd_OnAdClosed"), 1);
    // One request from LoadAndWait and one reload started by the close.
    EXPECT_EQ(Requests("inter"), 2);
    // The reload began when the ad closed at about 2.0 seconds and needs 0.5 more, so at 2.1 it is
    // still in flight.
    EXPECT_TRUE(m_Module->FullAdsState().isLoading);
    EXPECT_FALSE(m_World.Runtime().IsPaused());
    Run(LATENCY + 0.1);
    EXPECT_TRUE(m_Module->IsLoaded(AdsEnum::INTERSTITIAL));
}

TEST_F(ApplovinModuleTest, WithoutAutomaticReloadACloseLeavesTheKindIdle) {
    Start(IdsFor("key", "banner", "inter", "reward"), false);
    LoadAndWait(AdsEnum::INTERSTITIAL);
    m_Module->Show(AdsEnum::INTERSTITIAL, Record("show"));
    // Long enough for the ad to end and for a reload, had there been one, to arrive.
    Run(2.1 + LATENCY);
    EXPECT_EQ(Requests("inter"), 1);
    EXPECT_FALSE(m_Module->IsLoaded(AdsEnum::INTERSTITIAL));
}

TEST_F(ApplovinModuleTest, InterstitialDisplayFailureDeliversFailAndReloads) {
    Start();
    LoadAndWait(AdsEnum::INTERSTITIAL);
    // Only the display is made to fail. The fill rate stays at 1, so the ad loads first and the
    // reload can be requested.
    auto s = m_Sdk->Settings();
    s.displayFailRate = 1;
    m_Sdk->SetSettings(s);
    m_Module->Show(AdsEnum::INTERSTITIAL, Record("show"));
    Run(0.1);
    EXPECT_EQ(m_Got, (std::vector<std::string>{"show fail"}));
    EXPECT_EQ(m_World.Logs().Count("InterstitialAd_OnAdFailedToDisplay"), 1);
    // An interstitial that cannot be displayed is requested again at once; a rewarded ad in the
    // same position is not.
    EXPECT_EQ(Requests("inter"), 2);
}

TEST_F(ApplovinModuleTest, RewardedWatchedToItsEndDeliversTheRewardOnce) {
    Start();
    LoadAndWait(AdsEnum::REWARD);
    m_Module->Show(AdsEnum::REWARD, Record("show"));
    Run(3.1);
    // The earned reward and the close are separate events, but the caller must get a single
    // answer.
    EXPECT_EQ(m_Got, (std::vector<std::string>{"show reward"}));
    EXPECT_EQ(m_World.Logs().Count("RewardedAdsView_OnAdClosed"), 1);
    EXPECT_EQ(Requests("reward"), 2); // automatic reload after the close
}

TEST_F(ApplovinModuleTest, RewardedClosedEarlyTellsTheCallerNoRewardIsDue) {
    Start();
    LoadAndWait(AdsEnum::REWARD);
    m_Module->Show(AdsEnum::REWARD, Record("show"));
    Run(1);
    // Taken as a copy while the ad is on screen, because the press below closes it. The press
    // lands one unit inside the button's corner.
    const Engine::Rect close = m_Sdk->ShownAd()->closeButton;
    m_World.Runtime().GetInput().PressPointer({close.x + 1, close.y + 1});
    // Runs well past the ad's full 3 seconds, so a reward that came late would be caught.
    Run(5);
    ASSERT_EQ(m_Got.size(), 1u);
    EXPECT_EQ(m_Got[0], "show done"); // success with isSkip set: no reward
    EXPECT_EQ(m_Sdk->CountRecords("reward"), 0);
}

TEST_F(ApplovinModuleTest, RewardedDisplayFailureDeliversFailWithoutReload) {
    Start();
    LoadAndWait(AdsEnum::REWARD);
    auto s = m_Sdk->Settings();
    s.displayFailRate = 1;
    m_Sdk->SetSettings(s);
    m_Module->Show(AdsEnum::REWARD, Record("show"));
    Run(1);
    EXPECT_EQ(m_Got, (std::vector<std::string>{"show fail"}));
    EXPECT_EQ(m_World.Logs().Count("RewardedAdsView_OnAdFailedToShow : " +
                                   std::to_string(Sdk::MediationSdk::ERROR_DISPLAY_FAILED)),
              1);
    // Still just the request from LoadAndWait, so the caller has to load again before the next
    // show.
    EXPECT_EQ(Requests("reward"), 1);
    EXPECT_FALSE(m_Module->IsLoaded(AdsEnum::REWARD));
}

TEST_F(ApplovinModuleTest, BannerLoadsAtItsPositionShowsHidesAndLogsItsEvents) {
    Start();
    m_Module->Load(AdsEnum::BANNER_TOP, Record("load"));
    m_Module->Show(AdsEnum::BANNER_TOP, Record("show"));
    EXPECT_EQ(m_Got,
              (std::vector<std::string>{"load done", "show done"})); // at once, not waiting for the SDK
    Run(LATENCY + 0.1);
    EXPECT_EQ(m_World.Logs().Count("BannerAd_OnAdLoaded"), 1);
    ASSERT_EQ(m_Sdk->VisibleBanners().size(), 1u);
    const Engine::Rect r = m_Sdk->VisibleBanners()[0].rect;
    // The banner's far edge meets the safe area's height, so y grows upward here and the banner
    // sits at the top.
    EXPECT_FLOAT_EQ(r.y + r.height, static_cast<float>(m_World.Runtime().App().SafeArea().height));
    m_World.Runtime().GetInput().PressPointer({r.x + 1, r.y + 1});
    Run(0.1);
    // A single press produces all three events, once each.
    EXPECT_EQ(m_World.Logs().Count("BannerAd_OnAdClicked"), 1);
    EXPECT_EQ(m_World.Logs().Count("BannerAd_OnAdExpanded"), 1);
    EXPECT_EQ(m_World.Logs().Count("BannerAd_OnAdCollapsed"), 1);
    // The banner was loaded as BANNER_TOP but is hidden through BANNER_BOTTOM: both kinds act on
    // the same banner.
    m_Module->Hide(AdsEnum::BANNER_BOTTOM);
    EXPECT_TRUE(m_Sdk->VisibleBanners().empty());

    SetFillRate(0);
    // A failed banner load reports 204, the code the full-screen kinds log when nothing fills.
    m_Module->Load(AdsEnum::BANNER_BOTTOM, nullptr);
    Run(LATENCY + 0.1);
    EXPECT_EQ(m_World.Logs().Count("BannerAd_OnAdFailedToLoad:204"), 1);
}

TEST_F(ApplovinModuleTest, BannerHeightAndPositions) {
    m_World.Runtime().App().SetDpi(320);
    // The diagonal of 1080 by 1920 is about 2203 pixels, and 2203 / 320 gives 6.9. For 1600 by
    // 2560 it is about 3019, giving 9.4. The height is available without calling Init.
    m_World.Runtime().App().SetScreenSize(1080, 1920); // about 6.9 inches: a phone
    EXPECT_FLOAT_EQ(m_Module->GetBannerHeight(), 100.0f);
    m_World.Runtime().App().SetScreenSize(1600, 2560); // about 9.4 inches: a tablet
    EXPECT_FLOAT_EQ(m_Module->GetBannerHeight(), 180.0f);
    EXPECT_EQ(Tavo::ApplovinModule::ConvertBannerPos(AdsEnum::BANNER_TOP), Sdk::BannerPosition::TopCenter);
    EXPECT_EQ(Tavo::ApplovinModule::ConvertBannerPos(AdsEnum::BANNER_BOTTOM),
              Sdk::BannerPosition::BottomCenter);
    // Fixes the numeric values, so adding or reordering positions in the enum fails here.
    EXPECT_EQ(static_cast<int>(Sdk::BannerPosition::TopCenter), 1);
    EXPECT_EQ(static_cast<int>(Sdk::BannerPosition::BottomCenter), 5);
}

TEST_F(ApplovinModuleTest, KindsOutsideTheListAreIgnored) {
    Start();
    // Unlike an empty id, an unknown kind gets no answer at all, so a caller waiting for one would
    // wait for ever.
    m_Module->Load(static_cast<AdsEnum>(4), Record("load"));
    m_Module->Show(static_cast<AdsEnum>(4), Record("show"));
    Run(1);
    EXPECT_TRUE(m_Got.empty());
    EXPECT_EQ(m_Sdk->CountRecords("ad_request"), 0);
}

TEST_F(ApplovinModuleTest, AModuleThatIsGoneHearsNoMoreSdkEvents) {
    Start();
    m_Module->Load(AdsEnum::INTERSTITIAL, Record("load"));
    // The module goes while its request is in flight. The fixture still holds the SDK, so the
    // loaded event is raised after the module's end.
    m_Module.reset();
    Run(LATENCY + 0.1); // the loaded event finds no handler of the old module
    EXPECT_TRUE(m_Got.empty());
    EXPECT_EQ(m_World.Logs().Count("InterstitialAd_OnAdLoaded"), 0);
}

} // namespace
