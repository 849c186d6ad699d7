// The ad mediation stand-in: timed initialisation and loads, shows with pause, reward and close, taps that
// stay with the ad, banners, the records file and its settings.
#include "Sdk/MediationSdk.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIEventSystem.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIRect.h"
#include "Sdk/MediationOverlay.h"
#include "Support/TestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

Sdk::MediationSettings QuickSettings() {
    Sdk::MediationSettings s;
    // The waits in the tests are built on these numbers: 1.1 s passes the 1 s load latency, 2.1 s
    // the 2 s interstitial and 3.1 s the 3 s rewarded ad.
    s.initDelaySeconds = 0.5;
    s.loadLatencySeconds = 1.0;
    s.fillRate = 1.0;
    s.interstitialSeconds = 2.0;
    s.rewardedSeconds = 3.0;
    return s;
}

class MediationSdkTest : public ::testing::Test {
protected:
    void SetUp() override { m_Sdk = Sdk::MediationSdk::Attach(m_World.Runtime(), QuickSettings()); }

    // The key has to be set first, as InitializeSdk does nothing but log without one. The ASSERT
    // leaves only this helper, so a failed start does not stop the calling test.
    void Initialise() {
        m_Sdk->SetSdkKey("key");
        m_Sdk->InitializeSdk();
        ASSERT_TRUE(m_World.Host().RunUntil([&] { return m_Sdk->IsInitialized(); }, 120));
    }
    // Subscriptions kept for the test's length; each event appends a line to m_Events.
    void Listen() {
        // Each handler below captures a copy of this lambda, because the local ends with Listen
        // while the subscriptions live on. The lambda itself reaches m_Events through the fixture.
        auto add = [&](std::string line) { m_Events.push_back(std::move(line)); };
        // Lines start with i, r or b for interstitial, rewarded and banner. Only events subscribed
        // here appear in m_Events, so an interstitial's display or click leaves no line.
        m_Subs.push_back(m_Sdk->OnInterstitialLoadedEvent().Subscribe(
            [add](const std::string& id) { add("i loaded " + id); }));
        m_Subs.push_back(m_Sdk->OnInterstitialLoadFailedEvent().Subscribe(
            [add](const std::string& id, int code) { add("i failed " + id + " " + std::to_string(code)); }));
        m_Subs.push_back(
            m_Sdk->OnInterstitialAdFailedToDisplayEvent().Subscribe([add](const std::string& id, int code) {
                add("i display failed " + id + " " + std::to_string(code));
            }));
        m_Subs.push_back(m_Sdk->OnInterstitialHiddenEvent().Subscribe(
            [add](const std::string& id) { add("i hidden " + id); }));
        m_Subs.push_back(m_Sdk->OnRewardedAdLoadedEvent().Subscribe(
            [add](const std::string& id) { add("r loaded " + id); }));
        m_Subs.push_back(m_Sdk->OnRewardedAdHiddenEvent().Subscribe(
            [add](const std::string& id) { add("r hidden " + id); }));
        m_Subs.push_back(m_Sdk->OnRewardedAdReceivedRewardEvent().Subscribe(
            [add](const std::string& id, const Sdk::MediationReward& r) {
                add("r reward " + id + " " + r.label + " " + std::to_string(r.amount));
            }));
        m_Subs.push_back(m_Sdk->OnBannerAdLoadedEvent().Subscribe(
            [add](const std::string& id) { add("b loaded " + id); }));
        m_Subs.push_back(m_Sdk->OnBannerAdClickedEvent().Subscribe(
            [add](const std::string& id) { add("b clicked " + id); }));
        m_Subs.push_back(m_Sdk->OnBannerAdExpandedEvent().Subscribe(
            [add](const std::string& id) { add("b expanded " + id); }));
        m_Subs.push_back(m_Sdk->OnBannerAdCollapsedEvent().Subscribe(
            [add](const std::string& id) { add("b collapsed " + id); }));
    }
    void Run(double seconds) { m_World.Host().RunFor(seconds); }

