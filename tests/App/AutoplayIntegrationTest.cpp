// The real loading and game scenes on a headless device run, played by the built-in player: one level from
// the first frame to the next-level press (the result's stars waiting for the interstitial over them), the
// level sequence starting again past the last object, and a layout for every phone that keeps the banner
// strip free and leaves the object and gun in view.
#include "App/AutoPlayer.h"
#include "App/GameApp.h"
#include "App/PlayField.h"
#include "App/Scenes/SceneCatalogue.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/PointBlockTree.h"
#include "Engine/UI/PlayArea.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIEventSystem.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Framework/Controllers.h"
#include "Game/CameraFit.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/PlayerController.h"
#include "Game/ScreenLayout.h"
#include "Game/Stars.h"
#include "Game/UIManager.h"
#include "Levels/ModelImporter.h"
#include "Modules/ModuleController.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Sdk/MediationSdk.h"
#include "Services/ServicesController.h"
#include "Support/ModelFixtures.h"
#include "Support/TestWorld.h"

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::filesystem::path ASSETS = SPOTLESS_SOURCE_ASSETS;
// Frames of play and result screens for one level: the sanitized build needs about 1,500.
constexpr int LEVEL_FRAME_LIMIT = 20000;

std::string TextOf(const Engine::Handle<Engine::UIText>& text) {
    const Engine::UIText* t = text.Get();
    return t != nullptr ? t->Text() : std::string("<no text>");
}

bool Shown(const Engine::Handle<Engine::SceneObject>& object) {
    const Engine::SceneObject* o = object.Get();
    return o != nullptr && o->ActiveInHierarchy();
}

int HudStars(const Stars& row) {
    return static_cast<int>(std::count_if(row.stars.begin(), row.stars.end(), Shown));
}

// The game as `spotless --headless` starts it, on a test world: the systems, the two scenes from the
// shipped data, the SDK stand-ins recording into the world's data folder, the loading scene first, and
// the loader's worker in lockstep with the frames.
class GameRun {
public:
    // The shipped levels, or those of `levels` when given.
    explicit GameRun(bool editor, const std::filesystem::path& levels = {})
        : m_World(editor, Testing::Workers::Lockstep) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card on a test machine
        GameManager::ResetForTests();
        Cleaner::ResetForTests();
        PlayerController::ResetForTests();
        m_Data = App::GameApp::LoadGameData(ASSETS);
        if (!levels.empty())
            m_Data.levels = App::LevelCatalogue::Load(levels);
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

