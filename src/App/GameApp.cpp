// Start-up: settings, data folder, logger sinks, host, scenes; then the frame loop.
#include "App/GameApp.h"

#include "App/AutoPlayer.h"
#include "App/SceneCatalogue.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Render/Renderer.h"
#include "Services/DataController.h"
#include "Services/ServicesConfig.h"
#include "App/SheetCommand.h"
#include "App/ExportLevelCommand.h"
#include "App/LevelShapes.h"
#include "Engine/Core/AssetPaths.h"
#include "Engine/Core/Logger.h"
#include "Engine/Core/MainThreadDispatcher.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Host/WindowHost.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Services/SecureStoreSecrets.h"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace App {

int GameApp::Main(int argc, char** argv) {
    CLI::App cli{"Spotless: spray the dirt off, level after level."};
    CommandLine options;
    cli.add_flag("--headless", options.headless, "Run without a window, on a virtual clock");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", options.dataDir, "Folder for the preferences store and logs");
    cli.add_flag("--editor", options.editor, "Development mode: mocks instead of vendor services, every log line");
    cli.add_option("--screenshot", options.screenshot,
                   "Save the last frame as PNG (uses an offscreen window when headless)");
    cli.add_option("--autoplay", options.autoplay, "Let the built-in player clear N levels, one line per level")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screenshot-at-progress", options.screenshotAtProgress,
                   "With --autoplay and --screenshot: take it when the first level is this many percent clean")
        ->check(CLI::Range(1, 90));
    std::string sheetSource;
    bool sheetSkipFirstLine = false;
    CLI::App* sheet = cli.add_subcommand("sheet", "Print the rows of a spreadsheet or CSV file as JSON");
    sheet->add_option("source", sheetSource, "Spreadsheet address (http:// or https://) or CSV file")
        ->required();
    sheet->add_flag("--skip-first-line", sheetSkipFirstLine,
                    "Skip the first line (it still sets the columns)");
    std::string exportName, exportFile;
    CLI::App* exportLevel =
        cli.add_subcommand("export-level", "Write a built-in level shape with its clean colours as a glTF binary");
    exportLevel->add_option("name", exportName, "Built-in shape")
        ->required()
        ->check(CLI::IsMember(LevelShapes::Names()));
    auto glbFile = [](std::string& file) { return file.ends_with(".glb") ? "" : std::string("must end in .glb"); };
    exportLevel->add_option("file", exportFile, "File to write, ending in .glb")
        ->required()
        ->check(CLI::Validator(glbFile, "FILE.glb"));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (sheet->parsed())
        return SheetCommand::Run(sheetSource, sheetSkipFirstLine);
    if (exportLevel->parsed())
        return ExportLevelCommand::Run(exportName, exportFile);
    return Run(options);
}

namespace {

// Set by SIGINT or SIGTERM: the frame loop ends the run as a quit would (the store is saved).
std::atomic<bool> s_StopRequested{false};

void RequestStop(int) { s_StopRequested.store(true); }

} // namespace

GameSceneOptions GameApp::LoadGameData(const std::filesystem::path& assets) {
    GameSceneOptions scene;
    scene.services = std::make_shared<Tavo::ServicesConfig>(Tavo::ServicesConfig::Load(assets / "config" / "services.json"));
    scene.game = Tavo::DataController::LoadGameConfig(assets / "config" / "game.json");
    scene.levels = LevelCatalogue::Load(assets / "levels" / "levels.json");
    return scene;
}

void GameApp::AddSystems(Engine::Runtime& runtime, const Engine::Settings& settings) {
    Engine::Renderer::AddTo(runtime).SetShowRawColors(settings.Bool("render.showRawColors", false));
    Engine::GuiSystem::Ensure(runtime);
    Engine::AudioSystem::Of(runtime);
}

