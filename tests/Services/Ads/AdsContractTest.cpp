// The ad service contract: the shared results, hand-over of results to the main thread, and the mock.
#include "Engine/Base/MainThreadDispatcher.h"
#include "Engine/Core/Runtime.h"
#include "Services/Ads/AdsMock.h"
#include "Services/Ads/AdsStateData.h"
#include "Services/Ads/EcpmAdConfig.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Tavo::AdsEnum;
using Tavo::AdsEventArgs;
using Tavo::AdsStateData;

// Pins down what the ad services share: the flags on the predefined results, the hand-over of
// callbacks to the main thread, the mock's answers, the waterfall order and the reading of ids.
// The hand-over tests record each answer as text in m_Got, so order and outcome can be compared
// together. A callback handed over on the main thread runs inside the call, while one from another
// thread waits in MainThreadDispatcher until Pump. The last two tests call the sort and the JSON
// reader directly and need no world.
TEST(AdsEventArgs, SharedResultsCarryTheirFlags) {
    struct Case {
        // Held by reference because the reward check below compares addresses; a copy would never
        // match DONE_NO_SKIP.
        const AdsEventArgs& result;
        bool success, skip;
        const char* message;
    };
    const Case cases[] = {
        {AdsEventArgs::FAIL, false, true, ""},
        {AdsEventArgs::FAIL_NO_ID, false, true, "Empty ads ID"},
        {AdsEventArgs::FAIL_NOT_LOADED, false, true, "Empty ads ID"},
        {AdsEventArgs::DONE, true, true, ""},
        {AdsEventArgs::DONE_SKIP, true, true, ""},
        {AdsEventArgs::DONE_NO_SKIP, true, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.isSuccess, c.success) << c.message;
        EXPECT_EQ(c.result.isSkip, c.skip);
        EXPECT_EQ(c.result.message, c.message);
        // Only this outcome grants a reward.
        EXPECT_EQ(c.result.isSuccess && !c.result.isSkip, &c.result == &AdsEventArgs::DONE_NO_SKIP);
    }
    // Both carry the same flags and an empty message, so only their addresses tell them apart.
    EXPECT_NE(&AdsEventArgs::DONE, &AdsEventArgs::DONE_SKIP);
    // A result built from a flag and a message alone counts as skipped, so it grants no reward.
    EXPECT_TRUE(AdsEventArgs(true, "x").isSkip);
}

class AdsHandOverTest : public ::testing::Test {
protected:
    Testing::TestWorld m_World;
    std::vector<std::string> m_Got;
    Tavo::AdsCallback Record(std::string name) {
        // The name is copied into the callback, but the fixture is captured by pointer, so the
        // callback must not run after the fixture is gone.
        return
            [this, name](const AdsEventArgs& r) { m_Got.push_back(name + (r.isSuccess ? " ok" : " fail")); };
    }
};

TEST_F(AdsHandOverTest, OnTheMainThreadTheCallbackRunsBeforeSafeInvokeReturnsAndTheSlotEmpties) {
    AdsStateData state;
    state.onShow = Record("show");
    // SafeInvoke hands back what the slot should hold next. Assigning it empties the slot, so the
    // same call repeated below adds nothing to m_Got.
    state.onShow = AdsStateData::SafeInvoke(state.onShow, AdsEventArgs::DONE);
    EXPECT_EQ(m_Got, (std::vector<std::string>{"show ok"}));
    EXPECT_FALSE(state.onShow);
    state.onShow = AdsStateData::SafeInvoke(state.onShow, AdsEventArgs::DONE);
    EXPECT_EQ(m_Got.size(), 1u);

    int clicks = 0;
    state.onClick = [&] { ++clicks; };
    state.onClick = AdsStateData::SafeInvoke(state.onClick);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(state.onClick);
    EXPECT_EQ(m_World.Logs().Entries().size(), 0u); // an absent callback is not an error
}

TEST_F(AdsHandOverTest, DeliveringFromASlotKeepsACallbackStoredWhileItRuns) {
    AdsStateData state;
    // The running callback refills its own slot. Assigning SafeInvoke's result here would
    // overwrite "second" with an empty callback; Deliver leaves it in place for the next result.
    state.onLoad = [&](const AdsEventArgs&) { state.onLoad = Record("second"); };
    AdsStateData::Deliver(state.onLoad, AdsEventArgs::FAIL);
    ASSERT_TRUE(state.onLoad);
    AdsStateData::Deliver(state.onLoad, AdsEventArgs::DONE);
    EXPECT_EQ(m_Got, (std::vector<std::string>{"second ok"}));
}