    Testing::TestWorld m_World;
    std::shared_ptr<Sdk::MediationSdk> m_Sdk;
    // Holding the Subscription objects keeps the handlers connected; dropping one unsubscribes it.
    // Members are destroyed in reverse order, so the subscriptions go before the SDK pointer and
    // the world.
    std::vector<Engine::Subscription> m_Subs;
    std::vector<std::string> m_Events;
};

TEST_F(MediationSdkTest, InitialisesAfterItsDelayAndOnlyWithAKey) {
    int initialised = 0;
    auto sub = m_Sdk->OnSdkInitializedEvent().Subscribe([&](const Sdk::SdkConfiguration&) { ++initialised; });
    m_Sdk->InitializeSdk(); // no key yet
    Run(1.0);
    EXPECT_EQ(initialised, 0);
    EXPECT_EQ(m_World.Logs().Count("Mediation stand-in: InitializeSdk needs an SDK key"), 1);

    m_Sdk->SetSdkKey("key");
    m_Sdk->InitializeSdk();
    // 0.4 s is short of the 0.5 s delay, and the 0.2 s that follow bring the total to 0.6 s. The
    // delay counts from the call made with a key, not from the refused one.
    Run(0.4);
    EXPECT_FALSE(m_Sdk->IsInitialized());
    EXPECT_EQ(initialised, 0);
    Run(0.2);
    EXPECT_TRUE(m_Sdk->IsInitialized());
    EXPECT_EQ(initialised, 1);
}

TEST_F(MediationSdkTest, LoadAnswersAfterTheLatencyWithFillOrNoFill) {
    Initialise();
    Listen();
    m_Sdk->LoadInterstitial("inter");
    m_Sdk->LoadInterstitial("inter"); // already loading: the running request answers
    // 0.9 s stays below the latency of 1 s, and 0.2 s more passes it. The second call neither
    // restarts the wait nor adds an event or a request record.
    Run(0.9);
    EXPECT_TRUE(m_Events.empty());
    Run(0.2);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"i loaded inter"}));
    EXPECT_EQ(m_Sdk->CountRecords("ad_request", "inter"), 1);

    auto settings = QuickSettings();
    settings.fillRate = 0.0;
    m_Sdk->SetSettings(settings);
    m_Events.clear();
    // A different unit is needed here, because "inter" is already loaded and would answer without
    // a new draw.
    m_Sdk->LoadInterstitial("other");
    Run(1.1);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"i failed other 204"}));
}

TEST_F(MediationSdkTest, LoadBeforeInitialisationFails) {
    Listen();
    m_Sdk->LoadInterstitial("inter");
    // A tenth of a second is enough: this failure does not wait for the 1 s load latency.
    Run(0.1);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"i failed inter " +
                                                  std::to_string(Sdk::MediationSdk::ERROR_NOT_INITIALIZED)}));
}

