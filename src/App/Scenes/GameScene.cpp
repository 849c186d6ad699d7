// Building the loading scene and the game scene.
#include "App/Scenes/GameScene.h"

#include "App/Scenes/Hud.h"
#include "App/Scenes/PlayFieldScene.h"
#include "App/Scenes/UIBuilder.h"
#include "Engine/Base/Logger.h"
#include "Engine/Base/Worker.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIText.h"
#include "Framework/EventController.h"
#include "Game/CheatCodeController.h"
#include "Game/Loader.h"
#include "Modules/CheatCode.h"
#include "Modules/GoogleSheetToCSV.h"
#include "Modules/LogViewer.h"
#include "Modules/ModuleController.h"
#include "Modules/ShowFPS.h"
#include "Services/Ads/AdsController.h"
#include "Services/Analytics/ABTestController.h"
#include "Services/ServicesConfig.h"
#include "Services/ServicesController.h"
#include "Services/Storage/DataController.h"

#include <any>

namespace App {

// Defines the loading scene, which has only a build callback, and the game scene, which has a
// preparation callback as well. The preparation makes the levels and sounds and hands them to the
// build as a PreparedGame inside a std::any. The build then creates the developer tools, the
// controllers, the play field and last the HUD, which needs the manager, player and camera fit
// that the play field step produced. Both game callbacks share one copy of the options.
PreparedLevels GameScene::PrepareLevels(const GameSceneOptions& options,
                                        Engine::SceneLoadProgress& progress) {
    return LevelPreparation::Prepare(options.levels, options.openingLevel, progress);
}

namespace {

using Engine::SceneObject;
using Palette::DARK;
using Palette::SKY_BLUE;

// The event controller sits on the hub itself and is added before any child exists; each other
// controller gets a child object of its own. Only the services and the data controller are handed
// a config from the options.
void BuildControllers(Engine::Scene& scene, const GameSceneOptions& options) {
    SceneObject& hub = scene.CreateObject("EventHub");
    hub.AddComponent<Tavo::EventController>();
    hub.CreateChild("Services").AddComponent<Tavo::ServicesController>().SetConfig(options.services);
    hub.CreateChild("Data").AddComponent<Tavo::DataController>().SetGameConfig(options.game);
    hub.CreateChild("Ads").AddComponent<Tavo::AdsController>();
    hub.CreateChild("CheatCode").AddComponent<Tavo::CheatCodeController>();
    hub.CreateChild("ABTest").AddComponent<Tavo::ABTestController>();
}

// The developer tools' root: kept across loads, it holds the panel (with the log viewer and the frame-time
// overlay it switches on) and the spreadsheet loader.
void BuildDeveloperTools(Engine::Scene& scene) {
    SceneObject& root = scene.CreateObject("DeveloperTools");
    root.AddComponent<TavoModules::ModuleController>();
    SceneObject& panel = root.CreateChild("CheatCode");
    panel.AddComponent<TavoModules::CheatCode>();
    SceneObject& viewer = panel.CreateChild("LogViewer");
    viewer.AddComponent<TavoModules::LogViewer>();
    // The component is added first and its object then switched off, here and for the frame-time
    // overlay below, so both exist from the start but wait for the panel.
    viewer.SetActive(false);
    SceneObject& fps = panel.CreateChild("ShowFPS");
    fps.AddComponent<TavoModules::ShowFPS>();
    fps.SetActive(false);
    root.CreateChild("GoogleSheetToCSV").AddComponent<TavoModules::GoogleSheetToCSV>();
}

} // namespace

Engine::SceneDefinition GameScene::Loading() {
    // The null second field means there is no preparation step, so the build callback ignores its
    // std::any.
    return Engine::SceneDefinition{
        "Loading", nullptr, [](Engine::Scene& scene, std::any&) {
            // This is the same angle as PlayField::REST_FOV but written out, so a change there
            // does not reach this camera.
            PlayFieldScene::MakeCamera(scene.CreateObject("Camera"), 55.0f);
            Engine::Canvas& canvas = UIBuilder::Canvas(scene, "Canvas");
            SceneObject& root = canvas.Object();
            UIBuilder::Image(root, "Backdrop", nullptr, SKY_BLUE, Anchor::Fill(), {0, 0}, {0, 0});
            UIBuilder::Text(root, "Title", "SPOTLESS", Anchor::Centre(), {0, 360}, {1000, 200}, 170);
            UIBuilder::Text(root, "Hint", "Hold to spray. Clean it all!", Anchor::Centre(), {0, 200},
                            {1000, 90}, 60);
            // The frame is 20 units larger than the bar each way and shares its centre, which
            // leaves a dark border of 10 on every side. Each radius is half its plate's height (40
            // of 80, 30 of 60), so the ends are fully round.
            UIBuilder::Plate(root, "BarFrame", DARK, Anchor::Centre(), {0, -120}, {760, 80}, 40);
            auto& bar = UIBuilder::Plate(root, "Bar", glm::vec4(0.35f, 0.9f, 0.45f, 1), Anchor::Centre(),
                                         {0, -120}, {740, 60}, 30);
            bar.SetFillAmount(0);
            auto& percent =
                UIBuilder::Text(root, "Percent", "0%", Anchor::Centre(), {0, -240}, {400, 100}, 72);
            // The loader reaches the text and the bar through these handles, so both have to be
            // built before it is wired.
            auto& loader = root.AddComponent<Loader>();
            loader.percentText = percent.GetHandle<Engine::UIText>();
            loader.loadingBar = bar.GetHandle<Engine::UIImage>();
        }};
}

Engine::SceneDefinition GameScene::Game(GameSceneOptions options) {
    // The options are moved once into shared ownership because both callbacks outlive this call
    // and read them later.
    auto shared = std::make_shared<GameSceneOptions>(std::move(options));
    return Engine::SceneDefinition{"Game",
                                   [shared](Engine::SceneLoadProgress& progress) -> std::any {
                                       // The sounds are made beside the levels: in lockstep the frames
                                       // wait for the level build's steps, and not for the sounds too.
                                       PreparedGame game;
                                       // The worker writes only game.sounds while this thread
                                       // writes only game.levels, so the two need no lock. Being
                                       // declared after game, the worker is also destroyed before
                                       // it.
                                       Engine::Worker sounds;
                                       sounds.Start([&game] { game.sounds = GameSounds::Make(); });
                                       game.levels = PrepareLevels(*shared, progress);
                                       // The worker holds a reference to the local game, so it
                                       // must finish before game is returned; otherwise the sounds
                                       // could be read half written.
                                       sounds.Join();
                                       // The result is wrapped in a std::any, which requires
                                       // PreparedGame to stay copyable.
                                       return game;
                                   },
                                   [shared](Engine::Scene& scene, std::any& prepared) {
                                       // The pointer form of any_cast gives null for an empty or
                                       // differently typed value instead of throwing, so a failed
                                       // preparation ends in a log line and a scene without these
                                       // objects.
                                       const auto* game = std::any_cast<PreparedGame>(&prepared);
                                       if (game == nullptr || game->levels.empty()) {
                                           Engine::LogError("Game scene: the levels were not prepared");
                                           return;
                                       }
                                       BuildDeveloperTools(scene);
                                       BuildControllers(scene, *shared);
                                       // PlayFieldScene::Build takes these three by reference and
                                       // must set them all, because the HUD call dereferences them
                                       // straight afterwards.
                                       GameManager* manager = nullptr;
                                       PlayerController* player = nullptr;
                                       CameraFit* fit = nullptr;
                                       PlayFieldScene::Build(scene, game->levels, game->sounds, manager,
                                                             player, fit);
                                       Hud::Build(scene, *manager, *player, *fit, game->sounds.music);
                                   }};
}

} // namespace App
