// The HUD: progress numbers, the next-level button, the perfect score on the result panel, the stars
// shown one by one in game time, the settings panel and the scrolling bar.
#include "Game/UIManager.h"

#include "GameTestWorld.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace GameTesting;

class UIManagerTest : public ::testing::Test {
protected:
    UIManagerTest() { ResetGameStatics(); }
    ~UIManagerTest() override { ResetGameStatics(); }

    void Load() {
        SceneOptions options;
        options.templates.push_back(LevelTemplate("Teapot", PointMesh(SpacedPoints(100))));
        world.AddScene(1, [this, options](Engine::Scene& s) { BuildGameScene(s, options, scene); });
        world.Step(1);
    }
    // Cleans the first `count` of the 100 spaced vertices, one step each.
    void CleanVertices(int count) {
        for (int i = 0; i < count; ++i)
            scene.cleaner->ColorVertecis(glm::vec3(10.0f * static_cast<float>(i), 0, 0));
    }
    Hud& H() { return scene.hud; }

    Testing::TestWorld world;
    GameScene scene;
};

TEST_F(UIManagerTest, CleanFractionSetsPercentageBarTargetAndNextLevelButton) {
    struct Case {
        float value;
        const char* percent;
        float xPos;
        bool nextLevel;
    };
    const Case cases[] = {
        {0.5f, "60%", -244.8f, true}, // t = 0.6: the button's bound is included
        {0.87f, "97%", -18.36f, true}, {0.9f, "100%", 0.0f, true},    {1.0f, "100%", 0.0f, true}, // clamped
        {0.4f, "50%", -306.0f, false}, {0.0f, "10%", -550.8f, false},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        scene.manager->Reload(); // hides the button again
        scene.cleaner->OnClean().Raise(c.value);
        EXPECT_EQ(H().perfectScoreText->Text(), c.percent);
        EXPECT_NEAR(H().manager->XPos(), c.xPos, 1e-3f);
        EXPECT_EQ(H().nextLevelButton->ActiveSelf(), c.nextLevel);
    }
}

TEST_F(UIManagerTest, ProgressBarEasesAFifthOfTheWayPerFrameAndItsTextureScrolls) {
    Load();
    auto* rect = H().progressImage->Object().GetComponent<Engine::UIRect>();
    rect->SetAnchoredPosition(glm::vec2(-612, 7));
    scene.cleaner->OnClean().Raise(0.5f);
    world.Step(1);
    EXPECT_NEAR(rect->AnchoredPosition().x, -612 + (-244.8f + 612) * 0.2f, 1e-3f);
    EXPECT_EQ(rect->AnchoredPosition().y, 7);
    const Engine::Rect uv = H().progressImage->UvRect();
    world.Step(1);
    const Engine::Rect next = H().progressImage->UvRect();
    EXPECT_NEAR(next.x - uv.x, 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(next.y, 0);
    EXPECT_FLOAT_EQ(next.width, 7.87f);
    EXPECT_EQ(next.height, 1);
}

TEST_F(UIManagerTest, StreakEndingAtAFractionGivesThePerfectScoreOnTheResultFromNineTenthsOn) {
    struct Case {
        int cleanAtStrokeEnd; // of 100 vertices
        bool shown;
        const char* text;
    };
    const Case cases[] = {{85, true, "95%"}, {80, true, "90%"}, {79, false, ""}};
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleanAtStrokeEnd);
        scene.manager->Reload();
        H().perfectScoreResult->SetText("");
        CleanVertices(c.cleanAtStrokeEnd);
        scene.player->SetPerfect(true);  // the first stroke on target
        scene.player->SetPerfect(false); // ends here
        EXPECT_FLOAT_EQ(H().manager->PerfectClean(), c.cleanAtStrokeEnd / 100.0f + 0.1f);
        EXPECT_FALSE(H().perfectScoreAnim->GetBool("Show"));
        scene.manager->GameOver();
        EXPECT_EQ(H().perfectScore->ActiveSelf(), c.shown);
        EXPECT_EQ(H().perfectScoreResult->Text(), c.text);
    }
}

