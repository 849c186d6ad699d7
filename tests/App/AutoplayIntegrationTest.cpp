// The real loading and game scenes on a headless device run, played by the built-in player: one level from
// the first frame to the next-level press, and the level sequence starting again past the last object.
#include "App/AutoPlayer.h"
#include "App/GameApp.h"
#include "App/SceneCatalogue.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Render/Camera.h"
#include "Framework/Controllers.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/Loader.h"
#include "Game/PlayerController.h"
#include "Game/UIManager.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Sdk/MediationSdk.h"
#include "Services/ServicesController.h"
#include "Support/TestWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::filesystem::path ASSETS = SPOTLESS_SOURCE_ASSETS;
// Frames of play and result screens for one level: the sanitized build needs about 1,500.
constexpr int LEVEL_FRAME_LIMIT = 20000;
// Polls of the loader's worker thread while it prepares the level meshes and their colliders.
constexpr long PREPARE_POLL_LIMIT = 400'000'000;

std::string TextOf(const Engine::Handle<Engine::UIText>& text) {
    const Engine::UIText* t = text.Get();
    return t != nullptr ? t->Text() : std::string("<no text>");
}

bool Shown(const Engine::Handle<Engine::SceneObject>& object) {
    const Engine::SceneObject* o = object.Get();
    return o != nullptr && o->ActiveInHierarchy();
}

// The game as `spotless --headless` starts it, on a test world: the systems, the two scenes from the
// shipped data, the SDK stand-ins recording into the world's data folder, the loading scene first.
class GameRun {
public:
    explicit GameRun(bool editor) : m_World(editor) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card on a test machine
        GameManager::ResetForTests();
        Cleaner::ResetForTests();
        PlayerController::ResetForTests();
        m_Data = App::GameApp::LoadGameData(ASSETS);
        const auto sdkConfig = ASSETS / "config" / "sdk.json";
        Sdk::FacebookSdk::Instance().Configure(Sdk::FacebookSettings::Load(sdkConfig), m_World.DataDir());
        Sdk::KochavaSdk::Instance().Configure(Sdk::KochavaSettings::Load(sdkConfig), m_World.DataDir());
        Engine::Runtime& runtime = m_World.Runtime();
        const auto host = Engine::HostSettings::Read(runtime.GetSettings());
        runtime.App().SetPlatform(host.platform);
        runtime.App().SetScreenSize(host.window.width, host.window.height);
        runtime.App().SetDpi(host.dpi);
        App::GameApp::AddSystems(runtime, runtime.GetSettings());
    }
    ~GameRun() { Sdk::FacebookSdk::Instance().Shutdown(); }

    Testing::TestWorld& World() { return m_World; }
    Engine::Runtime& Runtime() { return m_World.Runtime(); }
    const App::LevelCatalogue& Levels() const { return m_Data.levels; }

    // Loads the loading scene and runs until the game scene replaced it.
    void LoadGame() {
        App::SceneCatalogue::Register(Runtime(), m_Data);
        Runtime().LoadSceneNow(App::GameScene::LOADING_BUILD_INDEX);
        ASSERT_TRUE(m_World.Host().RunUntil([&] { return LoaderOperation() != nullptr; }, 10));
        // The preparation runs on real time; waiting for it here keeps the virtual clock near the start.
        long polls = 0;
        while (LoaderOperation()->Progress() < Loader::ACTIVATION_PROGRESS && ++polls < PREPARE_POLL_LIMIT)
            std::this_thread::yield();
        ASSERT_GE(LoaderOperation()->Progress(), Loader::ACTIVATION_PROGRESS)
            << "the level meshes were not prepared";
        ASSERT_TRUE(m_World.Host().RunUntil(
            [&] {
                return GameManager::Instance() != nullptr &&
                       GameManager::Instance()->TargetObject() != nullptr;
            },
            600))
            << "the first level was not set up";
        ASSERT_EQ(Runtime().ActiveScene()->BuildIndex(), App::GameScene::GAME_BUILD_INDEX);
        m_UI = Runtime().FindComponent<UIManager>();
        ASSERT_NE(m_UI, nullptr);
    }

    UIManager& UI() { return *m_UI; }