TEST_F(AdsHandOverTest, ResultsFromAnotherThreadWaitForTheNextPumpInOrder) {
    Tavo::AdsMock mock(true);
    std::thread worker([&] {
        AdsStateData::SafeInvoke(Record("first"), AdsEventArgs::FAIL);
        mock.Load(AdsEnum::INTERSTITIAL, Record("second"));
        mock.Show(AdsEnum::REWARD, Record("third"));
    });
    // The join makes sure all three calls were made before m_Got and the queue are read.
    worker.join();
    EXPECT_TRUE(m_Got.empty());
    // The mock's Load and Show go through the same queue as a direct SafeInvoke, one entry per
    // call.
    EXPECT_EQ(Engine::MainThreadDispatcher::Instance().QueuedCount(), 3u);
    Engine::MainThreadDispatcher::Instance().Pump();
    EXPECT_EQ(m_Got, (std::vector<std::string>{"first fail", "second ok", "third ok"}));
}

TEST_F(AdsHandOverTest, ResetClearsTheFlagsButKeepsTheCallbacks) {
    AdsStateData state;
    state.onLoad = Record("load");
    state.isLoading = true;
    state.isWaitToShow = true;
    state.Reset();
    EXPECT_FALSE(state.isLoading || state.isLoaded || state.isWaitToShow);
    // The stored caller must survive a reset, or its pending result would have nowhere to go.
    EXPECT_TRUE(state.onLoad);
}

TEST_F(AdsHandOverTest, MockAnswersFromItsFlag) {
    m_World.Runtime().App().SetDpi(320);
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        Tavo::AdsMock mock(loaded);
        std::vector<const char*> results;
        for (AdsEnum kind : {AdsEnum::BANNER_BOTTOM, AdsEnum::INTERSTITIAL, AdsEnum::REWARD}) {
            EXPECT_EQ(mock.GetInfo(kind), "AdsMock");
            EXPECT_EQ(mock.IsLoaded(kind), loaded);
            bool called = false;
            // Capturing the local by reference works because the mock answers before Load returns.
            mock.Load(kind, [&](const AdsEventArgs& r) {
                called = true;
                EXPECT_EQ(r.isSuccess, loaded);
            });
            EXPECT_TRUE(called); // on the main thread, before Load returns
            mock.Show(kind, [&](const AdsEventArgs& r) {
                EXPECT_TRUE(r.isSuccess);
                EXPECT_FALSE(r.isSkip);
                results.push_back("shown");
            });
        }
        // All three shows succeed with a reward even when the mock was built with false; the flag
        // governs loading only.
        EXPECT_EQ(results.size(), 3u);
        EXPECT_TRUE(mock.IsAcceptGDPR());
        EXPECT_EQ(mock.GetEcpm(AdsEnum::INTERSTITIAL), 0.0);
        EXPECT_FLOAT_EQ(mock.GetBannerHeight(), 100.0f);
        mock.Load(AdsEnum::INTERSTITIAL, nullptr); // no callback: nothing to call
    }
}

TEST(EcpmAdsWaterfall, SortsByDescendingEcpmWithTheExchangeOrderAndCaches) {
    auto entry = [](const char* app, double ecpm) {
        Tavo::EcpmAdConfig c;
        c.Config.android.appID = app;
        c.Ecpm = ecpm;
        return c;
    };
    // Position 0 is compared with each later one: A and B tie and stay, then C (2.0) swaps with A,
    // giving C, B, A. A stable sort would give CAB.
    std::vector<Tavo::EcpmAdConfig> ads{entry("A", 1.0), entry("B", 1.0), entry("C", 2.0)};
    std::vector<Tavo::EcpmAdConfig> waterfall;
    auto names = [](const std::vector<Tavo::EcpmAdConfig>& list) {
        std::string s;
        for (const auto& e : list)
            s += e.Config.android.appID;
        return s;
    };
    EXPECT_EQ(names(Tavo::GetEcpmAdsWaterfall(ads, waterfall)), "CBA");
    EXPECT_EQ(names(ads), "CBA"); // sorted in place
    ads.push_back(entry("D", 9.0));
    EXPECT_EQ(names(Tavo::GetEcpmAdsWaterfall(ads, waterfall)), "CBA"); // cached: not sorted again

    // A waterfall that already has entries is returned as it stands, so X (1.0) stays ahead of Y
    // (5.0).
    std::vector<Tavo::EcpmAdConfig> preset{entry("X", 1.0), entry("Y", 5.0)};
    EXPECT_EQ(names(Tavo::GetEcpmAdsWaterfall(ads, preset)), "XY"); // set in the configuration: unchanged

    // An empty source must give an empty result and not fail.
    std::vector<Tavo::EcpmAdConfig> none, emptyWaterfall;
    EXPECT_TRUE(Tavo::GetEcpmAdsWaterfall(none, emptyWaterfall).empty());
}

TEST(AdsConfig, ReadsFromJsonWithMissingIdsEmpty) {
    // The text has no "ios" object at all and lacks some android ids; both cases must read as
    // empty strings.
    auto config = Engine::FromJsonText<Tavo::AdsConfig>(R"({"android":{"appID":"k","bannerID":"b"}})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->android.appID, "k");
    EXPECT_EQ(config->android.bannerID, "b");
    EXPECT_TRUE(config->android.rewardID.empty());
    EXPECT_TRUE(config->ios.appID.empty());
}

} // namespace
