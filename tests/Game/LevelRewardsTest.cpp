// A level's coins and the ×3 offer: the formula, the coins on disk at the win, the count-up, and the offer
// paid only for a watched ad (or the configured interstitial fallback), once, and on disk at once.
#include "Game/LevelRewards.h"

#include "Game/Wallet.h"
#include "RewardsTestWorld.h"
#include "Services/Analytics/EventCountModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace GameTesting;

TEST(WalletTest, LevelCoinsAreTheBasePlusOneForEachWholeSecondUnderHalfAMinute) {
    struct Case {
        double seconds;
        int coins;
    };
    // The rows follow 20 + min(20, floor(30 - seconds)), with the bonus never below zero. At 22.8
    // s there are 7.2 s left, 7 of them count, and the level pays 27. At 10 s the bonus reaches
    // its cap of 20, so 9.5, 0 and even -4 pay 40 as well. Not-a-number and infinity earn the base
    // alone.
    const Case cases[] = {{0, 40},
                          {9.5, 40},
                          {10, 40},
                          {10.5, 39},
                          {22.8, 27},
                          {29.2, 20},
                          {30, 20},
                          {300, 20},
                          {-4, 40},
                          {std::numeric_limits<double>::quiet_NaN(), 20},
                          {std::numeric_limits<double>::infinity(), 20}};
    for (const Case& c : cases)
        EXPECT_EQ(Wallet::LevelCoins(c.seconds), c.coins) << c.seconds << " s";
}

TEST(WalletTest, AddSaturatesAndSpendRefusesWhatIsNotThere) {
    Testing::TestWorld world;
    // Five short of the largest int, so a plain addition of 10 would overflow, which is undefined
    // for a signed int; the balance has to stop at the maximum.
    Tavo::Pool::Get<Tavo::PlayerSecret>().gold = std::numeric_limits<int>::max() - 5;
    Wallet::Add(10);
    EXPECT_EQ(Wallet::Gold(), std::numeric_limits<int>::max());
    Tavo::Pool::Get<Tavo::PlayerSecret>().gold = 30;
    EXPECT_FALSE(Wallet::Spend(31));
    // A negative price would raise the balance if it were simply subtracted, so it is refused. The
    // exact balance can be spent, down to 0.
    EXPECT_FALSE(Wallet::Spend(-1));
    EXPECT_EQ(Wallet::Gold(), 30);
    EXPECT_TRUE(Wallet::Spend(30));
    EXPECT_EQ(Wallet::Gold(), 0);
}

// Coins and event counts build up through a test, so a test with several wins compares against a
// running total or a count taken beforehand.
class LevelRewardsTest : public ::testing::Test {
protected:
    LevelRewardsTest() {
        ResetGameStatics();
        world.AddScene(1, [this](Engine::Scene& s) { BuildRewardsScene(s, scene); });
        world.Step(1);
        InstallScriptedAds(scene);
    }
    ~LevelRewardsTest() override { ResetGameStatics(); }

    // The step after GameOver gives the result screen its first frame, with the count-up not yet
    // finished.
    void Win() {
        scene.game.manager->GameOver();
        world.Step(1);
    }
    // Events pushed through the hub's fan-out (it counts each in the plain store).
    int Events(const char* name) { return Tavo::EventCountModule(scene.hub->DataNormal()).GetCount(name); }

    Testing::TestWorld world;
    RewardsScene scene;
};

TEST_F(LevelRewardsTest, TheWinPaysTheLevelsCoinsOnDiskAtOnceAndTheResultCountsThemUp) {
    EXPECT_EQ(scene.hudCoins->Text(), "0");
    world.Step(25 * 60); // 25 s of play
    Win();
    const int coins = scene.rewards->LevelCoins();
    // The two extra frames are the constructor's step and the one in Win. They matter: 25 s flat
    // would pay 25, while 25.03 s leaves 4.97 s, of which 4 count, so this win pays 24.
    EXPECT_EQ(coins, Wallet::LevelCoins(25.0 + 2.0 / 60)) << "paid for the level's own time";
    EXPECT_EQ(Wallet::Gold(), coins);
    EXPECT_EQ(StoredRecords::Read(world.DataDir()).player.gold, coins) << "on disk before any pause or quit";
    EXPECT_LT(scene.rewards->ShownCoins(), coins) << "counting up";
    world.Step(60);
    EXPECT_EQ(scene.rewards->ShownCoins(), coins);
    EXPECT_EQ(scene.resultCoins->Text(), "+" + std::to_string(coins));
    EXPECT_EQ(scene.hudCoins->Text(), std::to_string(coins));
    EXPECT_TRUE(scene.offerButton->ActiveSelf());
    EXPECT_EQ(Events(LevelRewards::OFFER_EVENT), 1);

    // The next level pays again, on top.
    scene.game.manager->NextStage();
    world.Step(1);
    EXPECT_FALSE(scene.offerButton->ActiveSelf());
    Win();
    // A few frames leave far more than 20 whole seconds, so the capped bonus applies: 24 + 40 = 64
    // coins.
    EXPECT_EQ(Wallet::Gold(), coins + 40) << "a win in its first frames earns the whole bonus";
    EXPECT_EQ(StoredRecords::Read(world.DataDir()).player.gold, coins + 40);
}