private:
    const Engine::AsyncSceneLoad* LoaderOperation() {
        const Loader* loader = Runtime().FindComponent<Loader>();
        return loader != nullptr ? loader->Operation().get() : nullptr;
    }

    Testing::TestWorld m_World;
    App::GameSceneOptions m_Data;
    UIManager* m_UI = nullptr;
};

std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        text += buffer;
    return text;
}

TEST(AutoplayIntegrationTest, OneLevelPlaysToTheNextLevelPressWithHudTextsAndAnInterstitial) {
    GameRun run(false); // device mode: the ads controller talks to the mediation stand-in
    // Every ad request filled, so the test sees the request reach the provider, not the fill draw.
    std::string error;
    auto ads = Sdk::MediationSettings::FromConfigFile(ASSETS / Sdk::MediationSdk::CONFIG_FILE, &error);
    ASSERT_TRUE(ads) << error;
    ads->fillRate = 1.0;
    Sdk::MediationSdk::Attach(run.Runtime(), *ads);
    ASSERT_NO_FATAL_FAILURE(run.LoadGame());
    Engine::Runtime& runtime = run.Runtime();
    UIManager& ui = run.UI();
    const std::string firstName = run.Levels().levels.at(0).name;
    ASSERT_EQ(GameManager::Instance()->TargetObject()->Name(), firstName);

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    App::AutoPlayer player(2, out); // two, so that it presses next level after the first
    std::vector<std::string> levelTexts, percents;
    bool resultSeen = false;
    std::string resultLevel, resultName;
    int frame = 0;
    for (; frame < LEVEL_FRAME_LIMIT; ++frame) {
        player.BeforeFrame(runtime);
        run.World().Step();
        if (GameManager::Level() != 1)
            break; // the next-level press: the HUD shows the next level from here on
        if (Shown(ui.gameplayPanel) && !Shown(ui.gameOverPanel)) {
            if (levelTexts.empty() || levelTexts.back() != TextOf(ui.currentLevel))
                levelTexts.push_back(TextOf(ui.currentLevel));
            if (percents.empty() || percents.back() != TextOf(ui.perfectScoreText))
                percents.push_back(TextOf(ui.perfectScoreText));
        } else if (Shown(ui.gameOverPanel)) {
            resultSeen = true;
            resultLevel = TextOf(ui.levelCompleted);
            resultName = TextOf(ui.objectCleanedName);
        }
    }
    ASSERT_LT(frame, LEVEL_FRAME_LIMIT) << "the player did not clear the first level; last percentage "
                                        << (percents.empty() ? "none" : percents.back());
    RecordProperty("frames", frame);

    // The next-level press stored the next level and set it up.
    EXPECT_EQ(runtime.Prefs().GetInt(GameManager::LEVEL_KEY, 0), 2);
    ASSERT_TRUE(Shown(ui.gameplayPanel));
    EXPECT_FALSE(Shown(ui.gameOverPanel));
    EXPECT_EQ(GameManager::Instance()->TargetObject()->Name(), run.Levels().levels.at(1).name);
    EXPECT_EQ(TextOf(ui.currentLevel), "LEVEL 2");

    // During play: the level text stayed, the percentage rose from its start to the win.
    EXPECT_EQ(levelTexts, std::vector<std::string>{"LEVEL 1"});
    ASSERT_GE(percents.size(), 10u) << "the percentage hardly changed";
    int previous = -1;
    for (const std::string& p : percents) {
        ASSERT_TRUE(p.size() >= 2 && p.back() == '%') << p;
        const int value = std::stoi(p.substr(0, p.size() - 1));
        EXPECT_GE(value, previous) << p;
        previous = value;
    }
    EXPECT_EQ(percents.front(), "10%");
    EXPECT_GE(previous, 90);
    EXPECT_LE(previous, 100);
    // The result screen named the level and the object.
    EXPECT_TRUE(resultSeen);
    EXPECT_EQ(resultLevel, "LEVEL 1");
    EXPECT_EQ(resultName, firstName);

    // The win's interstitial request reached the mediation stand-in, which showed it.
    auto* hub = Tavo::Controllers::Get<Tavo::ServicesController>();
    ASSERT_NE(hub, nullptr);
    EXPECT_GT(hub->LastFullAdsTime(), 0.0f);
    std::ifstream records(run.World().DataDir() / Sdk::MediationSdk::RECORD_FILE);
    int impressions = 0;
    for (std::string line; std::getline(records, line);)
        if (line.find("\"event\":\"impression\"") != std::string::npos &&
            line.find("\"format\":\"interstitial\"") != std::string::npos)
            ++impressions;
    EXPECT_EQ(impressions, 1);

    // The player's line for the level: number, object, a time, the three stars a 90% clean earns, the ad.
    const std::string lines = ReadAll(out);
    std::fclose(out);
    EXPECT_EQ(player.Played(), 1);
    EXPECT_EQ(lines.rfind("level 1: " + firstName + ", ", 0), 0u) << lines;
    EXPECT_NE(lines.find(" s, 3 stars, perfect "), std::string::npos) << lines;
    EXPECT_NE(lines.find(", interstitial shown\n"), std::string::npos) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
}

