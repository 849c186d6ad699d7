// Level flow: the stored level number, wrap-around past the last template, reload, the star grade, and
// the order of the win's steps (interstitial request before the result).
#include "Game/GameManager.h"

#include "Framework/EventController.h"
#include "GameTestWorld.h"
#include "Services/Ads/IAdsService.h"
#include "Services/Analytics/ABTestController.h"
#include "Services/ServicesConfig.h"
#include "Services/ServicesController.h"
#include "Services/Storage/DataController.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace GameTesting;

// Records the services hub's requests to the ad provider into a shared journal; with `shows` set, every ad
// asked for is shown to its end, as a filled one would be.
class RecordingAds : public Tavo::IAdsService {
public:
    // The journal is held by reference and belongs to the test, which can write its own entries
    // between the ads' to compare their order. It has to outlive every call to Show.
    explicit RecordingAds(std::vector<std::string>& journal, bool shows = false)
        : m_Journal(journal), m_Shows(shows) {}
    std::string GetInfo(Tavo::AdsEnum) override { return {}; }
    bool IsAcceptGDPR() override { return true; }
    void Load(Tavo::AdsEnum, Tavo::AdsCallback) override {}
    // The request is noted before the callback runs, so whatever the callback leads to lands later
    // in the journal. A kind no test expects still leaves an entry and makes the comparison fail.
    void Show(Tavo::AdsEnum kind, Tavo::AdsCallback done) override {
        m_Journal.push_back(kind == Tavo::AdsEnum::BANNER_BOTTOM  ? "banner"
                            : kind == Tavo::AdsEnum::INTERSTITIAL ? "interstitial"
                                                                  : "other ad");
        // With m_Shows unset the callback is never called, so the caller hears of no ad being
        // shown.
        if (m_Shows && done)
            done(Tavo::AdsEventArgs::DONE);
    }
    void SetOnClick(Tavo::AdsEnum, Tavo::AdsClickCallback) override {}
    bool IsLoaded(Tavo::AdsEnum) override { return true; }
    void Hide(Tavo::AdsEnum) override {}
    double GetEcpm(Tavo::AdsEnum) override { return 0; }
    float GetBannerHeight() override { return 0; }

private:
    std::vector<std::string>& m_Journal;
    bool m_Shows;
};

// The level and the clean fraction are static and would leak from one test into the next, so they
// are reset on both sides of each test.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() { ResetGameStatics(); }
    ~GameManagerTest() override { ResetGameStatics(); }

    // Anything a test wants the first level to find in the store has to be written before this
    // call, because the level starts in here.
    void Load(SceneOptions options) {
        world.AddScene(1, [this, options](Engine::Scene& s) { BuildGameScene(s, options, scene); });
        world.Step(1);
    }
    // The order decides the level: 1 is Car, 2 is Duck and 3 is Teapot.
    static SceneOptions ThreeTemplates() {
        SceneOptions options;
        for (const char* name : {"Car", "Duck", "Teapot"})
            options.templates.push_back(LevelTemplate(name, PointMesh(SpacedPoints(4))));
        return options;
    }
    Engine::Preferences& Prefs() { return world.Runtime().Prefs(); }

    Testing::TestWorld world;
    GameScene scene;
};

TEST_F(GameManagerTest, FreshInstallStartsLevelOneWithTheFirstTemplate) {
    Load(ThreeTemplates());
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Level(), 1);
    ASSERT_NE(scene.manager->TargetObject(), nullptr);
    EXPECT_EQ(scene.manager->TargetObject()->Name(), "Car");
    EXPECT_EQ(scene.hud.currentLevel->Text(), "LEVEL 1");
    EXPECT_EQ(scene.hud.objectCleanedName->Text(), "Car");
}

