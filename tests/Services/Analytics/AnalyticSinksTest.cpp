// The analytics sinks: Facebook events held until the SDK is ready, Kochava's two ad events, the mock.
#include "Engine/Base/MainThreadDispatcher.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Services/Analytics/AnalyticEventMock.h"
#include "Services/Analytics/FBAnalyticEvent.h"
#include "Services/Analytics/KochavaAnalyticModule.h"
#include "Support/JsonLines.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes lines of every log type, so a comparison with the full list also fails on an unexpected
// extra line. Tests clear the log first to leave out what the setup wrote.
std::vector<std::string> Messages(const Engine::CaptureLogSink& logs) {
    std::vector<std::string> messages;
    for (const Engine::LogEntry& entry : logs.Entries())
        messages.push_back(entry.message);
    return messages;
}

// The process-wide SDKs are reset around every test and record into the test world's data folder.
class AnalyticSinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sdk::FacebookSdk::Instance().Reset();
        Sdk::KochavaSdk::Instance().Reset();
    }
    // GoogleTest calls this before it destroys the fixture's members, so the SDKs are reset while
    // the world still exists.
    void TearDown() override {
        Sdk::FacebookSdk::Instance().Reset();
        Sdk::KochavaSdk::Instance().Reset();
    }

    // Completes the Facebook SDK's initialisation on its worker and waits for it.
    static void MakeFacebookReady() {
        auto& sdk = Sdk::FacebookSdk::Instance();
        sdk.Configure(Sdk::FacebookSettings{0.0, true});
        // No handler is passed, so nothing flushes the held events when the SDK becomes ready.
        // Tests that use this helper call PushCachedEvents themselves.
        sdk.Init(nullptr);
        sdk.WaitForInit();
        // A fatal assertion inside a helper leaves only the helper; the calling test would carry
        // on after the recorded failure.
        ASSERT_TRUE(sdk.IsInitialized());
    }

    // The tests take the absence of this file as proof that no event reached the SDK, so starting
    // the SDK must not create it.
    std::filesystem::path FacebookFile() const { return world.DataDir() / "sdk-facebook.jsonl"; }
    std::filesystem::path KochavaFile() const { return world.DataDir() / "sdk-kochava.jsonl"; }

    Testing::TestWorld world;
};

// The three events use a null map and an empty map, and both must be accepted. They are held in a
// list and later sent in the same order, after a single line with their count.
TEST_F(AnalyticSinksTest, EventsHeldBeforeTheSdkIsReadyArePushedInOrderWithOneCountLine) {
    Tavo::FBAnalyticEvent sink;
    sink.Init();
    sink.PushEvent("first", 1.0f, nullptr);
    sink.PushEvent("second", 2.5f, Tavo::MakeAnalyticParams());
    sink.PushEvent("third", 1.0f, nullptr);
    // The line says "Failed" although the event is kept: it is logged for an event that had to be
    // held.
    EXPECT_EQ(world.Logs().Count("Push Facebook Event Failed: second"), 1);
    EXPECT_EQ(sink.CachedEvents().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(FacebookFile()));

    MakeFacebookReady();
    world.Logs().Clear();
    sink.PushCachedEvents();
    EXPECT_EQ(
        Messages(world.Logs()),
        (std::vector<std::string>{"Push Facebook CachedEvents: 3", "Push Facebook Event: first, 1",
                                  "Push Facebook Event: second, 2.5", "Push Facebook Event: third, 1"}));
    EXPECT_TRUE(sink.CachedEvents().empty());

    // The log shows what the sink claims to have sent; the file shows what the SDK received,
    // including the value 2.5.
    const auto lines = Testing::ReadJsonLines(FacebookFile());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "first");
    EXPECT_EQ(lines[1]["name"], "second");
    EXPECT_EQ(lines[1]["valueToSum"], 2.5);
    EXPECT_EQ(lines[2]["name"], "third");

    // Emptied: a second flush sends and logs nothing.
    world.Logs().Clear();
    sink.PushCachedEvents();
    EXPECT_TRUE(world.Logs().Entries().empty());
    EXPECT_EQ(Testing::ReadJsonLines(FacebookFile()).size(), 3u);
}

// A flush that comes too early must do nothing: both events stay in the list and not even the
// count line is logged. Emptying the list at this point would lose them.
TEST_F(AnalyticSinksTest, PushCachedEventsBeforeTheSdkIsReadyKeepsEverything) {
    Tavo::FBAnalyticEvent sink;
    sink.PushEvent("a", 1.0f, nullptr);
    sink.PushEvent("b", 1.0f, nullptr);
    world.Logs().Clear();
    sink.PushCachedEvents();
    EXPECT_TRUE(world.Logs().Entries().empty());
    EXPECT_EQ(sink.CachedEvents().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(FacebookFile()));
}