    // Loads the loading scene and runs until the game scene replaced it. `slowWorker` holds the loader's
    // worker back for that long before and after it prepares the levels (a machine under load; the first
    // level is the one prepared).
    void LoadGame(std::chrono::milliseconds slowWorker = {}) {
        App::SceneCatalogue::Register(Runtime(), m_Data);
        if (slowWorker.count() > 0) {
            Engine::SceneDefinition game = App::GameScene::Game(m_Data);
            game.prepare = [prepare = game.prepare, slowWorker](Engine::SceneLoadProgress& progress) {
                std::this_thread::sleep_for(slowWorker);
                std::any levels = prepare(progress);
                std::this_thread::sleep_for(slowWorker);
                return levels;
            };
            Runtime().RegisterScene(App::GameScene::GAME_BUILD_INDEX, std::move(game));
        }
        Runtime().LoadSceneNow(App::GameScene::LOADING_BUILD_INDEX);
        // Each frame waits for the preparation's next step: the game is up at the same frame on any machine.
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
    App::AutoPlayer player(2, App::LevelLineForm::Plain,
                           out); // two, so that it presses next level after the first
    std::vector<std::string> levelTexts, percents;
    bool resultSeen = false;
    std::string resultLevel, resultName;
    auto sdk = Sdk::MediationSdk::Attach(runtime);
    // The result's stars while the interstitial covered the screen, and the frame the ad went.
    int starsUnderAd = 0, adFrames = 0, closedAtFrame = -1;
    std::vector<int> starsShownAt; // frames after the ad closed at which the stars appeared
    int frame = 0;
    for (; frame < LEVEL_FRAME_LIMIT; ++frame) {
        player.BeforeFrame(runtime);
        run.World().Step();
        if (Shown(ui.gameOverPanel)) {
            const int stars = HudStars(*ui.stars.Get());
            if (sdk->ShownAd()) {
                ++adFrames;
                starsUnderAd = std::max(starsUnderAd, stars);
            } else if (adFrames > 0 && closedAtFrame < 0) {
                closedAtFrame = frame;
            }
            if (closedAtFrame >= 0 && static_cast<int>(starsShownAt.size()) < stars)
                starsShownAt.push_back(frame - closedAtFrame);
        }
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
    // The water gun's level-start handler records the last level's clean fraction as a streak end; the
    // HUD's, which runs after it, clears that again, so a level won inside its first stroke shows no
    // perfect score.
    EXPECT_EQ(ui.PerfectClean(), 0.0f);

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
    // The ad covered the result screen's star reveal: it waited, then played in full after the close.
    EXPECT_GT(adFrames, 60);
    EXPECT_EQ(starsUnderAd, 0);
    ASSERT_EQ(starsShownAt.size(), 3u);
    EXPECT_NEAR(starsShownAt[0], 30, 2); // half a second of 60 frames each
    EXPECT_NEAR(starsShownAt[2] - starsShownAt[0], 60, 2);

    // The player's line for the level: number, object, a time, the three stars a 90% clean earns, the ad.
    const std::string lines = ReadAll(out);
    std::fclose(out);
    EXPECT_EQ(player.Played(), 1);
    EXPECT_EQ(lines.rfind("level 1 " + firstName + ": cleaned in ", 0), 0u) << lines;
    EXPECT_NE(lines.find(" s, 3 stars, "), std::string::npos) << lines;
    EXPECT_NE(lines.find(", interstitial shown, "), std::string::npos) << lines;
    EXPECT_NE(lines.find(" coins, "), std::string::npos)
        << "the coins, not tripled: the offer is left alone" << lines;
    EXPECT_NE(lines.find(" in the wallet\n"), std::string::npos) << lines;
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

TEST(AutoplayIntegrationTest, TheStoredDebugLogSwitchHoldsOnADeviceAgainstTheEventHubsDefault) {
    struct Case {
        int stored;
        Engine::LogType filter;
    };
    const Case cases[] = {{1, Engine::LogType::Log}, {0, Engine::LogType::Warning}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        GameRun run(false);
        run.Runtime().Prefs().SetInt(TavoModules::ModuleController::LOG_ENABLED_KEY, c.stored);
        ASSERT_NO_FATAL_FAILURE(run.LoadGame());
        EXPECT_EQ(Engine::Logger::Instance().Filter(), c.filter);
        // The game scene's own start-up lines are there exactly when everything is logged.
        EXPECT_EQ(run.World().Logs().Contains("Application.version "), c.filter == Engine::LogType::Log);
    }
}

// The stored level is prepared first and opens; the levels after it, built behind it, follow in turn,
// each with its cleaning index.
TEST(AutoplayIntegrationTest, AStoredMiddleLevelOpensAndTheLevelsBuiltBehindItFollow) {
    GameRun run(true);
    const auto& levels = run.Levels().levels;
    ASSERT_GE(levels.size(), 4u);
    run.Runtime().Prefs().SetInt(GameManager::LEVEL_KEY, 3);
    ASSERT_NO_FATAL_FAILURE(run.LoadGame());
    for (size_t level = 2; level < levels.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        if (level > 2) {
            GameManager::Instance()->NextStage();
            run.World().Step();
        }
        Engine::SceneObject* target = GameManager::Instance()->TargetObject();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Name(), levels[level].name);
        const Cleaner* cleaner = run.Runtime().FindComponent<Cleaner>();
        ASSERT_NE(cleaner, nullptr);
        ASSERT_NE(cleaner->GetMesh(), nullptr);
        EXPECT_GT(cleaner->GetMesh()->VertexCount(), 0u);
        ASSERT_NE(cleaner->GetMesh()->PointTree(), nullptr);
        EXPECT_EQ(cleaner->GetMesh()->PointTree()->PointCount(), cleaner->GetMesh()->VertexCount());
    }
}

// ---- Layout: the HUD and the result screen leave the object and the gun in view ----

// A screen rectangle in pixels, origin at the bottom left.
struct ScreenBox {
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};
    void Add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool Overlaps(const Engine::Rect& r) const {
        return r.x < hi.x && lo.x < r.x + r.width && r.y < hi.y && lo.y < r.y + r.height;
    }
};

// Where a mesh's vertices land on the screen (every `stride`-th vertex is enough for bounds).
void AddMeshToBox(const Engine::Camera& camera, const Engine::MeshRenderer& renderer, ScreenBox& box,
                  size_t stride = 3) {
    const glm::mat4 model = renderer.GetTransform().LocalToWorldMatrix();
    const auto& positions = renderer.SharedMesh()->Positions();
    for (size_t i = 0; i < positions.size(); i += stride)
        box.Add(glm::vec2(camera.WorldToScreenPoint(glm::vec3(model * glm::vec4(positions[i], 1)))));
}

std::string Describe(const ScreenBox& box) {
    return fmt::format("({}, {}) .. ({}, {})", box.lo.x, box.lo.y, box.hi.x, box.hi.y);
}

struct PhoneScreen {
    int width;
    int height;
};

// Phones from 9:21 to 3:4, the smallest one, and landscape.
const std::vector<PhoneScreen> PHONE_SCREENS = {{540, 960}, {1080, 2400}, {320, 568}, {360, 800},
                                                {390, 844}, {412, 915},   {360, 840}, {768, 1024},
                                                {844, 390}, {1024, 768}};

// The first of `root`'s descendants named `name`.
Engine::SceneObject* Find(const Engine::SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (child->Name() == name)
            return child.get();
        if (Engine::SceneObject* found = Find(*child, name))
            return found;
    }
    return nullptr;
}