TEST_F(GameManagerTest, StoredLevelPicksItsTemplateAndLevelsPastTheLastWrapToOne) {
    struct Case {
        int stored;
        int expectedLevel;
        const char* expectedObject;
    };
    // With three templates, 4 is past the end, and 0 and -7 lie before the start; all of them must
    // fall back to level 1.
    const Case cases[] = {{2, 2, "Duck"}, {3, 3, "Teapot"}, {4, 1, "Car"}, {0, 1, "Car"}, {-7, 1, "Car"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        Prefs().SetInt(GameManager::LEVEL_KEY, c.stored);
        // Only the first case builds the scene. The later ones restart the level on the live
        // manager, which has to read the changed store again.
        scene.manager ? scene.manager->StartLevel() : Load(ThreeTemplates());
        world.Step(1);
        // The corrected number must be written back, not just used: a stored 4 reads as 1
        // afterwards.
        EXPECT_EQ(Prefs().GetInt(GameManager::LEVEL_KEY), c.expectedLevel);
        EXPECT_EQ(scene.manager->TargetObject()->Name(), c.expectedObject);
        EXPECT_EQ(scene.hud.currentLevel->Text(), "LEVEL " + std::to_string(c.expectedLevel));
    }
}

TEST_F(GameManagerTest, NextStageAfterTheLastLevelStoresOneShowsTheFirstTemplateAndLevelOne) {
    Prefs().SetInt(GameManager::LEVEL_KEY, 3);
    Load(ThreeTemplates());
    ASSERT_EQ(scene.manager->TargetObject()->Name(), "Teapot");
    scene.manager->NextStage(); // stores 4, finds 4 > 3, stores 1
    world.Step(1);
    EXPECT_EQ(Prefs().GetInt(GameManager::LEVEL_KEY), 1);
    EXPECT_EQ(scene.manager->TargetObject()->Name(), "Car");
    EXPECT_EQ(scene.hud.currentLevel->Text(), "LEVEL 1");
    EXPECT_EQ(scene.hud.levelCompleted->Text(), "LEVEL 1");
}

TEST_F(GameManagerTest, NextStageWritesTheNewLevelToTheStoreFileAtOnce) {
    Load(ThreeTemplates());
    scene.manager->NextStage();
    // No frame is stepped in between, so the save has to happen inside NextStage itself.
    EXPECT_FALSE(Prefs().HasUnsavedChanges());
    // A second reader of the file sees the level, as a game started after a kill would.
    auto onDisk = Engine::Preferences::Open(world.DataDir());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->GetInt(GameManager::LEVEL_KEY), 2);
}

TEST_F(GameManagerTest, ReloadKeepsTheLevelAndReplacesTheObjectWithAFreshDirtyCopy) {
    Prefs().SetInt(GameManager::LEVEL_KEY, 2);
    Load(ThreeTemplates());
    Engine::SceneObject* first = scene.manager->TargetObject();
    // A raw pointer cannot tell that its object is gone, and a new copy might even get the same
    // address, so the handle is what proves the replacement.
    Engine::Handle<Engine::SceneObject> firstHandle = first->GetHandle();
    scene.cleaner->ColorVertecis(glm::vec3(0)); // cleans vertex 0 of the copy
    // Without a vertex known to be clean, the check for red after the reload would prove nothing.
    ASSERT_EQ(scene.cleaner->Colors()[0], Cleaner::CLEAN_COLOR);

    scene.manager->Reload();
    EXPECT_FALSE(firstHandle.IsLive());
    world.Step(1);
    Engine::SceneObject* second = scene.manager->TargetObject();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name(), "Duck");
    EXPECT_EQ(Prefs().GetInt(GameManager::LEVEL_KEY), 2);
    auto* renderer = second->GetComponent<Engine::MeshRenderer>();
    for (const glm::vec4& c : renderer->SharedMesh()->Colors())
        EXPECT_EQ(c, Cleaner::DIRT_COLOR);
    // Exactly one level object is in the scene.
    int copies = 0;
    // Counting by name catches an old copy that was left among the roots beside the new one.
    for (auto& root : world.Runtime().ActiveScene()->Roots())
        copies += root->Name() == "Duck" ? 1 : 0;
    EXPECT_EQ(copies, 1);
}

// The cases come in pairs around each bound: 16 of 20 gives 0.9 and three stars, 15 gives 0.85 and
// two; 13 gives 0.75 and two, 12 gives 0.7 and one; 10 gives 0.6 and one, 9 gives 0.55 and none.
TEST_F(GameManagerTest, StarGradeIncludesEachBound) {
    // CleanLevel is the clean fraction + 0.1; driven here through real cleaning steps on 20 vertices.
    struct Case {
        int cleanVertices; // of 20
        int stars;
    };
    // 16 of 20 gives 0.9, 13 gives 0.75 and 10 gives 0.6: each bound is included.
    const Case cases[] = {{19, 3}, {16, 3}, {15, 2}, {13, 2}, {12, 1}, {10, 1}, {9, 0}, {0, 0}};
    SceneOptions options;
    options.templates.push_back(LevelTemplate("Points", PointMesh(SpacedPoints(20))));
    options.withHud = false;
    Load(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cleanVertices) + " of 20 clean");
        scene.manager->Reload();
        world.Step(1);
        for (int i = 0; i < c.cleanVertices; ++i)
            scene.cleaner->ColorVertecis(glm::vec3(10.0f * static_cast<float>(i), 0, 0));
        // Reload paints the object red but leaves the static fraction as it was until the next
        // hit. Without this miss the last case would still be graded on the 9 of 20 before it.
        if (c.cleanVertices == 0)
            scene.cleaner->ColorVertecis(glm::vec3(0, 50, 0)); // a miss: recounts to 0
        EXPECT_EQ(GameManager::Stars(), c.stars);
    }
}