TEST_F(MediationSdkTest, SameSeedGivesTheSameFills) {
    int run = 0;
    // Returns 16 load results as a string, F for a fill and - for none. Applying settings with a
    // seed has to restart the random sequence, or the second run would continue where the first
    // one stopped.
    auto fills = [&](uint32_t seed) {
        ++run; // fresh units each run: a loaded unit answers without a new draw
        auto settings = QuickSettings();
        settings.fillRate = 0.5;
        settings.seed = seed;
        m_Sdk->SetSettings(settings);
        std::string pattern;
        auto sub = m_Sdk->OnInterstitialLoadedEvent().Subscribe([&](const std::string&) { pattern += 'F'; });
        auto sub2 = m_Sdk->OnInterstitialLoadFailedEvent().Subscribe(
            [&](const std::string&, int) { pattern += '-'; });
        for (int i = 0; i < 16; ++i) {
            m_Sdk->LoadInterstitial(fmt::format("u{}_{}", run, i));
            // Each load is answered before the next one starts, so the position in the string is
            // the number of the draw.
            Run(1.1);
        }
        return pattern;
    };
    Initialise();
    const std::string first = fills(7);
    EXPECT_EQ(first, fills(7));
    // Both outcomes must occur. Two strings of nothing but fills would also be equal and would say
    // nothing about the seed.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(MediationSdkTest, RewardedAdPausesTheGameEarnsItsRewardAndClosesItselfWhenHeadless) {
    Initialise();
    Listen();
    m_Sdk->LoadRewardedAd("rew");
    Run(1.1);
    m_Sdk->ShowRewardedAd("rew");
    ASSERT_TRUE(m_Sdk->ShownAd().has_value());
    EXPECT_TRUE(m_World.Runtime().IsPaused());
    // The ad's countdown runs on although the game is paused. After 2.5 of 3 s, 0.5 s are left and
    // no reward has come yet; the tolerance of 0.05 s is three frames.
    Run(2.5);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"r loaded rew"}));
    EXPECT_NEAR(m_Sdk->ShownAd()->secondsLeft, 0.5, 0.05);
    Run(0.6);
    // The reward is reported before the ad is hidden, so a game can rely on having it when its
    // hidden handler runs.
    EXPECT_EQ(m_Events, (std::vector<std::string>{"r loaded rew", "r reward rew coins 1", "r hidden rew"}));
    EXPECT_FALSE(m_Sdk->ShownAd().has_value());
    EXPECT_FALSE(m_World.Runtime().IsPaused());
}

// A headless run with a window (the browser's, or the desktop's taking a screenshot) closes the ad at the
// same frame as one without: nobody presses its close button there either.
TEST(MediationSdkVirtualClock, TheAdClosesAtItsEndWithOrWithoutAWindow) {
    std::vector<int> closedAt;
    for (const bool window : {false, true}) {
        Testing::TempDir data;
        auto clock = std::make_shared<Engine::VirtualClock>();
        Engine::RuntimeOptions options;
        options.dataDir = data.Path();
        options.clock = clock;
        // The only option that differs between the two runs; both take their time from a virtual
        // clock.
        options.headless = !window;
        Engine::Runtime runtime(options);
        auto sdk = Sdk::MediationSdk::Attach(runtime, QuickSettings());
        sdk->SetSdkKey("key");
        sdk->InitializeSdk();
        int frame = 0;
        auto step = [&] {
            // The virtual clock moves only when told to, and it has to advance before the frame
            // that should see the new time.
            clock->Advance(1.0 / 60);
            runtime.Frame();
            ++frame;
        };
        // The frame counter is shared by all three loops, so the limits are totals since the
        // start, not a budget for each wait.
        while (frame < 300 && !sdk->IsInitialized())
            step();
        bool loaded = false;
        auto sub = sdk->OnInterstitialLoadedEvent().Subscribe([&](const std::string&) { loaded = true; });
        sdk->LoadInterstitial("int");
        while (frame < 300 && !loaded)
            step();
        sdk->ShowInterstitial("int");
        ASSERT_TRUE(sdk->ShownAd().has_value()) << (window ? "with a window" : "without");
        while (frame < 600 && sdk->ShownAd())
            step();
        closedAt.push_back(frame);
    }
    // 0.5 s, 1 s and 2 s add up to about 210 frames. A count of 600 would mean the loop ran into
    // its limit with the ad still open, and two such runs would wrongly compare equal.
    EXPECT_LT(closedAt[0], 600);
    EXPECT_EQ(closedAt[0], closedAt[1]);
}

