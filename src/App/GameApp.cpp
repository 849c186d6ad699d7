// Start-up: settings, data folder, logger sinks, host, scenes; then the frame loop.
#include "App/GameApp.h"

#include "App/AutoPlayer.h"
#include "App/ExitCodes.h"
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
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Host/WindowHost.h"
#include "Game/GameManager.h"
#include "Modules/CheatCode.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Sdk/MediationSettings.h"
#include "Modules/CheatCode.h"
#include "Modules/GoogleSheetToCSV.h"
#include "Services/Online/TimeServerModule.h"
#include "Services/Online/UserLocationIP.h"
#include "Services/SecureStoreSecrets.h"
#include "Utils/RandomUtils.h"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <charconv>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace App {

namespace {

// A whole number from `min` to `max`; anything else is refused with what is allowed.
CLI::Validator WholeNumber(long long min, long long max, const std::string& allowed) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc::invalid_argument || stop != end)
                return "'" + text + "' is not a whole number";
            if (error == std::errc::result_out_of_range || value < min || value > max)
                return "expected " + allowed;
            return {};
        },
        "");
}

// Why a screenshot cannot go to `file` ("" when it can): its folder must exist.
std::string ScreenshotFileProblem(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return "cannot write " + file.string() + ": it is a folder";
    if (!std::filesystem::is_directory(folder, ec))
        return "cannot write " + file.string() + ": the folder " + folder.string() + " does not exist";
    return {};
}

constexpr const char* EXIT_CODES_HELP =
    "Exit codes: 0 done; 1 the run failed (a screenshot not written, levels left unplayed); "
    "2 a usage or start-up error (one line names the option, file, field or variable and what is allowed).";

} // namespace

int GameApp::Main(int argc, char** argv) {
    CLI::App cli{"Spotless: spray the dirt off, level after level."};
    cli.footer(EXIT_CODES_HELP);
    CommandLine options;
    cli.add_flag("--headless", options.headless, "Run without a window, on a virtual clock");
    cli.add_option("--frames", options.frames, "Stop after this many frames (0: no limit)")
        ->check(WholeNumber(0, INT_MAX, "a whole number of frames, 0 or more"));
    cli.add_option("--data-dir", options.dataDir, "Folder for the preferences store and logs");
    cli.add_flag("--editor", options.editor, "Development mode: mocks instead of vendor services, every log line");
    CLI::Option* screenshot = cli.add_option("--screenshot", options.screenshot,
                                             "Save the last frame as PNG (uses an offscreen window when headless)");
    CLI::Option* autoplay =
        cli.add_option("--autoplay", options.autoplay, "Let the built-in player clear N levels, one line per level")
            ->check(WholeNumber(1, INT_MAX, "a whole number of levels, 1 or more"));
    cli.add_option("--screenshot-at-progress", options.screenshotAtProgress,
                   "With --autoplay and --screenshot: take it when the first level is this many percent clean")
        ->check(WholeNumber(1, 90, "a whole percentage from 1 to 90"))
        ->needs(autoplay, screenshot);
    uint32_t seed = 0;
    CLI::Option* seedOption = cli.add_option("--seed", seed, "Seed of the random draws (particles, A/B tests)");
    seedOption->check(WholeNumber(0, UINT32_MAX, "a whole number from 0 to 4294967295"));
    cli.add_flag("--compact-level-lines", options.compactLevelLines,
                 "The built-in player's short line form: 'level 1: Rubber Duck, 19.5 s, 3 stars, perfect none, ...'");
    cli.add_option("--level", options.startLevel, "Start at this level (it becomes the stored level)")
        ->check(WholeNumber(1, INT_MAX, "a whole level number, 1 or more"));
    CLI::Option* editorFlag = cli.get_option("--editor");
    cli.add_flag("--developer-panel", options.developerPanel,
                 "Open the developer panel once the game is up (with --screenshot: take it then and stop)")
        ->needs(editorFlag);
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
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return cli.exit(e); // --help
        std::fprintf(stderr, "spotless: %s (spotless --help lists the options)\n", e.what());
        return EXIT_USAGE;
    }
    if (seedOption->count() > 0)
        options.seed = seed;
    if (sheet->parsed())
        return SheetCommand::Run(sheetSource, sheetSkipFirstLine);
    if (exportLevel->parsed())
        return ExportLevelCommand::Run(exportName, exportFile);
    return Run(options);
}

