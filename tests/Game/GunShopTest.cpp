// The gun shop: the fresh install's gun, buying (refused when too dear; the coins and the gun on disk
// together), choosing, the gun's radius and flow in the player's hand, the locker read back after a kill or
// from a damaged store, and play standing still under the open shop.
#include "Game/GunShop.h"

#include "Game/PausesPlay.h"
#include "Game/Wallet.h"
#include "RewardsTestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace GameTesting;

// The coins and the locker are reached through statics, so these are reset before and after each
// test; otherwise a purchase in one test would show in the next. The data directory outlives the
// worlds inside a test body, which lets a second world open what the first one saved.
class GunShopTest : public ::testing::Test {
protected:
    GunShopTest() { ResetGameStatics(); }
    ~GunShopTest() override { ResetGameStatics(); }

    // The step builds the scene and fills s, so it has to come before the scripted ads are
    // installed on that same s.
    void Load(Testing::TestWorld& w, RewardsScene& s) {
        w.AddScene(1, [&s](Engine::Scene& scene) { BuildRewardsScene(scene, s); });
        w.Step(1);
        InstallScriptedAds(s);
    }
    static void SetGold(int gold) {
        Tavo::Pool::Get<Tavo::PlayerSecret>().gold = gold;
        Wallet::Commit();
    }
    // One index serves three places: the list of models, the shop's meshes and the argument of
    // Press.
    static int Index(std::string_view id) { return WaterGuns::IndexOf(id); }

    Testing::TempDir data;
};

TEST_F(GunShopTest, AFreshInstallHoldsTheFirstGunWithTheScenesOwnRadiusAndFlow) {
    Testing::TestWorld world(data.Path(), false);
    RewardsScene scene;
    Load(world, scene);
    EXPECT_EQ(scene.shop->Locker().owned, (std::vector<std::string>{"splash"}));
    EXPECT_EQ(scene.shop->InHand().id, "splash");
    EXPECT_EQ(WaterGuns::All()[0].price, 0);
    EXPECT_EQ(scene.game.cleaner->cleaningRadius, 1.0f) << "exactly the scene's radius";
    EXPECT_EQ(scene.game.player->flow, 1.0);
    EXPECT_EQ(scene.gunModel->GetComponent<Engine::MeshRenderer>()->SharedMesh(), scene.shop->gunMeshes[0]);
}

TEST_F(GunShopTest, BuyingTakesTheCoinsAndPutsTheGunInHandBothOnDiskTogether) {
    Testing::TestWorld world(data.Path(), false);
    RewardsScene scene;
    Load(world, scene);
    const WaterGunModel& wide = WaterGuns::All()[static_cast<size_t>(Index("wide"))];
    // One coin short is the edge of the price check. A refusal has to leave both the balance and
    // the locker as they were.
    SetGold(wide.price - 1);
    EXPECT_FALSE(scene.shop->Press(Index("wide"))) << "too dear";
    EXPECT_EQ(Wallet::Gold(), wide.price - 1);
    EXPECT_FALSE(WaterGuns::Owns(scene.shop->Locker(), "wide"));

    SetGold(wide.price + 10);
    EXPECT_TRUE(scene.shop->Press(Index("wide")));
    EXPECT_EQ(Wallet::Gold(), 10);
    EXPECT_EQ(scene.shop->InHand().id, "wide");
    EXPECT_EQ(scene.game.cleaner->cleaningRadius, wide.radius);
    EXPECT_EQ(scene.gunModel->GetComponent<Engine::MeshRenderer>()->SharedMesh(),
              scene.shop->gunMeshes[static_cast<size_t>(Index("wide"))]);
    // No step, pause or quit comes between the press and this read, so Press itself must have
    // written the coins and the locker.
    const StoredRecords stored = StoredRecords::Read(world.DataDir());
    EXPECT_EQ(stored.player.gold, 10);
    EXPECT_EQ(stored.locker.owned, (std::vector<std::string>{"splash", "wide"}));
    EXPECT_EQ(stored.locker.chosen, "wide");

    // Choosing an owned gun is free; pressing the gun in hand changes nothing.
    EXPECT_TRUE(scene.shop->Press(Index("splash")));
    EXPECT_FALSE(scene.shop->Press(Index("splash")));
    EXPECT_EQ(Wallet::Gold(), 10);
    // Back to the scene's 1.0: a change of gun must not build on the radius the last gun left.
    EXPECT_EQ(scene.game.cleaner->cleaningRadius, 1.0f);
    EXPECT_EQ(StoredRecords::Read(world.DataDir()).locker.chosen, "splash");
    EXPECT_FALSE(scene.shop->Press(-1));
    EXPECT_FALSE(scene.shop->Press(static_cast<int>(WaterGuns::All().size())));
}