TEST_F(UIManagerTest, StreakLastingUntilTheWinDoesNotCountAndLevelStartClearsTheRecord) {
    Load();
    CleanVertices(95);
    scene.player->SetPerfect(false); // recorded: 1.05
    ASSERT_GE(H().manager->PerfectClean(), 1.0f);
    // The next level: the water gun's start handler records the old level's value, then the HUD's clears it.
    scene.manager->Reload();
    EXPECT_EQ(H().manager->PerfectClean(), 0.0f);
    scene.player->SetPerfect(true);
    EXPECT_TRUE(H().perfectScoreAnim->GetBool("Show"));
    CleanVertices(90); // the win comes within the stroke
    EXPECT_TRUE(H().gameOverPanel->ActiveSelf());
    EXPECT_FALSE(H().perfectScore->ActiveSelf());
}

TEST_F(UIManagerTest, ResultPanelReplacesPlayClosesSettingsAndNamesTheObject) {
    Load();
    H().manager->Settings();
    ASSERT_TRUE(H().settingsPanel->ActiveSelf());
    CleanVertices(90);
    EXPECT_FALSE(H().settingsPanel->ActiveSelf());
    EXPECT_FALSE(H().gameplayPanel->ActiveSelf());
    EXPECT_TRUE(H().gameOverPanel->ActiveSelf());
    EXPECT_EQ(H().objectCleanedName->Text(), "Teapot");
    EXPECT_EQ(H().levelCompleted->Text(), "LEVEL 1");
    scene.manager->NextStage();
    EXPECT_TRUE(H().gameplayPanel->ActiveSelf());
    EXPECT_FALSE(H().gameOverPanel->ActiveSelf());
    EXPECT_EQ(H().currentLevel->Text(), "LEVEL 1"); // one template: level 2 wraps to 1
}

TEST_F(UIManagerTest, ResultStarsAppearOneEveryHalfSecondOfGameTime) {
    struct Case {
        float timeScale;
        double realSeconds[3]; // when stars 1, 2, 3 have appeared
    };
    const Case cases[] = {{1.0f, {0.5, 1.0, 1.5}}, {0.5f, {1.0, 2.0, 3.0}}};
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        scene.manager->Reload();
        world.Runtime().GetTime().SetTimeScale(c.timeScale);
        CleanVertices(90); // the win: 3 stars
        ASSERT_EQ(Hud::Shown(*H().stars), 0);
        const double start = world.Runtime().GetTime().RealtimeSinceStartup();
        for (int n = 0; n < 3; ++n) {
            const double due = start + c.realSeconds[n];
            // Just before the star is due, n stars show; just after, n + 1.
            world.Host().RunUntil(
                [&] { return world.Runtime().GetTime().RealtimeSinceStartup() >= due - 0.05; }, 1000);
            EXPECT_EQ(Hud::Shown(*H().stars), n);
            world.Host().RunUntil(
                [&] { return world.Runtime().GetTime().RealtimeSinceStartup() >= due + 0.05; }, 1000);
            EXPECT_EQ(Hud::Shown(*H().stars), n + 1);
        }
        world.Runtime().GetTime().SetTimeScale(1);
    }
}

TEST_F(UIManagerTest, ANewLevelStartsAtItsOwnPercentageWithoutTheLastLevelsQueuedStars) {
    Load();
    CleanVertices(87); // grade 3: stars queued, none shown yet
    ASSERT_EQ(H().perfectScoreText->Text(), "97%");
    ASSERT_EQ(Hud::Shown(*H().progressStars), 0);
    scene.manager->NextStage(); // the in-play next-level button
    EXPECT_EQ(H().perfectScoreText->Text(), "10%");
    world.Host().RunFor(2);
    EXPECT_EQ(Hud::Shown(*H().progressStars), 0);
    EXPECT_EQ(H().perfectScoreText->Text(), "10%");
}

TEST_F(UIManagerTest, ProgressStarsFollowTheGradeOneAtATimeThoughEveryStepStartsATask) {
    Load();
    // 0.87 cleaned: grade 3 at every step, one new task per frame.
    CleanVertices(87);
    const double start = world.Runtime().GetTime().RealtimeSinceStartup();
    std::vector<int> shownAt; // stars showing at 0.45, 0.55, 1.05, 1.55 s
    const double marks[] = {0.45, 0.55, 1.05, 1.55};
    size_t next = 0;
    while (next < std::size(marks)) {
        scene.cleaner->ColorVertecis(glm::vec3(0, 500, 0)); // a step that recounts 0.87
        world.Step(1);
        if (world.Runtime().GetTime().RealtimeSinceStartup() - start >= marks[next]) {
            shownAt.push_back(Hud::Shown(*H().progressStars));
            ++next;
        }
    }
    EXPECT_EQ(shownAt, (std::vector<int>{0, 1, 2, 3}));
}

} // namespace
