// The services hub with the player data and ads controllers, on a headless scene below an event hub.
#include "Engine/Core/Runtime.h"
#include "Framework/Controllers.h"
#include "Framework/EventController.h"
#include "Framework/EventList.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventStart.h"
#include "Framework/Pool.h"
#include "Framework/StaticObjectsContainer.h"
#include "Sdk/FacebookSdk.h"
#include "Services/Ads/AdsController.h"
#include "Services/Ads/AdsEventArgs.h"
#include "Services/Ads/IAdsService.h"
#include "Services/Analytics/AnalyticEventMock.h"
#include "Services/Analytics/FBAnalyticEvent.h"
#include "Services/Analytics/KochavaAnalyticModule.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Online/TimeServerModule.h"
#include "Services/ServicesController.h"
#include "Services/Storage/DataController.h"
#include "Services/Storage/IDataService.h"
#include "Services/Storage/PlayerPrefsModule.h"
#include "Services/Storage/PlayerSecret.h"
#include "Services/Storage/SecurePlayerPrefsModule.h"
#include "Services/Storage/SecurePlayerPrefsUtilModule.h"
#include "Support/TestWorld.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

using Tavo::AdsEnum;
using Tavo::AdsEventArgs;

// The scene creates recorders without constructor arguments, so they reach the test's journal
// through this pointer. It is null for tests that keep no journal, and lines are then dropped.
std::vector<std::string>* g_Journal = nullptr;

// Writes the start step and every event it hears, with "hub" when the services hub sent it (to the
// journal, when a test keeps one).
class Recorder : public Engine::Component,
                 public Tavo::IController,
                 public Tavo::IEventListener,
                 public Tavo::IEventAwake,
                 public Tavo::IEventStart {
public:
    void LocateController() override {}
    bool IsActive() override { return Object().ActiveSelf(); }
    void BehaviourAwake() override {}
    // Start lines and heard events share one journal, which lets a test check whether an event
    // came before or after a component's start.
    void BehaviourStart() override { Write(Object().Name() + " starts"); }
    void OnEventRaise(std::string_view gameEvent, Tavo::EventParam param) override {
        // The cast gives null when the sender is something else or is missing. Events raised with
        // a null sender, such as the server time, are therefore written without the suffix.
        const bool fromHub = Tavo::EventParam::As<Tavo::ServicesController>(param.sender) != nullptr;
        Write(Object().Name() + " hears " + std::string(gameEvent) + (fromHub ? " from hub" : ""));
    }

private:
    static void Write(std::string line) {
        if (g_Journal != nullptr)
            g_Journal->push_back(std::move(line));
    }
};

// An ad provider scripted by the test: everything loaded, every show answered at once.
class ScriptedAds : public Tavo::IAdsService {
public:
    // Decides the answer of interstitials, and also of rewarded ads while rewardResult is null.
    bool showSucceeds = true;
    bool rewardLoaded = true;
    // Points to one of the shared AdsEventArgs constants and is not owned.
    const AdsEventArgs* rewardResult = nullptr; // when set, what a rewarded show answers
    // Counts calls per kind of ad. Reading a kind that was never used adds it with 0, so tests can
    // compare without looking it up first.
    std::map<AdsEnum, int> loads, shows;
    // Kept so that a test can play the part of the user and click the banner.
    Tavo::AdsClickCallback bannerClick;
    std::string GetInfo(AdsEnum) override { return "scripted"; }
    bool IsAcceptGDPR() override { return true; }
    // Counts the request and drops the callback: no load is ever reported as finished, and
    // IsLoaded answers by itself.
    void Load(AdsEnum kind, Tavo::AdsCallback) override { ++loads[kind]; }
    // Answers inside the call, so a test can check the outcome on the next line without stepping
    // frames. Banners are counted but get no answer.
    void Show(AdsEnum kind, Tavo::AdsCallback onShow) override {
        ++shows[kind];
        if (!onShow || kind == AdsEnum::BANNER_BOTTOM)
            return;
        if (kind == AdsEnum::REWARD && rewardResult != nullptr)
            onShow(*rewardResult);
        else
            onShow(showSucceeds ? AdsEventArgs::DONE_NO_SKIP : AdsEventArgs::FAIL);
    }
    void SetOnClick(AdsEnum kind, Tavo::AdsClickCallback onClick) override {
        if (kind == AdsEnum::BANNER_BOTTOM)
            bannerClick = std::move(onClick);
    }
    // Of all kinds, the rewarded ad alone can be missing, which is what the fallback to an
    // interstitial depends on.
    bool IsLoaded(AdsEnum kind) override { return kind != AdsEnum::REWARD || rewardLoaded; }
    void Hide(AdsEnum) override {}
    double GetEcpm(AdsEnum) override { return 0; }
    float GetBannerHeight() override { return 50; }
};

// Plain pointers to the hub's parts, owned by the scene. They are valid while that scene is
// loaded, or for as long as a kept container holds the object.
struct HubScene {
    Tavo::ServicesController* services = nullptr;
    Tavo::AdsController* ads = nullptr;
    Tavo::DataController* data = nullptr;
};