TEST_F(MediationSdkTest, PressingCloseEarlyEndsARewardedAdWithoutReward) {
    Initialise();
    Listen();
    m_Sdk->LoadRewardedAd("rew");
    Run(1.1);
    m_Sdk->ShowRewardedAd("rew");
    // A copy, because ShownAd becomes empty as soon as the ad closes.
    const Engine::Rect close = m_Sdk->ShownAd()->closeButton;
    // A press outside the button is a click on the ad, not a close.
    m_World.Runtime().GetInput().PressPointer({close.x - 50, close.y - 50});
    Run(1.0 / 60);
    m_World.Runtime().GetInput().ReleasePointer({close.x - 50, close.y - 50});
    EXPECT_TRUE(m_Sdk->ShownAd().has_value());
    // The centre of the button. The press alone closes the ad in the next frame, without a
    // release.
    m_World.Runtime().GetInput().PressPointer({close.x + close.width / 2, close.y + close.height / 2});
    Run(1.0 / 60);
    EXPECT_FALSE(m_Sdk->ShownAd().has_value());
    EXPECT_FALSE(m_World.Runtime().IsPaused());
    // Runs well past the ad's 3 s length, so a reward still scheduled after the early close would
    // show up here.
    Run(5);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"r loaded rew", "r hidden rew"}));
    EXPECT_EQ(m_Sdk->CountRecords("reward"), 0);
    // One click, from the press outside the button; the press that closes the ad is not counted as
    // one.
    EXPECT_EQ(m_Sdk->CountRecords("click", "rew"), 1);
}

TEST_F(MediationSdkTest, ShowsThatCannotPlayEndInDisplayFailed) {
    Initialise();
    Listen();
    m_Sdk->ShowInterstitial("inter"); // nothing loaded
    // The failure is delivered by running frames, so the events are checked only after a short
    // run.
    Run(0.1);
    ASSERT_EQ(m_Events.size(), 1u);
    EXPECT_EQ(m_Events[0], "i display failed inter " + std::to_string(Sdk::MediationSdk::ERROR_AD_NOT_READY));

    auto settings = QuickSettings();
    // Loading still succeeds at this rate; it is the show that fails, with a different code from
    // the one for an ad that was never loaded.
    settings.displayFailRate = 1.0;
    m_Sdk->SetSettings(settings);
    m_Sdk->LoadInterstitial("inter");
    Run(1.1);
    m_Sdk->ShowInterstitial("inter");
    Run(0.1);
    EXPECT_FALSE(m_Sdk->ShownAd().has_value());
    // A show that fails must not leave the game paused, since no close would follow to resume it.
    EXPECT_FALSE(m_World.Runtime().IsPaused());
    EXPECT_EQ(m_Events.back(),
              "i display failed inter " + std::to_string(Sdk::MediationSdk::ERROR_DISPLAY_FAILED));
    // The ad that failed to play is used up.
    m_Sdk->ShowInterstitial("inter");
    Run(0.1);
    EXPECT_EQ(m_Events.back(),
              "i display failed inter " + std::to_string(Sdk::MediationSdk::ERROR_AD_NOT_READY));
}

TEST_F(MediationSdkTest, AGamePausedBeforeTheAdStaysPausedAfterIt) {
    Initialise();
    m_Sdk->LoadInterstitial("inter");
    Run(1.1);
    // The ad has to bring back the pause state it found. Simply resuming at the close would start
    // a game that was paused for its own reasons.
    m_World.Runtime().SetPaused(true);
    m_Sdk->ShowInterstitial("inter");
    Run(2.1);
    EXPECT_FALSE(m_Sdk->ShownAd().has_value());
    EXPECT_TRUE(m_World.Runtime().IsPaused());
}