TEST_F(GunShopTest, TheNextRunHoldsTheBoughtGunAndItsFlow) {
    {
        Testing::TestWorld world(data.Path(), false);
        RewardsScene scene;
        Load(world, scene);
        SetGold(500);
        ASSERT_TRUE(scene.shop->Press(Index("jet")));
        // Clears the records held in memory, so the gun and coins the second world finds come from
        // the data directory.
        ResetGameStatics();
    } // gone without a quit, as a killed process
    Testing::TestWorld world(data.Path(), false);
    RewardsScene scene;
    Load(world, scene);
    const WaterGunModel& jet = WaterGuns::All()[static_cast<size_t>(Index("jet"))];
    EXPECT_EQ(scene.shop->InHand().id, "jet");
    EXPECT_EQ(scene.game.player->flow, static_cast<double>(jet.flow));
    EXPECT_EQ(Wallet::Gold(), 500 - jet.price);
}

TEST_F(GunShopTest, ADamagedLockerGivesTheFirstGunAndKeepsTheCoins) {
    // Three depths of damage: text that does not parse, valid JSON that is an array and not an
    // object, and an object whose fields have the wrong types.
    const std::string damaged[] = {"{not json", "[]", R"({"owned":"wide","chosen":7})"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        ResetGameStatics();
        Testing::TestWorld world;
        RewardsScene scene;
        Load(world, scene);
        SetGold(300);
        // The bad text replaces the locker's record alone, after the coins were set; 300 coins in
        // the next run show that the damage does not spread to the wallet.
        Wallet::Store()->SetString(WaterGuns::LOCKER_KEY, text);
        Wallet::Store()->Save();
        ResetGameStatics();
        Testing::TestWorld again(world.DataDir(), false);
        RewardsScene next;
        Load(again, next);
        EXPECT_EQ(next.shop->InHand().id, "splash");
        EXPECT_EQ(Wallet::Gold(), 300);
    }
}

TEST(GunLockerTest, SanitisedKeepsKnownGunsOnceAndAChosenGunThatIsOwned) {
    struct Case {
        GunLocker stored;
        std::vector<std::string> owned;
        std::string chosen;
    };
    // Row by row: an empty locker gains the first gun; the second wide and the unknown laser are
    // dropped and splash goes in front; storm is chosen but not owned, so the choice falls back to
    // splash; a locker that already has splash does not get it twice.
    const Case cases[] = {
        {{}, {"splash"}, "splash"},
        {{{"wide", "wide", "laser", "jet"}, "jet"}, {"splash", "wide", "jet"}, "jet"},
        {{{"wide"}, "storm"}, {"splash", "wide"}, "splash"},
        {{{"splash", "storm"}, "storm"}, {"splash", "storm"}, "storm"},
    };
    for (const Case& c : cases) {
        const GunLocker clean = WaterGuns::Sanitised(c.stored);
        EXPECT_EQ(clean.owned, c.owned);
        EXPECT_EQ(clean.chosen, c.chosen);
        EXPECT_EQ(WaterGuns::Chosen(clean).id, c.chosen);
    }
}

TEST_F(GunShopTest, PlayStandsStillWhileTheShopIsOpen) {
    Testing::TestWorld world(data.Path(), false);
    RewardsScene scene;
    Load(world, scene);
    scene.shop->panel->AddComponent<PausesPlay>();
    // A scale other than 1 tells a true restore from a plain reset to 1 at the end.
    world.Runtime().GetTime().SetTimeScale(0.5f); // the developer panel's slow motion, say
    scene.game.player->FingerDown();
    scene.shop->Open();
    world.Step(1);
    const double before = world.Runtime().GetTime().GameTime();
    world.Step(30);
    EXPECT_EQ(world.Runtime().GetTime().GameTime(), before);
    EXPECT_FALSE(scene.game.player->IsPressing()) << "the spray lets go under the panel";
    // A second panel over the shop (the settings), closed after the shop: play waits for both.
    Engine::SceneObject& settings = scene.shop->panel->Parent()->CreateChild("Settings");
    // This panel is a sibling of the shop's, so closing the shop leaves it active and the clock
    // must stay put.
    settings.AddComponent<PausesPlay>();
    scene.shop->Close();
    world.Step(5);
    EXPECT_EQ(world.Runtime().GetTime().GameTime(), before);
    settings.SetActive(false);
    world.Step(30);
    EXPECT_GT(world.Runtime().GetTime().GameTime(), before);
    EXPECT_EQ(world.Runtime().GetTime().TimeScale(), 0.5f) << "back to the pace before the shop";
}

} // namespace