void ForEachDescendant(Engine::SceneObject& root, const std::function<void(Engine::SceneObject&)>& visit) {
    for (const auto& child : root.Children()) {
        visit(*child);
        ForEachDescendant(*child, visit);
    }
}

bool Inside(const Engine::Rect& inner, const Engine::Rect& outer) {
    constexpr float SLACK = 0.01f;
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK &&
           inner.x + inner.width <= outer.x + outer.width + SLACK &&
           inner.y + inner.height <= outer.y + outer.height + SLACK;
}

bool Meets(const Engine::Rect& a, const Engine::Rect& b) {
    constexpr float SLACK = 0.01f; // rounding of the layout's unit conversions
    return a.x < b.x + b.width - SLACK && b.x < a.x + a.width - SLACK && a.y < b.y + b.height - SLACK &&
           b.y < a.y + a.height - SLACK;
}

// Every screen, for one shipped level per test: no button, text or play area enters the banner strip and a
// tap in the strip reaches no control; every button is a thumb's size; texts stay inside their cards; the HUD
// and the result screen stay clear of the object at every turn and of the gun, and the gun clear of the
// strip.
class LayoutTest : public ::testing::TestWithParam<int> {};

TEST_P(LayoutTest, EveryPhoneKeepsTheBannerStripFreeAndTheObjectAndGunClearOfTheHud) {
    GameRun run(true);
    const int level = GetParam() + 1;
    if (level > static_cast<int>(run.Levels().levels.size()))
        GTEST_SKIP() << "the level list is shorter";
    ASSERT_NO_FATAL_FAILURE(run.LoadGame());
    Engine::Runtime& runtime = run.Runtime();
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    UIManager& ui = run.UI();
    Engine::SceneObject& canvas = ui.Object();
    // Everything either face of the screen shows, whether or not it is up now.
    const std::vector<std::pair<std::string, Engine::SceneObject*>> elements = {
        {"level", Find(*ui.gameplayPanel.Get(), "Level")},
        {"progress stars", Find(*ui.gameplayPanel.Get(), "ProgressStars")},
        {"progress bar", Find(*ui.gameplayPanel.Get(), "ProgressFrame")},
        {"percentage", Find(*ui.gameplayPanel.Get(), "Percent")},
        {"perfect badge", Find(*ui.gameplayPanel.Get(), "Perfect")},
        {"next level in play", Find(*ui.gameplayPanel.Get(), "NextLevelButton")},
        {"sound switch", Find(canvas, "SoundButton")},
        {"result header", Find(*ui.gameOverPanel.Get(), "Header")},
        {"perfect score", Find(*ui.gameOverPanel.Get(), "PerfectScore")},
        {"next level on the result", Find(*ui.gameOverPanel.Get(), "NextLevelButton")},
        {"wallet and gun shop", Find(canvas, "GunsButton")},
        {"settings button", Find(*ui.gameplayPanel.Get(), "SettingsButton")},
        {"the result's coins", Find(*ui.gameOverPanel.Get(), "Coins")},
        {"triple coins offer", Find(*ui.gameOverPanel.Get(), "TripleCoinsButton")},
    };
    for (const auto& [name, element] : elements)
        ASSERT_NE(element, nullptr) << name;
    Engine::SceneObject* header = elements[7].second;
    Engine::SceneObject* gunModel = nullptr;
    for (Engine::MeshRenderer* renderer : runtime.FindComponents<Engine::MeshRenderer>())
        if (renderer->Object().Name() == "Model")
            gunModel = &renderer->Object();
    ASSERT_NE(gunModel, nullptr);

    GameManager::SetLevel(level);
    GameManager::Instance()->Reload();
    run.World().Step();
    // Both faces up at once, so every element has its place (the test reads rectangles only).
    ui.gameOverPanel.Get()->SetActive(true);
    ui.nextLevelButton.Get()->SetActive(true);
    Engine::SceneObject* target = GameManager::Instance()->TargetObject();
    ASSERT_NE(target, nullptr);
    const auto* mesh = target->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    for (const PhoneScreen& phone : PHONE_SCREENS) {
        runtime.App().SetScreenSize(phone.width, phone.height);
        run.World().Step(); // the layout and the camera's fit follow the screen
        SCOPED_TRACE(target->Name() + " at " + std::to_string(phone.width) + "x" +
                     std::to_string(phone.height));
        const Engine::Rect strip = ScreenLayout::BannerStrip(runtime.App());
        const float minButton = ScreenLayout::MIN_BUTTON_POINTS * ScreenLayout::PixelsPerPoint(runtime.App());

        // The turntable shows every side: the bounds of a whole turn.
        ScreenBox object;
        for (int degrees = 0; degrees < 360; degrees += 15) {
            target->GetTransform().SetEulerAngles({0, static_cast<float>(degrees), 0});
            AddMeshToBox(*camera, *mesh, object, 17);
        }
        ScreenBox gun;
        AddMeshToBox(*camera, *gunModel->GetComponent<Engine::MeshRenderer>(), gun);
        for (const auto& [name, element] : elements) {
            const Engine::Rect rect = element->GetComponent<Engine::UIRect>()->ScreenRect();
            EXPECT_FALSE(object.Overlaps(rect)) << name << " covers the object " << Describe(object);
            EXPECT_FALSE(gun.Overlaps(rect)) << name << " covers the gun " << Describe(gun);
        }
        EXPECT_FALSE(gun.Overlaps(strip)) << "the gun reaches into the banner strip " << Describe(gun);
        if (phone.width == 540 && phone.height == 960) {
            // The phone the level check measures the spray's reach on.
            const CameraFit* fit = runtime.FindComponent<CameraFit>();
            EXPECT_NEAR(fit->viewportMin.x, App::PlayField::FIT_VIEWPORT_MIN.x, 1e-4f);
            EXPECT_NEAR(fit->viewportMin.y, App::PlayField::FIT_VIEWPORT_MIN.y, 1e-4f);
            EXPECT_NEAR(fit->viewportMax.x, App::PlayField::FIT_VIEWPORT_MAX.x, 1e-4f);
            EXPECT_NEAR(fit->viewportMax.y, App::PlayField::FIT_VIEWPORT_MAX.y, 1e-4f);
            const glm::vec3 at = gunModel->Parent()->GetTransform().LocalPosition();
            EXPECT_NEAR(glm::distance(at, App::PlayField::GUN_POSITION), 0, 0.01f);
        }
        EXPECT_GE(object.lo.y, strip.height) << "the object reaches into the banner strip";

        // Every button, text and the play area, on either face, above the strip and on the screen.
        const Engine::Rect screen{0, 0, static_cast<float>(phone.width), static_cast<float>(phone.height)};
        int buttons = 0;
        ForEachDescendant(canvas, [&](Engine::SceneObject& node) {
            const auto* rect = node.GetComponent<Engine::UIRect>();
            const bool button = node.GetComponent<Engine::UIButton>() != nullptr;
            const bool text = node.GetComponent<Engine::UIText>() != nullptr;
            if (rect == nullptr || !(button || text || node.GetComponent<Engine::PlayArea>() != nullptr))
                return;
            const Engine::Rect r = rect->ScreenRect();
            EXPECT_FALSE(Meets(r, strip)) << node.Name() << " meets the banner strip";
            EXPECT_TRUE(Inside(r, screen)) << node.Name() << " leaves the screen";
            if (button) {
                ++buttons;
                EXPECT_GE(std::min(r.width, r.height), minButton) << node.Name() << " is under 44 points";
            }
        });
        EXPECT_GE(buttons, 3);
        // The card holds its texts.
        const Engine::Rect card = header->GetComponent<Engine::UIRect>()->ScreenRect();
        ForEachDescendant(*header, [&](Engine::SceneObject& node) {
            if (const auto* rect = node.GetComponent<Engine::UIRect>()) {
                EXPECT_TRUE(Inside(rect->ScreenRect(), card)) << node.Name() << " runs past the card";
            }
        });
        // A tap anywhere in the strip reaches no control of the game.
        for (float x = 1; x < strip.width; x += strip.width / 16)
            for (float y : {1.0f, strip.height / 2, strip.height - 1})
                EXPECT_EQ(Engine::UIEventSystem::ControlAt(runtime, {x, y}), nullptr)
                    << "a tap at " << x << ", " << y << " in the strip";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LayoutTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

// One level of the shipped list per test, so the cycle's levels run side by side.
class LevelPacingIntegrationTest : public ::testing::TestWithParam<int> {};

// Each level played by the person-like player with seeds 1 to 10: the median in 20 to 40 s, none over 50 s,
// the object on the screen throughout.
TEST_P(LevelPacingIntegrationTest, APersonsThumbTakesTwentyToFortySecondsAndKeepsItInView) {
    constexpr double SHORTEST_MEDIAN = 20, LONGEST_MEDIAN = 40, LONGEST = 50;
    constexpr uint32_t SEEDS = 10;
    constexpr int FRAME_LIMIT = 60 * 60; // a minute of game time
    const int level = GetParam() + 1;
    if (level > static_cast<int>(App::GameApp::LoadGameData(ASSETS).levels.levels.size()))
        GTEST_SKIP() << "the level list is shorter";
    std::vector<double> seconds;
    std::string lines;
    for (uint32_t seed = 1; seed <= SEEDS; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameRun run(true); // editor mode: no ads to close
        run.Runtime().Prefs().SetInt(GameManager::LEVEL_KEY, level);
        ASSERT_NO_FATAL_FAILURE(run.LoadGame());
        Engine::Runtime& runtime = run.Runtime();
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        App::AutoPlayer player(1, App::LevelLineForm::Plain, out);
        player.PlayAsPerson(seed);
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
        EXPECT_EQ(report.objectName, run.Levels().levels.at(static_cast<size_t>(level - 1)).name);
        EXPECT_LE(report.gameSeconds, LONGEST);
        EXPECT_EQ(outside, 0) << "vertices left the screen";
        seconds.push_back(report.gameSeconds);
        lines += report.Line() + "\n";
    }
    RecordProperty("reports", lines);
    std::sort(seconds.begin(), seconds.end());
    const double median = (seconds[SEEDS / 2 - 1] + seconds[SEEDS / 2]) / 2;
    EXPECT_GE(median, SHORTEST_MEDIAN) << lines;
    EXPECT_LE(median, LONGEST_MEDIAN) << lines;
}

// Slots for ten levels: a shorter list skips the rest.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelPacingIntegrationTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

// The perfect player's strokes and lifts are planned in game time and its finger is sampled every step, so
// at a few frames a second it is down for as much of the level as at 60 rather than losing a whole frame or
// two at every lift.
TEST(AutoplayIntegrationTest, ThePerfectPlayersFingerIsDownAsMuchOfTheTimeAtAnyFrameRate) {
    constexpr double PLAY_SECONDS = 10; // the first level's front: dirt in sight all the while
    std::vector<double> shares;
    for (const int rate : {60, 10, 7}) {
        SCOPED_TRACE(std::to_string(rate) + " frames a second");
        GameRun run(true);
        ASSERT_NO_FATAL_FAILURE(run.LoadGame());
        run.World().Host().SetFrameSeconds(1.0 / rate);
        Engine::Runtime& runtime = run.Runtime();
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        App::AutoPlayer player(1, App::LevelLineForm::Plain, out);
        player.PlayEveryStep(runtime);
        double held = 0, played = 0;
        while (played < PLAY_SECONDS && !player.Finished()) {
            player.BeforeFrame(runtime);
            if (runtime.GetInput().PointerHeld())
                held += 1.0 / rate;
            played += 1.0 / rate;
            run.World().Step();
        }
        std::fclose(out);
        ASSERT_FALSE(player.Finished()) << "the level was cleared before the measure was done";
        shares.push_back(held / played);
    }
    EXPECT_NEAR(shares[0], 100.0 / 104, 0.01) << "at 60: 100 frames down, 4 up";
    EXPECT_NEAR(shares[1], shares[0], 0.02) << "at 10";
    EXPECT_NEAR(shares[2], shares[0], 0.02) << "at 7";
}

// A long frame runs as whole steps of a sixtieth and the player plays each of them: at 10 and at 7 frames
// a second the game is the very game of 60, the object as clean after every step and the level line the
// same, for the perfect player and the person-like one.
TEST(AutoplayIntegrationTest, AtTenAndSevenFramesASecondEveryStepIsTheStepOfSixty) {
    for (const bool person : {false, true}) {
        SCOPED_TRACE(person ? "person-like player" : "perfect player");
        std::vector<float> cleanAt60; // by step of play
        std::string lineAt60;
        for (const int rate : {60, 10, 7}) {
            SCOPED_TRACE(std::to_string(rate) + " frames a second");
            GameRun run(true);
            ASSERT_NO_FATAL_FAILURE(run.LoadGame());
            run.World().Host().SetFrameSeconds(1.0 / rate);
            Engine::Runtime& runtime = run.Runtime();
            std::FILE* out = std::tmpfile();
            ASSERT_NE(out, nullptr);
            App::AutoPlayer player(1, App::LevelLineForm::Plain, out);
            if (person)
                player.PlayAsPerson(1);
            player.PlayEveryStep(runtime);
            const int start = runtime.GetTime().FrameCount();
            int compared = 0;
            for (int frame = 0; frame < rate * 60 && !player.Finished(); ++frame) {
                player.BeforeFrame(runtime);
                run.World().Step();
                const auto step = static_cast<size_t>(runtime.GetTime().FrameCount() - start);
                if (rate == 60) {
                    cleanAt60.resize(step + 1);
                    cleanAt60[step] = Cleaner::Clean();
                } else if (step < cleanAt60.size()) {
                    ASSERT_EQ(Cleaner::Clean(), cleanAt60[step]) << "step " << step;
                    ++compared;
                }
            }
            const std::string line = ReadAll(out);
            std::fclose(out);
            ASSERT_TRUE(player.Finished()) << "the level was not cleared in a minute";
            if (rate == 60)
                lineAt60 = line;
            else
                EXPECT_GT(compared, rate * 10);
            EXPECT_EQ(line, lineAt60);
        }
    }
}

// The perfect player's aim is seeded: the same seed sprays the same way, another seed another way.
TEST(AutoplayIntegrationTest, ThePerfectPlayersAimFollowsItsSeed) {
    auto play = [](std::optional<uint32_t> seed) {
        GameRun run(true);
        EXPECT_NO_FATAL_FAILURE(run.LoadGame());
        std::FILE* out = std::tmpfile();
        App::AutoPlayer player(1, App::LevelLineForm::Plain, out);
        if (seed)
            player.SeedAim(*seed);
        std::vector<glm::vec2> pointer;
        for (int frame = 0; frame < 90; ++frame) {
            player.BeforeFrame(run.Runtime());
            pointer.push_back(run.Runtime().GetInput().PointerPosition());
            run.World().Step();
        }
        std::fclose(out);
        return pointer;
    };
    const auto own = play(std::nullopt), seeded = play(7);
    EXPECT_EQ(play(7), seeded);
    EXPECT_NE(own, seeded);
}

TEST(AutoplayIntegrationTest, TheShippedCycleHasAtLeastEightLevels) {
    EXPECT_GE(App::GameApp::LoadGameData(ASSETS).levels.levels.size(), 8u);
}

TEST(AutoplayIntegrationTest, AShippedLevelFromAModelFilePlaysThroughLikeTheBuiltInOnes) {
    GameRun run(true);
    const auto& levels = run.Levels().levels;
    const auto model =
        std::find_if(levels.begin(), levels.end(), [](const auto& l) { return l.modelMesh != nullptr; });
    ASSERT_NE(model, levels.end()) << "no shipped level comes from a model file";
    const int number = static_cast<int>(model - levels.begin()) + 1;
    run.Runtime().Prefs().SetInt(GameManager::LEVEL_KEY, number);
    ASSERT_NO_FATAL_FAILURE(run.LoadGame());
    ASSERT_EQ(GameManager::Instance()->TargetObject()->Name(), model->name);
    const Cleaner* cleaner = run.Runtime().FindComponent<Cleaner>();
    ASSERT_NE(cleaner, nullptr);
    EXPECT_GE(cleaner->Vertices().size(), App::ModelImporter::MIN_VERTICES);

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    App::AutoPlayer player(1, App::LevelLineForm::Compact, out);
    int frame = 0;
    for (; frame < LEVEL_FRAME_LIMIT && !player.Finished(); ++frame) {
        player.BeforeFrame(run.Runtime());
        run.World().Step();
    }
    const std::string lines = ReadAll(out);
    std::fclose(out);
    ASSERT_TRUE(player.Finished()) << "the player did not clear the model level in " << frame << " frames";
    EXPECT_EQ(lines.rfind("level " + std::to_string(number) + ": " + model->name + ", ", 0), 0u) << lines;
    EXPECT_NE(lines.find(" s, 3 stars, "), std::string::npos) << lines;
}

// Plays the first level of `run` with the built-in player until it clears it or gives up; its lines.
std::string PlayFirstLevel(GameRun& run, App::AutoPlayer& player, std::FILE* out) {
    for (int frame = 0; frame < 40 * LEVEL_FRAME_LIMIT && !player.Finished() && !player.GaveUp(); ++frame) {
        player.BeforeFrame(run.Runtime());
        run.World().Step();
    }
    return ReadAll(out);
}

// A cube as a designer exports it, 8 shared corners and 6 quads, as OBJ and as glTF: its underside rests on
// the turntable, and the rest is cleared.
TEST(AutoplayIntegrationTest, ACubeExportedAsObjAndAsGltfIsClearedByTheBuiltInPlayer) {
    Testing::TempDir dir;
    std::vector<float> corners;
    for (int i = 0; i < 8; ++i)
        corners.insert(corners.end(), {static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1),
                                       static_cast<float>((i >> 2) & 1)});
    const std::vector<uint16_t> quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4,
                                         2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
    std::ofstream obj(dir.Path() / "cube.obj");
    for (size_t i = 0; i < corners.size(); i += 3)
        obj << "v " << corners[i] << ' ' << corners[i + 1] << ' ' << corners[i + 2] << "\n";
    std::vector<uint16_t> triangles;
    for (size_t q = 0; q < quads.size(); q += 4) {
        obj << "f " << quads[q] + 1 << ' ' << quads[q + 1] + 1 << ' ' << quads[q + 2] + 1 << ' '
            << quads[q + 3] + 1 << "\n";
        triangles.insert(triangles.end(),
                         {quads[q], quads[q + 1], quads[q + 2], quads[q], quads[q + 2], quads[q + 3]});
    }
    obj.close();
    Testing::GltfFixture gltf;
    gltf.Mesh({{"POSITION", gltf.Floats(corners, 3)}}, gltf.Indices(triangles), gltf.Material(glm::vec4(1)));
    gltf.Node({{"mesh", 0}});
    gltf.Write(dir.Path(), "cube");
    for (const char* model : {"cube.obj", "cube.gltf"}) {
        SCOPED_TRACE(model);
        std::ofstream(dir.Path() / "levels.json")
            << R"({"levels": [{"name": "Cube", "model": ")" << model << R"(", "size": 6}]})";
        GameRun run(true, dir.Path() / "levels.json");
        ASSERT_NO_FATAL_FAILURE(run.LoadGame());
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        App::AutoPlayer player(1, App::LevelLineForm::Plain, out);
        const std::string lines = PlayFirstLevel(run, player, out);
        std::fclose(out);
        EXPECT_TRUE(player.Finished()) << lines << player.GaveUpLine();
        EXPECT_EQ(lines.rfind("level 1 Cube: cleaned in ", 0), 0u) << lines;
    }
}

// How far the built-in player got: the frame the first level came up at, and its clean fraction after
// `frames` frames of play.
struct RunOutcome {
    int levelUpFrame = 0;
    float clean = 0;
};

void PlayFrames(std::chrono::milliseconds slowWorker, int frames, RunOutcome& outcome) {
    GameRun run(true);
    ASSERT_NO_FATAL_FAILURE(run.LoadGame(slowWorker));
    outcome.levelUpFrame = run.Runtime().GetTime().FrameCount();
    App::AutoPlayer player(1);
    for (int frame = 0; frame < frames; ++frame) {
        player.BeforeFrame(run.Runtime());
        run.World().Step();
    }
    outcome.clean = Cleaner::Clean();
}

// A run on the virtual clock is the same run at any load: with the loader's worker held back as a busy
// machine holds it, the first level comes up at the same frame and the player cleans it alike.
TEST(AutoplayIntegrationTest, ASlowLoaderWorkerChangesNoFrameOfTheRun) {
    constexpr int FRAMES = 240;
    RunOutcome prompt, slow;
    ASSERT_NO_FATAL_FAILURE(PlayFrames({}, FRAMES, prompt));
    ASSERT_NO_FATAL_FAILURE(PlayFrames(std::chrono::milliseconds(50), FRAMES, slow));
    EXPECT_EQ(slow.levelUpFrame, prompt.levelUpFrame);
    EXPECT_GT(prompt.clean, 0.0f);
    EXPECT_EQ(slow.clean, prompt.clean);
}

// The time cap: a level not cleared by then is given up, with the finger lifted and a line saying how clean
// it got; the run goes no further.
TEST(AutoplayIntegrationTest, ALevelNotClearedWithinTheTimeCapIsGivenUpWithHowCleanItGot) {
    GameRun run(true);
    ASSERT_NO_FATAL_FAILURE(run.LoadGame());
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    App::AutoPlayer player(1, App::LevelLineForm::Plain, out);
    constexpr double CAP = 6;
    player.SetLevelTimeCap(CAP);
    const std::string lines = PlayFirstLevel(run, player, out);
    std::fclose(out);
    ASSERT_TRUE(player.GaveUp()) << lines;
    EXPECT_FALSE(player.Finished());
    EXPECT_EQ(lines, "");
    EXPECT_FALSE(run.Runtime().GetInput().PointerHeld());
    const float clean = Cleaner::Clean();
    EXPECT_GT(clean, 0.1f);
    EXPECT_LT(clean, Cleaner::WIN_FRACTION);
    EXPECT_EQ(player.GaveUpLine(), fmt::format("level 1 {}: not cleared in 6 s of play, {:.1f}% clean",
                                               run.Levels().levels[0].name, clean * 100));
}

} // namespace