TEST_F(MediationSdkTest, BannerStripSizeFollowsDotsPerInchAndScreen) {
    struct Case {
        int width, height;
        float dpi;
        bool tablet;
        Engine::Rect bottom;
    };
    // Sizes scale with dpi / 160 and the strip is centred. At 160 dpi a 540 wide screen gives
    // 320x50 at x = (540 - 320) / 2 = 110; at 320 dpi both sizes double. The tablet strip of
    // 1456x180 starts at (1600 - 1456) / 2 = 72. On the 400 wide screen 640 is cut to 400, so x is
    // 0, while the height stays 100.
    const Case cases[] = {
        {540, 960, 160, false, {110, 0, 320, 50}},
        {1080, 1920, 320, false, {220, 0, 640, 100}},
        {1600, 2560, 320, true, {72, 0, 1456, 180}},
        {400, 800, 320, false, {0, 0, 400, 100}}, // never wider than the screen
    };
    for (const Case& c : cases) {
        Engine::Application& app = m_World.Runtime().App();
        app.SetScreenSize(c.width, c.height);
        app.SetDpi(c.dpi);
        // The safe area is set to the whole screen, so no inset shifts the expected positions.
        app.SetSafeArea({0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(m_Sdk->IsTablet(), c.tablet);
        const Engine::Rect r =
            Sdk::MediationSdk::BannerRect(app, Sdk::BannerPosition::BottomCenter, c.tablet);
        EXPECT_FLOAT_EQ(r.x, c.bottom.x);
        EXPECT_FLOAT_EQ(r.y, c.bottom.y);
        EXPECT_FLOAT_EQ(r.width, c.bottom.width);
        EXPECT_FLOAT_EQ(r.height, c.bottom.height);
        const Engine::Rect top = Sdk::MediationSdk::BannerRect(app, Sdk::BannerPosition::TopCenter, c.tablet);
        // y counts upwards from the bottom edge: a top banner 50 high on a 960 screen starts at
        // 910, and a bottom one at 0.
        EXPECT_FLOAT_EQ(top.y, c.height - c.bottom.height);
    }
}

TEST_F(MediationSdkTest, BannerIsVisibleOnceShownAndLoadedAndReportsClicks) {
    Initialise();
    Listen();
    m_Sdk->CreateBanner("ban", Sdk::BannerPosition::BottomCenter);
    m_Sdk->ShowBanner("ban");
    // Showing is not enough: the banner's ad is still loading and becomes visible only after the
    // latency.
    EXPECT_TRUE(m_Sdk->VisibleBanners().empty());
    Run(1.1);
    ASSERT_EQ(m_Sdk->VisibleBanners().size(), 1u);
    const Engine::Rect r = m_Sdk->VisibleBanners()[0].rect;
    m_World.Runtime().GetInput().PressPointer({r.x + 5, r.y + 5});
    // A single press produces the click, the expansion and the collapse, all within three frames.
    Run(3.0 / 60);
    EXPECT_EQ(m_Events, (std::vector<std::string>{"b loaded ban", "b clicked ban", "b expanded ban",
                                                  "b collapsed ban"}));
    EXPECT_EQ(m_Sdk->CountRecords("click", "ban"), 1);
    m_Sdk->HideBanner("ban");
    EXPECT_TRUE(m_Sdk->VisibleBanners().empty());
}

TEST_F(MediationSdkTest, ABannerWithoutFillAsksAgainUntilItIsFilled) {
    Sdk::MediationSettings dry = QuickSettings();
    dry.fillRate = 0;
    Sdk::MediationSdk::Attach(m_World.Runtime(), dry);
    Initialise();
    m_Sdk->CreateBanner("ban", Sdk::BannerPosition::BottomCenter);
    m_Sdk->ShowBanner("ban");
    // The first request fails after 1 s and the retry wait follows. The last 0.5 s reach halfway
    // into the second request's latency, hence two requests but only one failure.
    Run(1.0 + Sdk::MediationSdk::BANNER_RETRY_SECONDS + 0.5);
    EXPECT_EQ(m_Sdk->CountRecords("ad_request", "ban"), 2);
    EXPECT_EQ(m_Sdk->CountRecords("ad_load_failed", "ban"), 1); // the second answer is still on its way
    EXPECT_TRUE(m_Sdk->VisibleBanners().empty());
    // Fills from now on: the second request was already drawn as no fill, the third one is filled.
    Sdk::MediationSdk::Attach(m_World.Runtime(), QuickSettings());
    // 0.5 s finish the second request, then come the retry wait and 1 s of latency for the third.
    // That is 1.5 s plus the retry wait, leaving half a second to spare.
    Run(2.0 + Sdk::MediationSdk::BANNER_RETRY_SECONDS);
    EXPECT_EQ(m_Sdk->CountRecords("ad_loaded", "ban"), 1);
    EXPECT_EQ(m_Sdk->VisibleBanners().size(), 1u);
    Run(2 * Sdk::MediationSdk::BANNER_RETRY_SECONDS);
    EXPECT_EQ(m_Sdk->CountRecords("ad_request", "ban"), 3); // a filled banner stops asking
}

TEST_F(MediationSdkTest, HeadlessRunWritesTheRecordsFile) {
    Initialise();
    m_Sdk->SetHasUserConsent(true);
    m_Sdk->LoadInterstitial("inter");
    Run(1.1);
    // Each run is just longer than the latency or the ad's length, so one ad is over before the
    // next is requested and the order of the records is fixed.
    m_Sdk->ShowInterstitial("inter");
    Run(2.1);
    m_Sdk->LoadRewardedAd("rew");
    Run(1.1);
    m_Sdk->ShowRewardedAd("rew");
    Run(3.1);

    std::ifstream in(m_World.DataDir() / Sdk::MediationSdk::RECORD_FILE);
    ASSERT_TRUE(in.good());
    std::vector<std::string> events;
    std::string line;
    while (std::getline(in, line)) {
        std::string error;
        auto json = Engine::ParseJson(line, &error);
        ASSERT_TRUE(json) << error;
        EXPECT_TRUE(json->contains("time"));
        // Reduces a record to its event name, followed by the unit id where there is one; SDK-wide
        // records such as the consent have none.
        events.push_back(
            (*json)["event"].get<std::string>() +
            (json->contains("adUnitId") ? fmt::format(" {}", (*json)["adUnitId"].get<std::string>()) : ""));
    }
    const std::vector<std::string> expected{"sdk_init_request", "sdk_initialized", "consent",
                                            "ad_request inter", "ad_loaded inter", "impression inter",
                                            "ad_hidden inter",  "ad_request rew",  "ad_loaded rew",
                                            "impression rew",   "reward rew",      "ad_hidden rew"};
    EXPECT_EQ(events, expected);
    // The SDK key is a secret: never written.
    std::ifstream again(m_World.DataDir() / Sdk::MediationSdk::RECORD_FILE);
    // Initialise uses the text key as the SDK key. The search includes the quotes, so it finds
    // that word as a complete JSON string, not inside longer text.
    const std::string all((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("\"key\""), std::string::npos);
}

TEST_F(MediationSdkTest, SubscriptionDroppedMeansNoMoreCalls) {
    Initialise();
    int calls = 0;
    {
        auto sub = m_Sdk->OnInterstitialLoadedEvent().Subscribe([&](const std::string&) { ++calls; });
        m_Sdk->LoadInterstitial("a");
        Run(1.1);
    }
    // The subscription ended with the block above, so this second load is answered with nobody
    // listening and the count stays at 1.
    m_Sdk->LoadInterstitial("b");
    Run(1.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_Sdk->OnInterstitialLoadedEvent().Count(), 0u);
}

// Draws the overlay from a component's GUI pass, where a Dear ImGui frame is open, and counts what it drew.
class OverlayProbe : public Engine::Component {
public:
    std::shared_ptr<Sdk::MediationSdk> sdk;
    bool drew = false;
    int vertices = 0;

protected:
    // The foreground draw list is shared within the frame, so the overlay's share is the growth in
    // vertices around the call. Both results are overwritten at each pass and describe the latest
    // frame only.
    void OnGui() override {
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        const int before = list.VtxBuffer.Size;
        drew = Sdk::MediationOverlay::Draw(*sdk, GetRuntime().App());
        vertices = list.VtxBuffer.Size - before;
    }
};

TEST_F(MediationSdkTest, OverlayDrawsBannerAndAdOnlyInsideAGuiFrame) {
    EXPECT_FALSE(Sdk::MediationOverlay::Draw(*m_Sdk, m_World.Runtime().App())); // no frame open
    // The GUI system opens the frame in which OnGui runs; the call to Draw just above came before
    // it and had to return false.
    m_World.Runtime().EnsureSystem<Engine::GuiSystem>();
    OverlayProbe* probe = nullptr;
    m_World.AddScene(
        0, [&](Engine::Scene& s) { probe = &s.CreateObject("Probe").AddComponent<OverlayProbe>(); });
    // Has to be set before the first frame, because OnGui dereferences the pointer without a
    // check.
    probe->sdk = m_Sdk;
    Initialise();
    Run(2.0 / 60);
    // The return value tells that a frame was open to draw into, not that anything was drawn: here
    // it is true with 0 vertices.
    EXPECT_TRUE(probe->drew);
    EXPECT_EQ(probe->vertices, 0); // nothing on the screen yet

    m_Sdk->CreateBanner("ban", Sdk::BannerPosition::BottomCenter);
    m_Sdk->ShowBanner("ban");
    m_Sdk->LoadInterstitial("inter");
    Run(1.1);
    // The interstitial is loaded by now as well, but not shown, so these vertices come from the
    // banner alone.
    const int bannerOnly = probe->vertices;
    EXPECT_GT(bannerOnly, 0);
    m_Sdk->ShowInterstitial("inter");
    Run(2.0 / 60);
    // More vertices than with the banner alone show that the ad adds its own drawing.
    EXPECT_GT(probe->vertices, bannerOnly);
}

TEST_F(MediationSdkTest, TapsOnAFullScreenAdStayWithTheAdAndNeverReachTheGamesButtons) {
    // A game button under the whole screen, the ad's close button included.
    int clicks = 0;
    m_World.AddScene(0, [&](Engine::Scene& s) {
        s.CreateObject("EventSystem").AddComponent<Engine::UIEventSystem>();
        auto& button = s.CreateObject("Canvas").AddComponent<Engine::Canvas>().Object().CreateChild("Button");
        button.AddComponent<Engine::UIRect>().Stretch();
        button.AddComponent<Engine::UIImage>();
        button.AddComponent<Engine::UIButton>([&clicks] { ++clicks; });
    });
    Engine::Input& input = m_World.Runtime().GetInput();
    // Press and release go into separate frames, so each is processed on its own, as with a real
    // tap.
    auto tap = [&](glm::vec2 at) {
        input.PressPointer(at);
        m_World.Step();
        input.ReleasePointer(at);
        m_World.Step();
    };
    Initialise();
    m_Sdk->LoadInterstitial("inter");
    Run(1.1);
    m_Sdk->ShowInterstitial("inter");
    ASSERT_TRUE(m_Sdk->ShownAd());
    const glm::vec2 middle(100, 200);
    tap(middle); // on the ad itself: the ad's click
    EXPECT_EQ(m_Sdk->CountRecords("click", "inter"), 1);
    const Engine::Rect close = m_Sdk->ShownAd()->closeButton;
    // The press closes the ad, so the release arrives when the ad is already gone. The count of 0
    // below shows that this leftover release does not click the button underneath either.
    tap({close.x + close.width / 2, close.y + close.height / 2});
    EXPECT_FALSE(m_Sdk->ShownAd());
    EXPECT_EQ(clicks, 0) << "a tap on the ad reached the game";

    tap(middle); // the ad is gone: the game has its screen back
    // Also proves that the button could be hit at all; without this tap, the 0 above might come
    // from a button that never reacts.
    EXPECT_EQ(clicks, 1);
}

TEST(MediationSdkAttach, OneStandInPerRuntimeWithTheShippedSettings) {
    Testing::TestWorld world;
    auto sdk = Sdk::MediationSdk::Attach(world.Runtime());
    EXPECT_EQ(world.Runtime().GetSystem<Sdk::MediationSdk>(), sdk.get());
    // A second Attach returns the existing system instead of adding another, so callers need not
    // check whether one is there.
    EXPECT_EQ(Sdk::MediationSdk::Attach(world.Runtime()), sdk);
    EXPECT_EQ(world.Logs().Entries().size(), 0u); // the shipped file reads without errors
    Sdk::MediationSettings settings;
    settings.fillRate = 0.125;
    // Passing settings to a later Attach replaces those in use while the object stays the same.
    EXPECT_EQ(Sdk::MediationSdk::Attach(world.Runtime(), settings), sdk);
    EXPECT_DOUBLE_EQ(sdk->Settings().fillRate, 0.125);
}

// ---- Settings file ----

class MediationSettingsTest : public ::testing::Test {
protected:
    // Rewrites the same file at each call; the stream is temporary, so the text is flushed and
    // closed before the path is returned.
    std::filesystem::path Write(const std::string& text) {
        const auto file = m_Dir.Path() / "sdk.json";
        std::ofstream(file) << text;
        return file;
    }
    Testing::TempDir m_Dir;
};

TEST_F(MediationSettingsTest, ReadsTheMediationSectionAndDefaultsTheRest) {
    std::string error;
    // The unknown field sits in another section and is not looked at. Fields absent from the
    // mediation section keep the defaults of a fresh MediationSettings.
    auto s = Sdk::MediationSettings::FromConfigFile(
        Write(R"({"facebook":{"x":1},"mediation":{"fillRate":0.25,"seed":42,"rewardedSeconds":8}})"), &error);
    ASSERT_TRUE(s) << error;
    EXPECT_DOUBLE_EQ(s->fillRate, 0.25);
    EXPECT_EQ(s->seed, 42u);
    EXPECT_DOUBLE_EQ(s->rewardedSeconds, 8);
    EXPECT_DOUBLE_EQ(s->loadLatencySeconds, Sdk::MediationSettings{}.loadLatencySeconds);

    auto missing = Sdk::MediationSettings::FromConfigFile(m_Dir.Path() / "none.json", &error);
    // A missing file gives the defaults here, whereas FacebookSettings::Load throws for one.
    ASSERT_TRUE(missing);
    EXPECT_DOUBLE_EQ(missing->fillRate, Sdk::MediationSettings{}.fillRate);
}

TEST_F(MediationSettingsTest, BadFilesAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* text;
        // A part of the message that has to appear. It names the section and the field, or the
        // file when the JSON itself cannot be parsed.
        const char* fragment;
    };
    // Covers a wrong type, values outside their range, a negative seed, truncated JSON and a top
    // level that is not an object. Out-of-range numbers are refused rather than clamped: a fill
    // rate of 1.5 does not become 1.
    const Case cases[] = {
        {R"({"mediation":{"fillRate":"high"}})", "mediation.fillRate"},
        {R"({"mediation":{"fillRate":1.5}})", "mediation.fillRate: must be between 0 and 1"},
        {R"({"mediation":{"loadLatencySeconds":-1}})",
         "mediation.loadLatencySeconds: must be between 0 and 60"},
        {R"({"mediation":{"interstitialSeconds":1e12}})",
         "mediation.interstitialSeconds: must be between 0 and 600"},
        {R"({"mediation":{"seed":-1}})", "mediation.seed: number out of range"},
        {R"({"mediation":)", "sdk.json"},
        {R"([1,2])", "must hold an object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Sdk::MediationSettings::FromConfigFile(Write(c.text), &error)) << c.text;
        // Only a fragment is searched for, so the path or the parser's own words around it may
        // differ.
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(MediationSettingsFile, TheShippedConfigIsValid) {
    std::string error;
    EXPECT_TRUE(Sdk::MediationSettings::FromConfigFile(
        std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / Sdk::MediationSdk::CONFIG_FILE, &error))
        << error;
}

} // namespace