// The held event shares the caller's map instead of copying it. It is pushed with count 1, but the
// flush sends count 7 and the version added later. Copying the map while holding the event would
// change what is sent.
TEST_F(AnalyticSinksTest, HeldEventSendsItsParameterMapAsTheOwnerLastChangedIt) {
    Tavo::FBAnalyticEvent sink;
    Tavo::AnalyticParamsRef params = Tavo::MakeAnalyticParams();
    (*params)["count"] = 1;
    sink.PushEvent("show_full_ad", 1.0f, params);
    ASSERT_EQ(sink.CachedEvents().size(), 1u);
    // Compares the addresses, so an equal copy of the map would not pass.
    EXPECT_EQ(sink.CachedEvents()[0].param.get(), params.get());

    (*params)["count"] = 7;
    (*params)["version"] = "B";
    MakeFacebookReady();
    sink.PushCachedEvents();

    const auto lines = Testing::ReadJsonLines(FacebookFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"count":7,"version":"B"})");
}

// With the SDK already initialised the event bypasses the held list and is in the file without any
// flush.
TEST_F(AnalyticSinksTest, ReadySdkReceivesEventsAtOnce) {
    MakeFacebookReady();
    Tavo::FBAnalyticEvent sink;
    Tavo::AnalyticParamsRef params = Tavo::MakeAnalyticParams();
    (*params)["count"] = 2;
    sink.PushEvent("click_banner_ads", 0.5f, params);
    EXPECT_EQ(world.Logs().Count("Push Facebook Event: click_banner_ads, 0.5"), 1);
    EXPECT_TRUE(sink.CachedEvents().empty());
    const auto lines = Testing::ReadJsonLines(FacebookFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["parameters"]["count"], 2);
}

TEST_F(AnalyticSinksTest, UserPropertiesReachNeitherSdkAndOnlyTheMockLogsThem) {
    MakeFacebookReady();
    Tavo::KochavaAnalyticModule kochava("android-guid", "ios-guid");
    Tavo::FBAnalyticEvent facebook;
    // Both sinks are built before this point, so anything logged during construction is left out
    // of the check for an empty log.
    world.Logs().Clear();
    facebook.SetUserProperty("AB_Version", "B");
    kochava.SetUserProperty("AB_Version", "B");
    // The general PushEvent does nothing in this sink, even for the name of an ad event. Kochava
    // gets its events through PushEventFullAd and PushEventRewardAd.
    kochava.PushEvent("show_full_ad", 1.0f, Tavo::MakeAnalyticParams());
    EXPECT_TRUE(world.Logs().Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(FacebookFile()));
    EXPECT_FALSE(std::filesystem::exists(KochavaFile()));

    Tavo::AnalyticEventMock mock;
    mock.SetUserProperty("AB_Version", "B");
    EXPECT_EQ(Messages(world.Logs()),
              (std::vector<std::string>{"AnalyticMock SetUserProperty: AB_Version; B"}));
}

// The desktop row expects the iOS id: Android has its own id, and both other platforms tried here
// share the second one.
TEST_F(AnalyticSinksTest, KochavaTrackerUsesTheRunningPlatformsId) {
    struct Case {
        Engine::Platform platform;
        const char* expected;
    };
    for (const Case& c :
         {Case{Engine::Platform::Android, "android-guid"}, Case{Engine::Platform::IPhone, "ios-guid"},
          Case{Engine::Platform::Desktop, "ios-guid"}}) {
        SCOPED_TRACE(Engine::Application::PlatformName(c.platform));
        // The SDK object outlives each module, so without a reset the state left by the previous
        // platform could satisfy the checks.
        Sdk::KochavaSdk::Instance().Reset();
        // The platform must be set before the module is built, because the tracker is already
        // running with its id when the constructor returns.
        world.Runtime().App().SetPlatform(c.platform);
        Tavo::KochavaAnalyticModule module("android-guid", "ios-guid");
        auto& sdk = Sdk::KochavaSdk::Instance();
        EXPECT_EQ(sdk.AppGuid(), c.expected);
        EXPECT_EQ(sdk.LogLevel(), Sdk::KochavaLogLevel::Info);
        EXPECT_TRUE(sdk.RetrievesAttribution());
        EXPECT_TRUE(sdk.IsInitialized());
    }
}

// Each call logs one line and records one event. The file is compared by position, so the order of
// the calls matters as well as the event types.
TEST_F(AnalyticSinksTest, KochavaSendsAdViewForInterstitialsAndAchievementForRewards) {
    Tavo::KochavaAnalyticModule module("android-guid", "ios-guid");
    world.Logs().Clear();
    module.PushEventFullAd();
    module.PushEventRewardAd();
    EXPECT_EQ(Messages(world.Logs()),
              (std::vector<std::string>{"kochava show full ad", "kochava show reward ad"}));
    const auto lines = Testing::ReadJsonLines(KochavaFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["eventType"], "AdView");
    EXPECT_EQ(lines[1]["eventType"], "Achievement");
}