TEST_F(LevelRewardsTest, TheOfferPaysOnlyForAWatchedAdOrASuccessfulFallback) {
    struct Case {
        const char* what;
        bool rewardLoaded;
        const Tavo::AdsEventArgs* reward;
        bool fallback;
        const Tavo::AdsEventArgs* interstitial;
        bool paid;
    };
    // The fourth row scripts an interstitial that would succeed, so a payment there would mean the
    // fallback setting was ignored.
    const Case cases[] = {
        {"watched to its end", true, &Tavo::AdsEventArgs::DONE_NO_SKIP, false, nullptr, true},
        {"closed early", true, &Tavo::AdsEventArgs::DONE_SKIP, false, nullptr, false},
        {"failed to show", true, &Tavo::AdsEventArgs::FAIL, false, nullptr, false},
        {"none loaded, no fallback", false, nullptr, false, &Tavo::AdsEventArgs::DONE, false},
        {"none loaded, the interstitial shown instead", false, nullptr, true, &Tavo::AdsEventArgs::DONE,
         true},
        {"none loaded, the interstitial failed too", false, nullptr, true, &Tavo::AdsEventArgs::FAIL, false},
    };
    // One wallet runs through the six cases. The wins here come within the first ten seconds and
    // pay 40 each, and the two paid offers add 80 each, so the total ends at 6 * 40 + 2 * 80 =
    // 400.
    int gold = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.game.manager->StartLevel();
        world.Step(1);
        scene.ads->rewardLoaded = c.rewardLoaded;
        scene.ads->rewardAnswer = c.reward;
        scene.ads->interstitialAnswer = c.interstitial;
        Tavo::Pool::Get<Tavo::ServiceData>().isInterFallbackForReward = c.fallback;
        const int grants = Events(LevelRewards::GRANT_EVENT);
        Win();
        const int coins = scene.rewards->LevelCoins();
        gold += coins;
        scene.rewards->TakeOffer();
        world.Step(60);
        // The win has already paid one share, so tripling adds two more: 40 + 80 = 120, shown as
        // +120.
        if (c.paid)
            gold += 2 * coins;
        EXPECT_EQ(Wallet::Gold(), gold);
        EXPECT_EQ(StoredRecords::Read(world.DataDir()).player.gold, gold);
        EXPECT_EQ(scene.rewards->OfferState(),
                  c.paid ? LevelRewards::Offer::Granted : LevelRewards::Offer::Offered);
        EXPECT_EQ(scene.offerButton->ActiveSelf(), !c.paid) << "an unpaid offer stands for another try";
        EXPECT_EQ(scene.resultCoins->Text(), "+" + std::to_string(c.paid ? 3 * coins : coins));
        EXPECT_EQ(Events(LevelRewards::GRANT_EVENT), grants + (c.paid ? 1 : 0));
    }
    // A press counts as a watch even when no ad is loaded or the ad fails, hence one for each
    // case.
    EXPECT_EQ(Events(LevelRewards::WATCH_EVENT), 6);
}

TEST_F(LevelRewardsTest, TheOfferPaysOnceWhateverPressesAndAnswersRepeat) {
    scene.ads->rewardAnswer = nullptr; // the ad stays up until answered below
    Win();
    const int coins = scene.rewards->LevelCoins();
    scene.rewards->TakeOffer();
    scene.rewards->TakeOffer(); // a second press while the ad is up
    EXPECT_EQ(scene.ads->rewardShows, 1);
    Tavo::AdsCallback answer = scene.ads->waiting;
    // An empty callback must stop the test here, before it is called below.
    ASSERT_TRUE(answer);
    answer(Tavo::AdsEventArgs::DONE_NO_SKIP);
    answer(Tavo::AdsEventArgs::DONE_NO_SKIP); // the provider answers twice
    scene.rewards->TakeOffer();               // a press after the grant
    world.Step(1);
    EXPECT_EQ(scene.ads->rewardShows, 1);
    EXPECT_EQ(Wallet::Gold(), 3 * coins);
    EXPECT_EQ(Events(LevelRewards::GRANT_EVENT), 1);
}

TEST_F(LevelRewardsTest, AnAnswerAfterTheNextLevelBeganPaysOnceAndLeavesTheNewScreenAlone) {
    scene.ads->rewardAnswer = nullptr;
    Win();
    // Taken before the next level, because LevelCoins drops to 0 there. The late grant must still
    // add twice this amount, so it cannot be worked out from the new level's coins.
    const int coins = scene.rewards->LevelCoins();
    scene.rewards->TakeOffer();
    Tavo::AdsCallback answer = scene.ads->waiting;
    scene.game.manager->NextStage();
    world.Step(1);
    answer(Tavo::AdsEventArgs::DONE_NO_SKIP);
    answer(Tavo::AdsEventArgs::DONE_NO_SKIP);
    EXPECT_EQ(Wallet::Gold(), 3 * coins);
    EXPECT_EQ(StoredRecords::Read(world.DataDir()).player.gold, 3 * coins);
    EXPECT_EQ(scene.rewards->OfferState(), LevelRewards::Offer::None);
    EXPECT_EQ(scene.rewards->LevelCoins(), 0);
}

} // namespace