namespace {

// Opens the game scene's developer panel once it is there; true once it is open.
bool OpenDeveloperPanel(Engine::Runtime& runtime) {
    const Engine::Scene* scene = runtime.ActiveScene();
    const GameManager* manager = GameManager::Instance();
    if (scene == nullptr || scene->BuildIndex() != GameScene::GAME_BUILD_INDEX || manager == nullptr ||
        manager->TargetObject() == nullptr)
        return false;
    auto* panel = runtime.FindComponent<TavoModules::CheatCode>();
    if (panel == nullptr)
        return false;
    panel->SetCheatCodeState(TavoModules::ShowCheatCodeState::ShowCheatCode);
    return true;
}

// Set by SIGINT or SIGTERM: the frame loop ends the run as a quit would (the store is saved).
std::atomic<bool> s_StopRequested{false};

void RequestStop(int) { s_StopRequested.store(true); }

// Nothing shows a headless run: say where its picture and its data went.
void ReportWhereThingsWent(const CommandLine& options, const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (!options.screenshot.empty())
        std::printf("screenshot saved to %s\n", std::filesystem::absolute(options.screenshot, ec).c_str());
    std::printf("data folder: %s\n", std::filesystem::absolute(dataDir, ec).c_str());
    std::fflush(stdout);
}

// A headless run without a seed draws the same numbers every time.
constexpr uint32_t HEADLESS_SEED = 1;

// What makes a run repeatable: the generator's seed and the virtual clock's start.
struct SimulationSettings {
    std::optional<uint32_t> seed;
    std::optional<long long> clockStartUnixSeconds;

    static SimulationSettings Read(const Engine::Settings& settings);
};

SimulationSettings SimulationSettings::Read(const Engine::Settings& settings) {
    SimulationSettings simulation;
    if (auto seed = settings.WholeNumber("random.seed", 0, UINT32_MAX))
        simulation.seed = static_cast<uint32_t>(*seed);
    // About 1970 to 3000: what the store's dates can hold.
    simulation.clockStartUnixSeconds = settings.WholeNumber("headless.clockStartUnixSeconds", 0, 32'503'680'000);
    return simulation;
}

// The seed from the command line, else the settings; headless runs always have one.
std::optional<uint32_t> RunSeed(const CommandLine& options, const SimulationSettings& simulation) {
    if (options.seed)
        return options.seed;
    if (simulation.seed)
        return simulation.seed;
    return options.headless ? std::optional<uint32_t>(HEADLESS_SEED) : std::nullopt;
}

// Where a headless run's virtual clock starts: the setting, else now, so the dates it stores are real.
Engine::WallTime ClockStart(const SimulationSettings& simulation) {
    if (simulation.clockStartUnixSeconds)
        return Engine::WallTime(std::chrono::seconds(*simulation.clockStartUnixSeconds));
    return std::chrono::system_clock::now();
}

// Settings and files that the engine and the services read only once the scenes run: checked here,
// before anything is built or written, so that a bad value stops start-up instead of a wake.
void CheckSettingsReadLater(const Engine::Settings& settings, const std::filesystem::path& assets) {
    Engine::HttpOptions::FromSettings(settings);
    for (const char* text : {Tavo::TimeServerModule::URL_SETTING, Tavo::UserLocationIP::URL_SETTING,
                             TavoModules::GoogleSheetToCSV::BASE_URL_SETTING, TavoModules::CheatCode::PASSWORD_SETTING})
        settings.String(text, "");
    settings.Bool("render.showRawColors", false);
    std::string error;
    if (!Sdk::MediationSettings::FromConfigFile(assets / "config" / "sdk.json", &error))
        throw Engine::SettingsError(error);
}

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
    SimulationSettings simulation;
    try {
        settings = Engine::Settings::Load(assets / "config" / "settings.json");
        host = Engine::HostSettings::Read(settings);
        simulation = SimulationSettings::Read(settings);
        Tavo::SecureStoreSecrets::FromSettings(settings); // refused here, not in the middle of the first scene
        facebook = Sdk::FacebookSettings::Load(assets / "config" / "sdk.json");
        kochava = Sdk::KochavaSettings::Load(assets / "config" / "sdk.json");
        scene = LoadGameData(assets);
        CheckSettingsReadLater(settings, assets);
    } catch (const Engine::SettingsError& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return EXIT_USAGE;
    }

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.settings = settings;
    runtimeOptions.editor = options.editor;
    runtimeOptions.lockstepWorkers = options.headless; // frame N is the same frame on every machine
    runtimeOptions.dataDir = !options.dataDir.empty() ? std::filesystem::path(options.dataDir)
                             : !host.dataDir.empty()  ? std::filesystem::path(host.dataDir)
                                                      : Engine::AssetPaths::DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(runtimeOptions.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "spotless: cannot create the data folder %s: %s\n", runtimeOptions.dataDir.c_str(),
                     ec.message().c_str());
        return EXIT_USAGE;
    }
    // Checked once the data folder exists: the picture may go there.
    if (const std::string problem = options.screenshot.empty() ? "" : ScreenshotFileProblem(options.screenshot);
        !problem.empty()) {
        std::fprintf(stderr, "spotless: --screenshot: %s\n", problem.c_str());
        return EXIT_USAGE;
    }
    // SDL would turn these signals into a quit event that a headless run never reads; we handle them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    auto& logger = Engine::Logger::Instance();
    logger.AddSink(std::make_shared<Engine::FileLogSink>((runtimeOptions.dataDir / "spotless.log").string()));
    Engine::MainThreadDispatcher::Instance().MarkMainThread();
    if (const std::optional<uint32_t> seed = RunSeed(options, simulation)) {
        Engine::Random::Instance().Seed(*seed);
        Tavo::RandomUtils::Seed(*seed);
    }
    if (options.headless)
        ::setenv("SDL_AUDIODRIVER", "dummy", 0); // nothing is heard in a headless run
    Sdk::FacebookSdk::Instance().Configure(facebook, runtimeOptions.dataDir);
    Sdk::KochavaSdk::Instance().Configure(kochava, runtimeOptions.dataDir);
    struct SdkShutdown {
        ~SdkShutdown() { Sdk::FacebookSdk::Instance().Shutdown(); }
    } sdkShutdown;