// The event hub with: a recorder before the services hub, the services hub, the data and ads
// controllers, and a recorder after them. With `staticHub` the services hub sits below a kept container.
HubScene BuildHubScene(Engine::Scene& scene, std::shared_ptr<Tavo::ServicesConfig> config,
                       bool staticHub = false) {
    HubScene out;
    auto& root = scene.CreateObject("EventHub");
    root.AddComponent<Tavo::EventController>();
    // The order in which the children are created is the order in which they start and hear
    // events, so this recorder comes before the hub and the one named "After" comes last. Tests
    // rely on both positions.
    root.CreateChild("Before").AddComponent<Recorder>();
    Engine::SceneObject* servicesParent = &root;
    if (staticHub) {
        auto& container = scene.CreateObject("Static");
        auto& holder = container.AddComponent<Tavo::StaticObjectsContainer>();
        auto& parent = container.CreateChild("Controllers");
        // The container holds a handle to the parent object under which the hub is placed next,
        // which is how the hub survives a scene load.
        holder.staticControllersParent = parent.GetHandle();
        servicesParent = &parent;
    }
    out.services = &servicesParent->CreateChild("Services").AddComponent<Tavo::ServicesController>();
    // Moved into the hub before it wakes; waking with a null configuration fails.
    out.services->SetConfig(std::move(config));
    out.data = &root.CreateChild("Data").AddComponent<Tavo::DataController>();
    out.ads = &root.CreateChild("Ads").AddComponent<Tavo::AdsController>();
    root.CreateChild("After").AddComponent<Recorder>();
    return out;
}

class ServicesHubTest : public ::testing::TestWithParam<bool> {};

// Base of the hub tests: a world, a shared configuration, a journal and the pointers to the built
// scene. Tests change the configuration first and then call Load, which wakes the hub; the first
// Step afterwards runs the start step.
class HubFixture : public ::testing::Test {
protected:
    // Sets the journal and the SDK before any scene exists, since waking the hub already uses
    // both. Under this Facebook setting the SDK is still starting until a test calls
    // FinishInitNow; tests that want it ready configure it again.
    explicit HubFixture(bool editor = true) : world(editor) {
        g_Journal = &journal;
        config->IsTestNoAnalytic = true;
        Sdk::FacebookSdk::Instance().Configure(Sdk::FacebookSettings{86400, true}, world.DataDir());
    }
    // The body runs before the members are destroyed, so recorders that go down with the world can
    // no longer write. It also leaves null for tests that do not use this fixture.
    ~HubFixture() override { g_Journal = nullptr; }

    // The builder reads config when the scene is built, so a test may replace or change it up to
    // this call. When it returns, the hub is awake but not yet started.
    void Load(bool staticHub = false) {
        world.AddScene(0, [&](Engine::Scene& s) { scene = BuildHubScene(s, config, staticHub); });
    }
    // Matches whole lines, so the same event with and without " from hub" is counted separately.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
    // Reads the counter that the hub keeps for each pushed event in the plain store, giving 0 for
    // one never pushed. The counter is stored, so it adds up over a whole test and is not cleared
    // by a new ad provider.
    int EventCount(const std::string& name) {
        return scene.services->DataNormal().GetInt("EventCount." + name, 0);
    }

    // Declared ahead of the world so that it outlives the components that write to it.
    std::vector<std::string> journal;
    std::shared_ptr<Tavo::ServicesConfig> config = std::make_shared<Tavo::ServicesConfig>();
    Testing::TestWorld world;
    HubScene scene;
};

// The same set-up in device mode, where ads are really asked for. In development mode the hub
// answers without showing any.
class DeviceHubTest : public HubFixture {
protected:
    DeviceHubTest() : HubFixture(false) {}
    // Swaps in a scripted provider once the hub has woken (it installs its own at wake).
    ScriptedAds& Script() {
        auto ads = std::make_unique<ScriptedAds>();
        // Taken before ownership moves to the hub. It is valid until the provider is replaced, so
        // a second call to Script ends the life of the first one.
        ScriptedAds& ref = *ads;
        scene.services->SetAds(std::move(ads));
        return ref;
    }
    // Steps frame by frame and does not jump, so timers run as they would in play. The small
    // tolerance keeps rounding in the summed frame times from adding an extra frame.
    void AdvanceTo(double seconds) {
        while (world.Runtime().GetTime().RealtimeSinceStartup() < seconds - 1e-9)
            world.Step();
    }
};