int GameApp::Run(const CommandLine& options) {
    const std::filesystem::path assets = Engine::AssetPaths::FindAssetsDir();
    Engine::Settings settings;
    Engine::HostSettings host;
    Sdk::FacebookSettings facebook;
    Sdk::KochavaSettings kochava;
    GameSceneOptions scene;
    try {
        settings = Engine::Settings::Load(assets / "config" / "settings.json");
        host = Engine::HostSettings::Read(settings);
        Tavo::SecureStoreSecrets::FromSettings(settings); // refused here, not in the middle of the first scene
        facebook = Sdk::FacebookSettings::Load(assets / "config" / "sdk.json");
        kochava = Sdk::KochavaSettings::Load(assets / "config" / "sdk.json");
        scene = LoadGameData(assets);
    } catch (const Engine::SettingsError& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return 1;
    }

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.settings = settings;
    runtimeOptions.editor = options.editor;
    runtimeOptions.dataDir = !options.dataDir.empty() ? std::filesystem::path(options.dataDir)
                             : !host.dataDir.empty()  ? std::filesystem::path(host.dataDir)
                                                      : Engine::AssetPaths::DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(runtimeOptions.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "spotless: cannot create the data folder %s: %s\n", runtimeOptions.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // SDL would turn these signals into a quit event that a headless run never reads; we handle them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    auto& logger = Engine::Logger::Instance();
    logger.AddSink(std::make_shared<Engine::FileLogSink>((runtimeOptions.dataDir / "spotless.log").string()));
    Engine::MainThreadDispatcher::Instance().MarkMainThread();
    Sdk::FacebookSdk::Instance().Configure(facebook, runtimeOptions.dataDir);
    Sdk::KochavaSdk::Instance().Configure(kochava, runtimeOptions.dataDir);
    struct SdkShutdown {
        ~SdkShutdown() { Sdk::FacebookSdk::Instance().Shutdown(); }
    } sdkShutdown;

    std::optional<AutoPlayer> player;
    if (options.autoplay > 0)
        player.emplace(options.autoplay);
    const int frameLimit = options.frames > 0 ? options.frames : (options.headless && !player ? 600 : 0);

    // One loop for both hosts: feed the built-in player, run a frame, stop at quit or at the limit.
    auto loop = [&](Engine::Runtime& runtime, auto&& step, auto&& screenshot) {
        runtime.App().SetPlatform(host.platform);
        AddSystems(runtime, settings);
        SceneCatalogue::Register(runtime, scene);
        runtime.LoadSceneNow(GameScene::LOADING_BUILD_INDEX);
        bool finishing = false;
        if (player) {
            player->OnFinished([&] { finishing = true; });
            if (options.screenshotAtProgress > 0)
                player->OnProgress(static_cast<float>(options.screenshotAtProgress) / 100.0f, [&] { finishing = true; });
        }
        for (int frame = 0; frameLimit <= 0 || frame < frameLimit; ++frame) {
            if (player)
                player->BeforeFrame(runtime);
            const bool last = finishing || (frameLimit > 0 && frame == frameLimit - 1);
            if (last && !options.screenshot.empty())
                screenshot(options.screenshot);
            if (!step() || finishing || s_StopRequested.load())
                break;
        }
        runtime.Quit();
    };

    try {
        if (!options.headless || !options.screenshot.empty()) {
            Engine::WindowOptions windowOptions = host.window;
            windowOptions.virtualTime = options.headless;
            windowOptions.renderOnlyCaptures = options.headless; // a headless run keeps only its screenshot
            Engine::WindowHost windowHost(runtimeOptions, windowOptions);
            loop(windowHost.GetRuntime(), [&] { return windowHost.Step(); },
                 [&](const std::string& file) { windowHost.RequestScreenshot(file); });
        } else {
            ::setenv("SDL_AUDIODRIVER", "dummy", 0); // nothing is heard in a headless run
            Engine::HeadlessHost headless(runtimeOptions);
            Engine::Runtime& runtime = headless.GetRuntime();
            runtime.App().SetScreenSize(host.window.width, host.window.height);
            runtime.App().SetDpi(host.dpi);
            loop(runtime, [&] {
                headless.Step();
                return !runtime.App().QuitRequested();
            }, [](const std::string&) {});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return 1;
    }
    if (player && !player->Finished() && frameLimit <= 0 && options.screenshotAtProgress <= 0) {
        std::fprintf(stderr, "spotless: the built-in player cleared %d of %d levels before the run ended\n",
                     player->Played(), options.autoplay);
        return 1;
    }
    return 0;
}

} // namespace App
