// The first level's hand: shown on a fresh install's first level until the first tenth is clean, then
// stored as learnt and never shown again; a kill before that shows it again; a store past level 1 never
// shows it.
#include "Game/FirstLevelHand.h"

#include "GameTestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace GameTesting;

// One run of an install on `data`: ten spaced points a level (a hit on one cleans a tenth), the hand.
struct HandRun {
    explicit HandRun(const std::filesystem::path& data, int storedLevel = 0) : world(data, false) {
        ResetGameStatics();
        if (storedLevel > 0)
            world.Runtime().Prefs().SetInt(GameManager::LEVEL_KEY, storedLevel);
        SceneOptions options;
        for (const char* name : {"Duck", "Car", "Teapot"})
            options.templates.push_back(LevelTemplate(name, PointMesh(SpacedPoints(10))));
        world.AddScene(1, [this, options](Engine::Scene& s) {
            BuildGameScene(s, options, scene);
            Engine::SceneObject& canvas = *scene.hud.gameplayPanel->Parent();
            handObject = &canvas.CreateChild("Hand");
            handObject->AddComponent<Engine::UIRect>();
            handObject->SetActive(false);
            hand = &canvas.AddComponent<FirstLevelHand>();
            hand->hand = handObject->GetHandle();
        });
        world.Step(2);
    }
    ~HandRun() { ResetGameStatics(); }
    bool Stored() { return world.Runtime().Prefs().GetInt(FirstLevelHand::SHOWN_KEY, 0) == 1; }

    Testing::TestWorld world;
    GameScene scene;
    Engine::SceneObject* handObject = nullptr;
    FirstLevelHand* hand = nullptr;
};

TEST(FirstLevelHandTest, AFreshInstallShowsItUntilATenthIsCleanAndNeverAgain) {
    Testing::TempDir data;
    {
        HandRun run(data.Path());
        EXPECT_TRUE(run.hand->Showing());
        EXPECT_TRUE(run.handObject->ActiveSelf());
        // It moves: half a cycle later the hand is elsewhere and pressed smaller.
        const glm::vec2 before = run.handObject->GetComponent<Engine::UIRect>()->AnchoredPosition();
        run.world.Step(static_cast<int>(FirstLevelHand::CYCLE_SECONDS * 60 / 2));
        EXPECT_NE(run.handObject->GetComponent<Engine::UIRect>()->AnchoredPosition(), before);
        EXPECT_LT(run.handObject->GetTransform().LocalScale().x, 1.0f);

        run.scene.cleaner->ColorVertecis(glm::vec3(0)); // one vertex of ten: a tenth clean
        run.world.Step(1);
        EXPECT_FALSE(run.hand->Showing());
        EXPECT_FALSE(run.handObject->ActiveSelf());
        EXPECT_TRUE(run.Stored());
        run.scene.manager->StartLevel(); // level 1 again, in the same run
        run.world.Step(1);
        EXPECT_FALSE(run.hand->Showing());
    }
    HandRun next(data.Path());
    EXPECT_FALSE(next.hand->Showing()) << "learnt on the first run";
}

TEST(FirstLevelHandTest, AKillBeforeTheTenthShowsItAgainAndAStorePastLevelOneNever) {
    Testing::TempDir data;
    {
        HandRun run(data.Path());
        ASSERT_TRUE(run.hand->Showing());
        run.world.Step(60);
    } // killed: nothing learnt
    {
        HandRun again(data.Path());
        EXPECT_TRUE(again.hand->Showing());
    }
    Testing::TempDir veteran;
    HandRun run(veteran.Path(), 3);
    EXPECT_FALSE(run.hand->Showing());
    EXPECT_TRUE(run.Stored());
    run.scene.manager->NextStage(); // past the last: level 1
    run.world.Step(1);
    EXPECT_EQ(GameManager::Level(), 1);
    EXPECT_FALSE(run.hand->Showing());
}

} // namespace