// The hub wakes before the other components have started, so an event raised then would reach
// listeners that are not ready. It is held and released when the hub itself starts.
TEST_F(HubFixture, InitEventsAreHeldUntilTheHubStartsAndReleasedInArrivalOrder) {
    // An SDK that is ready at wake answers at once on the main thread: the event arises during the wake.
    auto& facebook = Sdk::FacebookSdk::Instance();
    // Replaces the fixture's setting and finishes the set-up before Load, so the SDK is ready by
    // the time the hub wakes.
    facebook.Configure(Sdk::FacebookSettings{0, true}, world.DataDir());
    facebook.Init(nullptr);
    facebook.WaitForInit();
    Load();
    EXPECT_TRUE(journal.empty()); // nothing is raised during the wake step
    world.Step();
    // The held event falls between the two starts because the hub stands second in the scene.
    // "After" hears it before its own start, so a listener has to cope with events that early.
    const std::vector<std::string> expected = {
        "Before starts", "Before hears Service.FACEBOOK_LOADED from hub",
        "After hears Service.FACEBOOK_LOADED from hub", "After starts"};
    // Other events share the journal; this keeps the lines whose order is being tested.
    std::vector<std::string> startUp;
    for (const std::string& line : journal)
        if (line.ends_with("starts") || line.find("FACEBOOK") != std::string::npos)
            startUp.push_back(line);
    EXPECT_EQ(startUp, expected);
    EXPECT_TRUE(scene.services->HeldInitEvents().empty());
    // Later answers are raised at once, and the server time is never held: it comes with a null sender.
    EXPECT_EQ(Count("After hears Service.UPDATE_TIME_SERVER"), 1);
}

// The game's time is stopped completely, and the ticks must still come, since they follow real
// time.
TEST_F(HubFixture, TicksEverySecondOfRealTimeAndPollsTheServerTimeEveryMinute) {
    Load();
    world.Runtime().GetTime().SetTimeScale(0);
    // The extra hundredth of a second puts the end clearly past the third tick, so rounding cannot
    // decide the count.
    world.Host().RunFor(3.01);
    EXPECT_EQ(Count("After hears Service.COUNT_ONE_SEC from hub"), 3);
    world.Host().RunFor(60);
    // One update comes at the start and one after the first minute; 63 seconds have passed in
    // total.
    EXPECT_EQ(Count("After hears Service.UPDATE_TIME_SERVER"), 2);
}

// The second scene has an event hub and a listener but no services hub of its own, so whatever is
// heard there comes from the one that was kept.
TEST_F(HubFixture, AHubKeptAcrossLoadsDoesItsWakeWorkOnce) {
    Load(true);
    world.AddScene(
        1,
        [](Engine::Scene& s) {
            auto& root = s.CreateObject("NewEventHub");
            root.AddComponent<Tavo::EventController>();
            root.CreateChild("After").AddComponent<Recorder>();
        },
        false);
    world.Step();
    Tavo::ServicesController* kept = scene.services;
    // The scene was registered without being loaded, and this call makes the change. The old event
    // hub goes, while the services hub stays below its container.
    world.Runtime().LoadScene(1);
    world.Step();
    // The registry must still lead to the same object after the load.
    EXPECT_EQ(Tavo::Controllers::Get<Tavo::ServicesController>(), kept);
    // Drops the ticks heard in the first scene, so the count below covers exactly the three
    // seconds that follow.
    journal.clear();
    world.Host().RunFor(3.01);
    // One tick task: three ticks in three seconds, heard by the new scene's listener.
    EXPECT_EQ(Count("After hears Service.COUNT_ONE_SEC from hub"), 3);
    // The old event controller must be gone before the new one registers, or the two would be
    // reported as duplicates.
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Error, "More than 1 EventController on Scene"), 0);
}

TEST_F(HubFixture, ASceneLoadDuringTheFacebookSetUpLeavesTheNewHubItsOwnAnswer) {
    // The old hub is destroyed while the SDK is still starting; its answer arrives afterwards and must
    // neither touch the freed set-up nor keep the new hub from hearing its own.
    world.AddScene(
        1, [&](Engine::Scene& s) { scene = BuildHubScene(s, config); }, false);
    Load();
    world.Step();
    // Destroys the first hub while its SDK request is pending and builds a second one, which asks
    // again. The builder also points the fixture at the new hub.
    world.Runtime().LoadScene(1);
    world.Step();
    journal.clear();
    auto& facebook = Sdk::FacebookSdk::Instance();
    // Completes the SDK set-up now, with one asker gone and one alive. The step after it delivers
    // the answer on the main thread.
    facebook.FinishInitNow();
    facebook.WaitForInit();
    world.Step();
    EXPECT_EQ(Count("After hears Service.FACEBOOK_LOADED from hub"), 1);
    // A single log line shows that the destroyed hub's callback did nothing.
    EXPECT_EQ(world.Logs().Count("Facebook init done"), 1);
}

TEST_F(HubFixture, AHubThatCannotStartSaysWhyOnEveryUseAndNeverRunsOnNullServices) {
    // No configuration: the wake fails with a message naming what is missing.
    config = nullptr;
    // The message must be in the log after this call alone, so the failure belongs to the wake and
    // not to a later start.
    Load();
    EXPECT_TRUE(world.Logs().Contains("ServicesController on 'Services': no services configuration is set"));
    // Using the hub anyway gives a clear exception and not a null dereference.
    EXPECT_THROW(scene.services->ShowFullAdsWithTime(30), std::logic_error);
}