TEST_F(GameManagerTest, WinRequestsTheInterstitialBeforeTheResultAndRepeatsOnEveryCall) {
    std::vector<std::string> journal;
    SceneOptions options = ThreeTemplates();
    options.before = [&journal](Engine::Scene& s) {
        auto& hub = s.CreateObject("Services").AddComponent<Tavo::ServicesController>();
        hub.SetConfig(std::make_shared<Tavo::ServicesConfig>());
        hub.SetAds(std::make_unique<RecordingAds>(journal));
        Tavo::Controllers::Add(&hub);
    };
    Engine::ParticleEffect* confetti = nullptr;
    // Wraps the earlier hook instead of replacing it. The old one is copied into the lambda before
    // the assignment; reading options.before at call time would make the hook call itself. The
    // confetti pointer is captured by reference because it is filled only while the scene is
    // built.
    options.before = [before = options.before, &confetti](Engine::Scene& s) {
        before(s);
        confetti = &s.CreateObject("Confetti").AddComponent<Engine::ParticleEffect>();
    };
    // Load is not used here because the confetti has to be linked after BuildGameScene has made
    // the manager.
    world.AddScene(1, [&](Engine::Scene& s) {
        BuildGameScene(s, options, scene);
        scene.manager->winConfetti = confetti->GetHandle<Engine::ParticleEffect>();
    });
    world.Step(1);
    ASSERT_EQ(journal, (std::vector<std::string>{"banner"}));

    int raised = 0;
    // Writes to the same journal as the ads, so one comparison checks the order of both. The grade
    // is 0 because nothing has been cleaned.
    const Engine::Subscription subscription = GameManager::OnGameOver().Subscribe([&](int stars) {
        journal.push_back("game over " + std::to_string(stars));
        ++raised;
    });
    EXPECT_FALSE(confetti->IsPlaying());
    scene.manager->GameOver();
    EXPECT_TRUE(confetti->IsPlaying());
    // Called again with no time passed: the recorder never reports an ad as done here, and each
    // win must still ask for one and raise the event.
    scene.manager->GameOver();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"banner", "interstitial", "game over 0", "interstitial",
                                                 "game over 0"}));

    // Leaves only what the next stage asks for: a new level requests the banner again and no
    // interstitial.
    journal.clear();
    scene.manager->NextStage();
    EXPECT_EQ(journal, (std::vector<std::string>{"banner"}));
    EXPECT_EQ(GameManager::Level(), 2);
}

TEST_F(GameManagerTest, WinInterstitialWaitsTheAbTestDelayOnceSetAndThirtySecondsBefore) {
    struct Case {
        const char* name;
        int variant; // -1: the A/B test controller has not run
        double secondsAfterFirst;
        bool secondShown;
    };
    // The waits sit on both sides of each limit. 45 seconds is the telling one: enough for the
    // thirty-second delay, too short for the sixty of variant 1.
    const Case cases[] = {
        {"no A/B value: thirty seconds, reached", -1, 31, true},
        {"no A/B value: thirty seconds, not reached", -1, 29, false},
        {"variant 0: thirty seconds", 0, 31, true},
        {"variant 1: sixty seconds, not reached", 1, 45, false},
        {"variant 1: sixty seconds, reached", 1, 61, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs fresh statics and its own world, or an earlier case's variant and shown
        // ad would affect its timing.
        ResetGameStatics();
        Testing::TestWorld caseWorld;
        std::vector<std::string> journal;
        SceneOptions options = ThreeTemplates();
        // A bound services hub under the event hub: a shown ad is counted and timed.
        Tavo::ServicesController* hub = nullptr;
        options.before = [&hub](Engine::Scene& s) {
            auto& root = s.CreateObject("EventHub");
            root.AddComponent<Tavo::EventController>();
            hub = &root.CreateChild("Services").AddComponent<Tavo::ServicesController>();
            auto config = std::make_shared<Tavo::ServicesConfig>();
            config->IsTestNoAnalytic = true;
            hub->SetConfig(config);
            root.CreateChild("Data").AddComponent<Tavo::DataController>();
        };
        GameScene caseScene;
        caseWorld.AddScene(1, [&](Engine::Scene& s) { BuildGameScene(s, options, caseScene); });
        caseWorld.Step(1);
        hub->SetAds(std::make_unique<RecordingAds>(journal, true)); // the hub installs its own at wake
        if (c.variant >= 0)
            Tavo::ABTestController::UpdateAbFullAds(c.variant);

        caseScene.manager->GameOver();
        // Jumps the clock in one go; 31 seconds would otherwise take 1,860 frames at sixty a
        // second.
        caseWorld.Clock().Advance(c.secondsAfterFirst);
        caseWorld.Step(1);
        caseScene.manager->GameOver();
        // Banner requests share the journal, so only the interstitials are counted: the first win
        // always shows one, and the second adds one only if the delay has passed.
        const auto shown = std::count(journal.begin(), journal.end(), "interstitial");
        EXPECT_EQ(shown, c.secondShown ? 2 : 1);
    }
}

// An empty template list must leave the target null and log the error, and the level start must
// still return normally.
TEST_F(GameManagerTest, WithoutTemplatesNothingIsPlacedAndAnErrorIsLogged) {
    Load(SceneOptions{});
    EXPECT_EQ(scene.manager->TargetObject(), nullptr);
    EXPECT_GE(world.Logs().Count("GameManager has no objects to clean"), 1);
}

} // namespace