TEST_F(AnalyticSinksTest, KochavaWithoutARunningTrackerSendsAndLogsNothing) {
    // No id for this platform: the tracker does not start.
    Tavo::KochavaAnalyticModule module("android-guid", "");
    // The checks below only mean something when the tracker is not running, so the test ends here
    // if it is.
    ASSERT_FALSE(Sdk::KochavaSdk::Instance().IsInitialized());
    world.Logs().Clear();
    module.PushEventFullAd();
    module.PushEventRewardAd();
    EXPECT_TRUE(world.Logs().Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(KochavaFile()));
}

// Each parameter gives two lines, first the key and then the value. The value 9 passed with the
// event does not appear in the log.
TEST_F(AnalyticSinksTest, MockLogsTheNameAndEachParameterInTheMapsOrder) {
    Tavo::AnalyticEventMock mock;
    Tavo::AnalyticParamsRef params = Tavo::MakeAnalyticParams();
    (*params)["count"] = 3;
    mock.PushEvent("show_full_ad", 9.0f, params);
    EXPECT_EQ(Messages(world.Logs()), (std::vector<std::string>{"AnalyticMockEvent: show_full_ad",
                                                                "Param key: count", "Param value: 3"}));

    world.Logs().Clear();
    // The parameter "version" is set before "count", and the log must list them that way round. A
    // map sorted by key would put "count" first and fail.
    Tavo::AnalyticParamsRef ordered = Tavo::MakeAnalyticParams();
    (*ordered)["version"] = "B";
    (*ordered)["count"] = 1;
    mock.PushEvent("ab_test", 1.0f, ordered);
    // A null map is allowed and leaves just the line with the event name.
    mock.PushEvent("no_params", 1.0f, nullptr);
    EXPECT_EQ(
        Messages(world.Logs()),
        (std::vector<std::string>{"AnalyticMockEvent: ab_test", "Param key: version", "Param value: B",
                                  "Param key: count", "Param value: 1", "AnalyticMockEvent: no_params"}));
}

// A headless run of the stand-ins as the services use them: the Facebook initialisation completes on
// its worker, its handler is posted to the main thread, the held events are flushed from there, and
// both SDKs' files in the data folder list the events that were asked for.
TEST_F(AnalyticSinksTest, HeadlessRunWritesBothSdkFilesWithTheEventsAskedFor) {
    auto& facebookSdk = Sdk::FacebookSdk::Instance();
    facebookSdk.Configure(Sdk::FacebookSettings{3600.0, true});
    Tavo::FBAnalyticEvent facebook;
    Tavo::KochavaAnalyticModule kochava("android-guid", "ios-guid");
    // The handler does not flush directly but posts the flush to the main thread, where the sink
    // is also used. Both lambdas refer to the local sink, so it must still exist when the posted
    // work runs.
    facebookSdk.Init(
        [&] { Engine::MainThreadDispatcher::Instance().Post([&] { facebook.PushCachedEvents(); }); });

    Tavo::AnalyticParamsRef params = Tavo::MakeAnalyticParams();
    (*params)["count"] = 1;
    // The SDK is not ready yet, so this event is held, whereas the Kochava event on the next line
    // does not depend on Facebook's initialisation.
    facebook.PushEvent("show_full_ad", 1.0f, params);
    kochava.PushEventFullAd();
    world.Step(3);
    // Running frames must not finish the initialisation by itself; it stays pending until
    // FinishInitNow is called.
    EXPECT_FALSE(std::filesystem::exists(FacebookFile()));

    facebookSdk.FinishInitNow();
    // The wait has to come between finishing and pumping. The initialisation ends on a worker, and
    // pumping too early could find no flush posted yet.
    facebookSdk.WaitForInit();
    Engine::MainThreadDispatcher::Instance().Pump();
    // The pump has already flushed the held event, so this one goes out directly and becomes the
    // second line of the file.
    facebook.PushEvent("show_reward_ad", 1.0f, nullptr);
    kochava.PushEventRewardAd();
    world.Step(3);

    const auto facebookLines = Testing::ReadJsonLines(FacebookFile());
    // Exactly two lines show that the held event was sent once, and not again during the later
    // steps.
    ASSERT_EQ(facebookLines.size(), 2u);
    EXPECT_EQ(facebookLines[0]["name"], "show_full_ad");
    EXPECT_EQ(facebookLines[0]["parameters"]["count"], 1);
    EXPECT_EQ(facebookLines[1]["name"], "show_reward_ad");
    const auto kochavaLines = Testing::ReadJsonLines(KochavaFile());
    ASSERT_EQ(kochavaLines.size(), 2u);
    EXPECT_EQ(kochavaLines[0]["eventType"], "AdView");
    EXPECT_EQ(kochavaLines[1]["eventType"], "Achievement");
}

} // namespace