    std::optional<AutoPlayer> player;
    if (options.autoplay > 0)
        player.emplace(options.autoplay, options.compactLevelLines ? LevelLineForm::Compact : LevelLineForm::Plain);
    // A headless run ends by itself: after 600 frames, or when its player or its panel shot is done.
    const bool endsItself = player || (options.developerPanel && !options.screenshot.empty());
    const int frameLimit = options.frames > 0 ? options.frames : (options.headless && !endsItself ? 600 : 0);

    // One loop for both hosts: feed the built-in player, run a frame, stop at quit or at the limit.
    auto loop = [&](Engine::Runtime& runtime, auto&& step, auto&& screenshot) {
        runtime.App().SetPlatform(host.platform);
        AddSystems(runtime, settings);
        SceneCatalogue::Register(runtime, scene);
        // Start-up lasts until the game scene has run its first frame.
        runtime.SetStartupChecks(true);
        if (options.startLevel > 0)
            runtime.Prefs().SetInt(GameManager::LEVEL_KEY, options.startLevel);
        runtime.LoadSceneNow(GameScene::LOADING_BUILD_INDEX);
        bool finishing = false;
        bool panelOpen = false;
        int panelFrames = 0;                    // frames the developer panel has been open
        constexpr int PANEL_SETTLE_FRAMES = 30; // its window is laid out and drawn by then
        if (player) {
            player->OnFinished([&] { finishing = true; });
            if (options.screenshotAtProgress > 0)
                player->OnProgress(static_cast<float>(options.screenshotAtProgress) / 100.0f, [&] { finishing = true; });
        }
        for (int frame = 0; frameLimit <= 0 || frame < frameLimit; ++frame) {
            if (player)
                player->BeforeFrame(runtime);
            if (options.developerPanel && !panelOpen)
                panelOpen = OpenDeveloperPanel(runtime);
            else if (panelOpen && ++panelFrames == PANEL_SETTLE_FRAMES && !options.screenshot.empty())
                finishing = true;
            const bool last = finishing || (frameLimit > 0 && frame == frameLimit - 1);
            if (last && !options.screenshot.empty())
                screenshot(options.screenshot);
            const bool inGame = runtime.ActiveScene() && runtime.ActiveScene()->BuildIndex() == GameScene::GAME_BUILD_INDEX;
            if (!step() || finishing || s_StopRequested.load())
                break;
            if (inGame)
                runtime.SetStartupChecks(false);
        }
        runtime.Quit();
    };

    std::string screenshotError;
    try {
        if (!options.headless || !options.screenshot.empty()) {
            Engine::WindowOptions windowOptions = host.window;
            windowOptions.virtualTime = options.headless;
            windowOptions.renderOnlyCaptures = options.headless; // a headless run keeps only its screenshot
            Engine::WindowHost windowHost(runtimeOptions, windowOptions);
            if (Engine::VirtualClock* clock = windowHost.GetVirtualClock())
                clock->SetWallTime(ClockStart(simulation));
            loop(windowHost.GetRuntime(), [&] { return windowHost.Step(); },
                 [&](const std::string& file) { windowHost.RequestScreenshot(file); });
            screenshotError = windowHost.ScreenshotError();
        } else {
            Engine::HeadlessHost headless(runtimeOptions);
            headless.Clock().SetWallTime(ClockStart(simulation));
            Engine::Runtime& runtime = headless.GetRuntime();
            runtime.App().SetScreenSize(host.window.width, host.window.height);
            runtime.App().SetDpi(host.dpi);
            loop(runtime, [&] {
                headless.Step();
                return !runtime.App().QuitRequested();
            }, [](const std::string&) {});
        }
    } catch (const Engine::StartupError& e) {
        std::fprintf(stderr, "spotless: start-up failed: %s\n", e.what());
        return EXIT_USAGE;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return 1;
    }
    if (!screenshotError.empty()) {
        std::fprintf(stderr, "spotless: cannot write the screenshot %s: %s\n", options.screenshot.c_str(),
                     screenshotError.c_str());
        return EXIT_RUN_FAILED;
    }
    if (options.headless)
        ReportWhereThingsWent(options, runtimeOptions.dataDir);
    if (player && !player->Finished() && frameLimit <= 0 && options.screenshotAtProgress <= 0) {
        std::fprintf(stderr, "spotless: the built-in player cleared %d of %d levels before the run ended\n",
                     player->Played(), options.autoplay);
        return EXIT_RUN_FAILED;
    }
    return EXIT_DONE;
}

} // namespace App