TEST(AutoplayIntegrationTest, AStoredLevelPastTheLastObjectStartsAgainAtTheFirst) {
    GameRun run(true);
    const int count = static_cast<int>(run.Levels().levels.size());
    ASSERT_GE(count, 2);
    run.Runtime().Prefs().SetInt(GameManager::LEVEL_KEY, count + 1);
    ASSERT_NO_FATAL_FAILURE(run.LoadGame());
    run.World().Step();

    EXPECT_EQ(run.Runtime().Prefs().GetInt(GameManager::LEVEL_KEY, 0), 1);
    EXPECT_EQ(GameManager::Instance()->TargetObject()->Name(), run.Levels().levels.at(0).name);
    EXPECT_EQ(TextOf(run.UI().currentLevel), "LEVEL 1");
}

// One level of the shipped list per test, so the cycle's levels run side by side.
class LevelPacingIntegrationTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelPacingIntegrationTest, TheBuiltInPlayerTakesTwentyToFortySecondsWaitsLittleAndKeepsItInView) {
    constexpr double SHORTEST = 20, LONGEST = 40, LONGEST_WAIT = 2;
    constexpr int FRAME_LIMIT = 60 * 60; // a minute of game time
    GameRun run(true);                   // editor mode: no ads to close
    const int level = GetParam() + 1;
    if (level > static_cast<int>(run.Levels().levels.size()))
        GTEST_SKIP() << "the level list is shorter";
    run.Runtime().Prefs().SetInt(GameManager::LEVEL_KEY, level);
    ASSERT_NO_FATAL_FAILURE(run.LoadGame());
    Engine::Runtime& runtime = run.Runtime();
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    App::AutoPlayer player(1, out);
    int outside = 0;
    for (int frame = 0; frame < FRAME_LIMIT && !player.Finished(); ++frame) {
        player.BeforeFrame(runtime);
        run.World().Step();
        // Twice a second, a sample of the object's vertices must lie on the screen.
        const Cleaner* cleaner = runtime.FindComponent<Cleaner>();
        const Engine::SceneObject* object = GameManager::Instance()->TargetObject();
        if (frame % 30 != 0 || cleaner == nullptr || object == nullptr || cleaner->Vertices().empty())
            continue;
        const Engine::Camera* camera = Engine::Camera::Main();
        const auto& vertices = cleaner->Vertices();
        for (size_t i = 0; i < vertices.size(); i += 97) {
            const glm::vec3 v =
                camera->WorldToViewportPoint(object->GetTransform().TransformPoint(vertices[i]));
            outside += v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 ? 1 : 0;
        }
    }
    std::fclose(out);
    ASSERT_EQ(player.Played(), 1) << "the level was not cleared in a minute";
    const App::LevelReport& report = player.Reports().front();
    RecordProperty("report", report.Line());
    EXPECT_EQ(report.objectName, run.Levels().levels.at(static_cast<size_t>(level - 1)).name);
    EXPECT_GE(report.gameSeconds, SHORTEST);
    EXPECT_LE(report.gameSeconds, LONGEST);
    EXPECT_LE(report.longestWaitSeconds, LONGEST_WAIT);
    EXPECT_EQ(outside, 0) << "vertices left the screen";
}

// Slots for ten levels: a shorter list skips the rest.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelPacingIntegrationTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

TEST(AutoplayIntegrationTest, TheShippedCycleHasAtLeastEightLevels) {
    EXPECT_GE(App::GameApp::LoadGameData(ASSETS).levels.levels.size(), 8u);
}

} // namespace