// The unusable salt makes building the protected store fail. The failure must not leave a
// half-built hub behind: each accessor tries again and reports the same settings error.
TEST(ServicesHubBindingTest, ABindingThatThrowsIsTriedAgainByEveryAccessor) {
    ::setenv("SPOTLESS_SECURE_STORE_SALT", "not hex", 1);
    {
        // Lives in an inner block so that the world is gone before the variable is removed; its
        // quit step still meets the bad value.
        Testing::TestWorld world(false);
        HubScene scene;
        world.AddScene(
            0, [&](Engine::Scene& s) { scene = BuildHubScene(s, std::make_shared<Tavo::ServicesConfig>()); });
        EXPECT_TRUE(world.Logs().Contains("field 'secureStore.salt' must be 16 hexadecimal digits"));
        // Twice, because a hub that remembered the first attempt as finished might pass once and
        // then hand out a missing service.
        for (int i = 0; i < 2; ++i) {
            EXPECT_THROW(scene.services->DataSecure(), Engine::SettingsError);
            EXPECT_THROW(scene.services->SaveData(), Engine::SettingsError);
        }
        world.Runtime().Quit(); // the quit step saves: it fails the same way, caught and logged
    }
    ::unsetenv("SPOTLESS_SECURE_STORE_SALT");
}

// Both runs share one install folder, so the second world finds what the first one left. The
// folder is declared outside the loop to outlive them.
TEST_F(HubFixture, FirstRunIsANewInstallAndTheSecondIsNot) {
    Testing::TempDir install;
    for (bool expected : {true, false}) {
        Testing::TestWorld run(install.Path(), true);
        HubScene hub;
        run.AddScene(0, [&](Engine::Scene& s) { hub = BuildHubScene(s, config); });
        run.Step();
        EXPECT_EQ(hub.services->IsNewInstall(), expected);
        // Ends the run as a player would, which saves the preferences that the next run reads.
        run.Runtime().Quit();
    }
}

// Each "probe" write makes the preferences dirty. After pausing they must be clean, and after
// resuming they must still be dirty, which shows that resuming writes nothing.
TEST_F(HubFixture, PauseSavesOnceAndResumeDoesNot) {
    Load();
    world.Step();
    auto& prefs = world.Runtime().Prefs();
    scene.services->DataNormal().SetInt("probe", 1);
    world.Runtime().SetPaused(true);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    scene.services->DataNormal().SetInt("probe", 2);
    world.Runtime().SetPaused(false);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    // The records are in the protected store: their key names are hashed, never the plain names.
    EXPECT_FALSE(prefs.HasKey("ServiceData"));
    EXPECT_FALSE(prefs.HasKey("PlayerData"));
    EXPECT_TRUE(scene.services->DataSecure().HasKey("ServiceData"));
    EXPECT_TRUE(scene.services->DataSecure().HasKey("PlayerData"));
}

// No record was stored before this run, so it also shows that waking creates one and stamps it
// with the application's version.
TEST_F(HubFixture, PlayerRecordCarriesTheVersionAndStartRaisesNone) {
    Load();
    world.Step();
    // Stops the test when there is no record, because the next line dereferences it.
    ASSERT_NE(scene.data->Player(), nullptr);
    EXPECT_EQ(scene.data->Player()->lastVersion, Engine::Application::Version());
    EXPECT_EQ(world.Logs().Count("Application.version " + Engine::Application::Version()), 1);
    // The expected line has no " from hub", so the start event comes from a different sender.
    EXPECT_EQ(Count("After hears NONE"), 1);
    EXPECT_EQ(world.Logs().Count("event none"), 1);
    EXPECT_EQ(world.Logs().Count("emptyConfig : 0"), 1);
}

// Members that fit after a simple conversion are converted, the others fall back to their default
// one by one. A single bad value must not cost the player the rest of the record.
TEST_F(HubFixture, APlayerRecordWithOddMembersKeepsTheOthersAcrossAPause) {
    struct Case {
        const char* stored;
        bool isNoAds;
        int gold;
        const char* skipped;
    };
    // Accepted are 1 for true, "5" for 5 and 7.0 for 7. The large gold value is 2 to the 32nd plus
    // 5: cutting it to 32 bits would give 5, so the expected 0 shows that it is refused and not
    // wrapped. The last column names the member reported as skipped.
    const Case cases[] = {
        {R"({"lastVersion":null,"isNoAds":1,"gold":"5"})", true, 5, "lastVersion"},
        {R"({"lastVersion":"0.9","isNoAds":true,"gold":4294967301})", true, 0, "gold"},
        {R"({"isNoAds":"yes","gold":7.0})", false, 7, "isNoAds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Testing::TestWorld run(true);
        {
            Tavo::JsonSerializerModule json;
            // Stored before the scene is built, because the record is read while the controllers
            // wake. The module is the one that matches development mode.
            Tavo::SecurePlayerPrefsUtilModule(json).SetString("PlayerData", c.stored);
        }
        HubScene hub;
        run.AddScene(0, [&](Engine::Scene& s) { hub = BuildHubScene(s, config); });
        run.Step();
        ASSERT_NE(hub.data->Player(), nullptr);
        EXPECT_EQ(hub.data->Player()->isNoAds, c.isNoAds);
        EXPECT_EQ(hub.data->Player()->gold, c.gold);
        EXPECT_EQ(
            run.Logs().Count(Engine::LogType::Warning,
                             std::string("JSON members that do not fit their type keep their defaults: ") +
                                 c.skipped),
            1);
        // Pausing writes the repaired record back. Its version is the application's own, even in
        // the row where "0.9" was stored.
        run.Runtime().SetPaused(true);
        const Tavo::PlayerSecret expected{Engine::Application::Version(), c.isNoAds, c.gold};
        EXPECT_EQ(hub.services->DataSecure().GetString("PlayerData", ""), Engine::ToJsonText(expected));
    }
}

// The stored forms under the shipped secrets, fixed: a changed secret, key derivation or cipher would
// make every installed player's records unreadable.
TEST_F(HubFixture, RecordsAreStoredInTheirFixedProtectedForms) {
    struct Case {
        bool editor;
        const char* key;
        const char* storedName;
        const char* storedText;
    };
    // Each row fixes a stored name and a stored text for one mode. The two modes use different
    // forms, so records of one cannot be read in the other. Comparing the text works because
    // storing the same record gives the same text each time.
    const Case cases[] = {
        {false, "PlayerData", "a9f289fea9f4ae249ffa3f67b7f74d51",
         "E/nPeNTjV09+0BM+JnHYYPWYECFN9c1Aghi6+AGgXVkM6U5vG7Ph9owvVMbPVBF76+EN8m5zkb2lINjYG8ZEVqr+/"
         "myUlF7PAO5HPg720MKfKN8zKsij6ULP418tehl8"},
        {false, "ServiceData", "e64b640aaf072c6cb54ee0bef98669c3",
         "BDA7+8QnyCAI/cAWVTfNm355GPSDxxyaRhMUstu7LYpjSDSrR01h5rF5zg7/yAVBZ7gGj384kA4aIxnUa6ZSqJCv2nMbY6/"
         "peunqLUkby6yN6ivRggvznKDb94deSnm2"},
        {true, "PlayerData", "EncryptedPrefs.PlayerData",
         "1Z2T/emrwfGkenf9nymuc1CD/5jm7eECY5pSrfFEz3bomJxPeHVkjUeA2d+0zS2EJd9K6oH8pPBW3/CxnUqDGunHh/"
         "9quzOUCeXHGA6NUmc2WGMVUoYn/L1MSUQXaJPu"},
        {true, "ServiceData", "EncryptedPrefs.ServiceData",
         "hDIOznVCwFsZwjiWU2FP2sf/"
         "cafztCETseO4MCR2s7PUiIiXvQpGYeg9AlAFyB+g9MLtRgJNDSjSU+BlOgDh8mB70kH+iH3jKJ1g73KdE/"
         "jL0p4VE3BXlwT6zCHymF/l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.editor ? " in development mode" : " on a device"));
        // A new world for each row, since the mode decides which protected store the hub sets up.
        Testing::TestWorld run(c.editor);
        HubScene hub;
        run.AddScene(0, [&](Engine::Scene& s) { hub = BuildHubScene(s, config); });
        run.Step();
        Tavo::IDataService& store = hub.services->DataSecure();
        // Both records are written for each row, although a row checks one. The text also depends
        // on the members and their order in the JSON, so changing the fields of either type breaks
        // these rows.
        store.SetObject("PlayerData", Tavo::PlayerSecret{"1.4.2", true, 250});
        store.SetObject("ServiceData", Tavo::ServiceData{true, Tavo::TimeCheckType::AllOnline});
        // Reads the raw preferences, past the protection, to see exactly what is kept on the
        // device.
        EXPECT_EQ(run.Runtime().Prefs().GetString(c.storedName), c.storedText);
        // Reading through the store must give the JSON back. The key is compared with a
        // std::string because two char pointers would compare addresses and not text.
        EXPECT_EQ(store.GetString(c.key, ""), c.key == std::string("PlayerData")
                                                  ? R"({"lastVersion":"1.4.2","isNoAds":true,"gold":250})"
                                                  : R"({"isInterFallbackForReward":true,"timeCheckType":1})");
    }
}

// Game flow that waits for an ad must go on in development mode: the interstitial reports itself
// closed and the reward is granted, both at once.
TEST_F(HubFixture, DevelopmentModeShowsNoAdsButGrantsRewards) {
    config->IsEditorAdsLoaded = true;
    Load();
    world.Step();
    int closed = 0, skipped = 0;
    scene.services->ShowFullAds([&] { ++closed; }, [&] { FAIL() << "nothing is shown"; }, [&] { FAIL(); });
    scene.services->ShowRewardAds([&] { ++closed; }, [&] { ++skipped; });
    // One call from each of the two shows.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(skipped, 0);
    // The configuration flag covers the interstitial here, while readiness of rewards has a switch
    // of its own.
    EXPECT_TRUE(scene.services->Ads()->IsLoaded(AdsEnum::INTERSTITIAL));
    EXPECT_FALSE(scene.services->IsRewardLoaded());
    scene.services->SetEditorRewardLoaded(true);
    EXPECT_TRUE(scene.services->IsRewardLoaded());
    EXPECT_EQ(world.Logs().Count("Ads:ApplovinModule"), 0);
}

// The gate compares real time now with real time at the last successful full-screen ad. A
// held-back call still runs the close callback, so the game continues either way.
TEST_F(DeviceHubTest, InterstitialGateFollowsRealTimeSinceTheLastSuccessfulFullScreenAd) {
    Load();
    world.Step();
    // Answers at once, so the time of success equals the time of the call.
    ScriptedAds& ads = Script();
    int closed = 0;
    auto close = [&] { ++closed; };
    EXPECT_TRUE(scene.services->ShowFullAdsWithTime(30, close)); // the first of a run is never held back
    AdvanceTo(100);
    EXPECT_TRUE(scene.services->ShowFullAdsWithTime(30, close));
    EXPECT_FLOAT_EQ(scene.services->LastFullAdsTime(),
                    static_cast<float>(world.Runtime().GetTime().RealtimeSinceStartup()));
    // Just 20 seconds after the ad at 100, so the gate of 30 stays shut. The query must agree with
    // the real call.
    AdvanceTo(120);
    EXPECT_FALSE(scene.services->ShowFullAdsWithTime(30, close));
    EXPECT_FALSE(scene.services->IsCanShowFullAdsWithTime(30));
    // A gap of 30 seconds is enough; it does not have to be longer.
    AdvanceTo(130);
    EXPECT_TRUE(scene.services->ShowFullAdsWithTime(30, close));
    EXPECT_EQ(ads.shows[AdsEnum::INTERSTITIAL], 3);
    // Three ads were shown, and the refused call at 120 ran the callback as well, which makes
    // four.
    EXPECT_EQ(closed, 4);

    // A rewarded ad restarts the gap too; a failed interstitial leaves it where it was.
    AdvanceTo(170);
    int granted = 0;
    scene.services->ShowRewardAds([&] { ++granted; }, [&] { FAIL() << "a watched ad grants"; });
    EXPECT_EQ(granted, 1);
    // Counted from the rewarded ad at 170 this is a gap of 20. Counted from the interstitial at
    // 130 it would be 60 and the gate would open.
    AdvanceTo(190);
    EXPECT_FALSE(scene.services->ShowFullAdsWithTime(30));
    AdvanceTo(200);
    ads.showSucceeds = false;
    int cant = 0;
    // ShowFullAds does not look at the gate. The provider now fails, so the third callback is the
    // one that runs.
    scene.services->ShowFullAds(nullptr, nullptr, [&] { ++cant; });
    EXPECT_EQ(cant, 1);
    AdvanceTo(201);
    // The gap is 31 seconds from 170; had the failure at 200 counted, it would be 1. The provider
    // still fails here, so true means that the gate was open, not that an ad was seen.
    EXPECT_TRUE(scene.services->ShowFullAdsWithTime(30));
    // The shows at the start, at 100 and at 130 succeeded. The two failed ones at 200 and 201 are
    // not counted.
    EXPECT_EQ(EventCount("show_full_ad"), 3);
    EXPECT_EQ(EventCount("show_reward_ad"), 1);
}

// Each row ends in exactly one callback, granted or skipped. The interstitial steps in when no
// rewarded ad is loaded and the fallback is switched on; it does not step in after a rewarded ad
// was skipped or failed.
TEST_F(DeviceHubTest, ARewardIsGrantedOnlyForAWatchedAdOrASuccessfulFallbackInterstitial) {
    struct Case {
        const char* what;
        bool loaded;
        // Null in the rows where no rewarded ad is loaded, since none is shown there.
        const AdsEventArgs* reward; // the rewarded ad's answer, when one is loaded
        bool fallback;
        bool interstitialSucceeds;
        bool granted;
        int interstitials;
        // A skipped ad still counts as shown, a failed one does not, and neither does the
        // interstitial used as a fallback.
        int shownRewards; // "show_reward_ad" events
    };
    const Case cases[] = {
        {"watched", true, &AdsEventArgs::DONE_NO_SKIP, false, true, true, 0, 1},
        {"skipped", true, &AdsEventArgs::DONE_SKIP, true, true, false, 0, 1},
        {"failed", true, &AdsEventArgs::FAIL, true, true, false, 0, 0},
        {"not loaded, fallback shown", false, nullptr, true, true, true, 1, 0},
        {"not loaded, fallback failed", false, nullptr, true, false, false, 1, 0},
        {"not loaded, no fallback", false, nullptr, false, true, false, 0, 0},
    };
    Load();
    world.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new provider for each row, so that its show counters start at zero.
        ScriptedAds& ads = Script();
        ads.rewardLoaded = c.loaded;
        ads.rewardResult = c.reward;
        ads.showSucceeds = c.interstitialSucceeds;
        // The hub reads this setting from the shared pooled object, so changing it here takes
        // effect without waking the hub again.
        Tavo::Pool::Get<Tavo::ServiceData>().isInterFallbackForReward = c.fallback;
        // The event counter is stored and grows from row to row, so the row is judged by the
        // difference.
        const int rewardsBefore = EventCount("show_reward_ad");
        int granted = 0, skipped = 0;
        scene.services->ShowRewardAds([&] { ++granted; }, [&] { ++skipped; });
        EXPECT_EQ(granted, c.granted ? 1 : 0);
        EXPECT_EQ(skipped, c.granted ? 0 : 1);
        EXPECT_EQ(ads.shows[AdsEnum::INTERSTITIAL], c.interstitials);
        EXPECT_EQ(ads.shows[AdsEnum::REWARD], c.loaded ? 1 : 0);
        EXPECT_EQ(EventCount("show_reward_ad") - rewardsBefore, c.shownRewards);
    }
}

// Writes both stores before the hub exists, in an inner block, as an earlier run would have done.
// The server address is present in both with different values, which shows that the protected one
// wins.
TEST_F(DeviceHubTest, StoredServiceStateAndServerAddressWrittenBeforeStartAreReadAtWake) {
    {
        Tavo::JsonSerializerModule json;
        Tavo::SecurePlayerPrefsModule secure(json);
        secure.SetObject("ServiceData", Tavo::ServiceData{true, Tavo::TimeCheckType::AllOnline});
        secure.SetString("ServerUrl", "http://127.0.0.1:9/protected");
        Tavo::PlayerPrefsModule(json).SetString("ServerUrl", "http://127.0.0.1:9/plain");
    }
    Load();
    world.Step(3);
    EXPECT_TRUE(Tavo::Pool::Get<Tavo::ServiceData>().isInterFallbackForReward);
    // Casting to a reference throws if the hub uses another time service, so a wrong type cannot
    // slip through as null.
    EXPECT_EQ(dynamic_cast<Tavo::TimeServerModule&>(scene.services->TimeServer()).ServerUrl(),
              "http://127.0.0.1:9/protected");
    // Asked online of an address that refuses: no time, so no update (offline would answer at once).
    EXPECT_EQ(Count("After hears Service.UPDATE_TIME_SERVER"), 0);
}

// Development mode and the no-analytics switch each lead to the mock alone; the real sinks need a
// device and the switch off. The second half, on that one row, follows an event pushed before the
// Facebook SDK is ready.
TEST(ServicesHubSinksTest, AnalyticsSinksByModeAndTheirHeldEventsSentWhenFacebookIsLoaded) {
    struct Case {
        bool editor;
        bool testNoAnalytic;
        std::vector<std::string> sinks;
    };
    const Case cases[] = {
        {true, false, {"mock"}},
        {true, true, {"mock"}},
        {false, true, {"mock"}},
        {false, false, {"facebook", "kochava"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editor ? "editor" : "device") +
                     (c.testNoAnalytic ? ", no analytics" : ""));
        Testing::TestWorld world(c.editor);
        auto& facebook = Sdk::FacebookSdk::Instance();
        // Set before the scene wakes and left pending, so that the early event below has to be
        // held.
        facebook.Configure(Sdk::FacebookSettings{86400, true}, world.DataDir());
        auto config = std::make_shared<Tavo::ServicesConfig>();
        config->IsTestNoAnalytic = c.testNoAnalytic;
        HubScene scene;
        world.AddScene(0, [&](Engine::Scene& s) { scene = BuildHubScene(s, config); });
        // Sinks are told apart by their dynamic type and listed in order, so a missing, extra or
        // reordered sink fails the comparison.
        std::vector<std::string> sinks;
        for (const auto& sink : scene.services->AnalyticSinks())
            sinks.push_back(dynamic_cast<Tavo::AnalyticEventMock*>(sink.get())       ? "mock"
                            : dynamic_cast<Tavo::FBAnalyticEvent*>(sink.get())       ? "facebook"
                            : dynamic_cast<Tavo::KochavaAnalyticModule*>(sink.get()) ? "kochava"
                                                                                     : "other");
        EXPECT_EQ(sinks, c.sinks);
        // The remaining steps concern the Facebook sink, so rows with the mock end here.
        if (c.sinks.front() != "facebook")
            continue;
        // An event before the SDK is ready is held, and sent once "Service.FACEBOOK_LOADED" is heard.
        world.Step();
        Engine::Logger::Instance().SetFilter(Engine::LogType::Log); // a device logs warnings only
        scene.services->PushEvent("early", 1);
        // Must hold before going on: if the event had been sent at once, there would be nothing
        // left to release.
        ASSERT_EQ(world.Logs().Count("Push Facebook Event Failed: early"), 1);
        facebook.FinishInitNow();
        facebook.WaitForInit();
        // Delivers the SDK's answer to the hub, which raises the event that the sink waits for.
        world.Step();
        // One event was held, and it goes out with its own name and value, once.
        EXPECT_EQ(world.Logs().Count("Push Facebook CachedEvents: 1"), 1);
        EXPECT_EQ(world.Logs().Count("Push Facebook Event: early, 1"), 1);
    }
}

TEST_F(DeviceHubTest, ABannerClickIsReportedAsItsOwnEvent) {
    Load();
    world.Step();
    ScriptedAds& ads = Script();
    // The provider was swapped in after the wake, so this shows that SetAds passes the click
    // handler on. Calling an empty function object would throw.
    ASSERT_TRUE(ads.bannerClick);
    ads.bannerClick();
    EXPECT_EQ(EventCount("click_banner_ads"), 1);
}

TEST_F(DeviceHubTest, NoAdsClosesAtOnceButStillShowsTheBanner) {
    // Set before Load, while the fixture still has the configuration to itself.
    config->IsNoAds = true;
    Load();
    world.Step();
    ScriptedAds& ads = Script();
    int closed = 0, granted = 0;
    // Returns false because no ad is shown, yet the close callback runs, so callers must not wait
    // for a true result.
    EXPECT_FALSE(scene.services->ShowFullAdsWithTime(
        30, [&] { ++closed; }, [&] { FAIL(); }));
    scene.services->ShowRewardAds([&] { ++granted; }, [&] { FAIL(); });
    scene.services->ShowBannerBottom();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(ads.shows[AdsEnum::INTERSTITIAL], 0);
    EXPECT_EQ(ads.shows[AdsEnum::BANNER_BOTTOM], 1);
    // The time gate knows nothing of the no-ads setting: it says whether enough time has passed,
    // not whether an ad will appear.
    EXPECT_TRUE(scene.services->IsCanShowFullAdsWithTime(30));
}

TEST_F(DeviceHubTest, MilestoneEventsComeWithTheFiftiethInterstitialAndTheFifteenthReward) {
    Load();
    world.Step();
    Script();
    // One more than the milestone, so the single "inter_50" below shows that it is sent at exactly
    // 50 and not from 50 on. The 16 rewards do the same for "reward_15".
    for (int i = 0; i < 51; ++i)
        scene.services->ShowFullAds(nullptr);
    for (int i = 0; i < 16; ++i)
        scene.services->ShowRewardAds(nullptr, nullptr);
    EXPECT_EQ(EventCount("show_full_ad"), 51);
    EXPECT_EQ(EventCount("inter_50"), 1);
    EXPECT_EQ(EventCount("show_reward_ad"), 16);
    EXPECT_EQ(EventCount("reward_15"), 1);
}

// The parameter map is shared with the caller, so what the hub adds can be read here afterwards.
// Callers who reuse a map find it changed.
TEST_F(DeviceHubTest, PushEventWritesTheCommonParametersIntoTheCallersMap) {
    Load();
    world.Step();
    auto param = Tavo::MakeAnalyticParams();
    (*param)["count"] = 99; // replaced
    scene.services->PushEvent("x", 1);
    scene.services->PushEvent("x", 1);
    // The third push of "x". The two before it passed no map but still count, so "count" becomes 3
    // and replaces the caller's 99.
    scene.services->PushEvent("x", 1, param);
    EXPECT_EQ((*param)["count"].get<int>(), 3);
    EXPECT_EQ((*param)["Dx"].get<int>(), 1);
    EXPECT_EQ((*param)["Dy"].get<int>(), 1);
}

// Runs one active test through the wake and follows the chosen variant into the log, the event
// counter, the user property and the stored version.
TEST_F(HubFixture, AnABTestReportsItsVariantAsAnEventAndAUserProperty) {
    Tavo::ABTestConfig test;
    test.KeyName = "ButtonColour";
    test.IsActive = true;
    test.ListEventsAB = {"A", "B"};
    // All the weight lies on the second entry, so the random draw is bound to give "B".
    test.ListRandomRatio = {0, 1};
    config->abTestConfigs = {test};
    // Stored next to the variant under the test's key with "Ver" in front, which is the 3 read
    // back at the end.
    config->bundleVersion = 3;
    // No Step follows, so the variant has to be drawn and reported during the wake.
    Load();
    EXPECT_EQ(world.Logs().Count("AB Test event:B"), 1);
    EXPECT_EQ(EventCount("ButtonColour"), 1);
    EXPECT_EQ(world.Logs().Count("AnalyticMockEvent: ButtonColour"), 1);
    EXPECT_EQ(world.Logs().Count("Param value: B"), 1);
    EXPECT_EQ(world.Logs().Count("AnalyticMock SetUserProperty: AB_Version; B"), 1);
    EXPECT_EQ(scene.services->DataNormal().GetInt("VerButtonColour", 0), 3);
}

// The controller waits for the event that says advertising has started. It then loads and shows
// the banner inside that event and keeps asking for the other two kinds.
TEST_F(DeviceHubTest, AdsControllerAsksForLoadsEveryRealSecondAfterAdvertisingStarts) {
    Load();
    world.Step();
    ScriptedAds& ads = Script();
    world.Host().RunFor(2);
    EXPECT_EQ(ads.loads[AdsEnum::INTERSTITIAL], 0); // nothing before advertising started
    // Raised by hand here, since the scripted provider never reports that it is ready.
    Tavo::EventController::RaiseEvent(Tavo::EventList::Service::INIT_AD_DONE);
    EXPECT_EQ(ads.loads[AdsEnum::BANNER_BOTTOM], 1);
    EXPECT_EQ(ads.shows[AdsEnum::BANNER_BOTTOM], 1);
    world.Runtime().GetTime().SetTimeScale(0); // a paused game does not slow it
    world.Host().RunFor(3.01);
    // One request at the beginning and one for each of the three seconds. The scripted provider
    // reports these ads as loaded all along, so the controller asks regardless and leaves it to
    // the provider to ignore a needless request.
    EXPECT_EQ(ads.loads[AdsEnum::INTERSTITIAL], 4);
    EXPECT_EQ(ads.loads[AdsEnum::REWARD], 4);
}

} // namespace
