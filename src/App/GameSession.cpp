// One run of the game: start-up checks, the data folder and log, seeds and SDK stand-ins; then the frames.
#include "App/GameSession.h"

#include "App/ExitCodes.h"
#include "App/Scenes/SceneCatalogue.h"
#include "Engine/Base/AssetPaths.h"
#include "Engine/Base/Logger.h"
#include "Engine/Base/MainThreadDispatcher.h"
#include "Engine/Base/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Net/HttpClient.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/GunShop.h"
#include "Game/UIManager.h"
#include "Modules/CheatCode.h"
#include "Modules/GoogleSheetToCSV.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Sdk/MediationSettings.h"
#include "Services/Online/TimeServerModule.h"
#include "Services/Online/UserLocationIP.h"
#include "Services/Storage/SecureStoreSecrets.h"
#include "Utils/RandomUtils.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace App {

namespace {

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

// Opens the gun shop or the settings once the game's first level is up; true once it is open.
bool OpenScreen(Engine::Runtime& runtime, const std::string& screen) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->TargetObject() == nullptr)
        return false;
    if (screen == "shop") {
        auto* shop = runtime.FindComponent<GunShop>();
        if (shop != nullptr)
            shop->Open();
        return shop != nullptr;
    }
    auto* ui = runtime.FindComponent<UIManager>();
    if (ui != nullptr)
        ui->Settings();
    return ui != nullptr;
}

std::atomic<bool> s_StopRequested{false};

void StopOnSignal(int) {
    GameSession::RequestStop();
}

// A headless run without a seed draws the same numbers every time.
constexpr uint32_t HEADLESS_SEED = 1;

// The seed from the command line, else the settings; headless runs always have one.
std::optional<uint32_t> RunSeed(const CommandLine& options, const SimulationSettings& simulation) {
    if (options.seed)
        return options.seed;
    if (simulation.seed)
        return simulation.seed;
    return options.headless ? std::optional<uint32_t>(HEADLESS_SEED) : std::nullopt;
}

// Settings and files that the engine and the services read only once the scenes run: checked here,
// before anything is built or written, so that a bad value stops start-up instead of a wake.
void CheckSettingsReadLater(const Engine::Settings& settings, const std::filesystem::path& assets) {
    Engine::HttpOptions::FromSettings(settings);
    for (const char* url : {Tavo::TimeServerModule::URL_SETTING, Tavo::UserLocationIP::URL_SETTING,
                            TavoModules::GoogleSheetToCSV::BASE_URL_SETTING})
        settings.Url(url, "");
    settings.String(TavoModules::CheatCode::PASSWORD_SETTING, "");
    settings.Bool("render.showRawColors", false);
    std::string error;
    if (!Sdk::MediationSettings::FromConfigFile(assets / "config" / "sdk.json", &error))
        throw Engine::SettingsError(error);
}

// Nothing shows a headless run: say where its picture and its data went.
void ReportWhereThingsWent(const CommandLine& options, const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (!options.screenshot.empty())
        std::printf("screenshot saved to %s\n", std::filesystem::absolute(options.screenshot, ec).c_str());
    std::printf("data folder: %s\n", std::filesystem::absolute(dataDir, ec).c_str());
    std::fflush(stdout);
}

} // namespace

SimulationSettings SimulationSettings::Read(const Engine::Settings& settings) {
    SimulationSettings simulation;
    if (auto seed = settings.WholeNumber("random.seed", 0, UINT32_MAX))
        simulation.seed = static_cast<uint32_t>(*seed);
    // About 1970 to 3000: what the store's dates can hold.
    simulation.clockStartUnixSeconds =
        settings.WholeNumber("headless.clockStartUnixSeconds", 0, 32'503'680'000);
    return simulation;
}

std::unique_ptr<GameSession> GameSession::Start(const CommandLine& options, int& exitCode) {
    std::unique_ptr<GameSession> session(new GameSession());
    session->m_Options = options;
    const std::filesystem::path assets = Engine::AssetPaths::FindAssetsDir();
    Sdk::FacebookSettings facebook;
    Sdk::KochavaSettings kochava;
    try {
        session->m_Settings = Engine::Settings::Load(assets / "config" / "settings.json");
        session->m_Host = Engine::HostSettings::Read(session->m_Settings);
        session->m_Simulation = SimulationSettings::Read(session->m_Settings);
        Tavo::SecureStoreSecrets::FromSettings(session->m_Settings); // refused here, not in the first scene
        facebook = Sdk::FacebookSettings::Load(assets / "config" / "sdk.json");
        kochava = Sdk::KochavaSettings::Load(assets / "config" / "sdk.json");
        session->m_Scene = GameApp::LoadGameData(assets);
        if (options.levels)
            session->m_Scene.levels = *options.levels;
        CheckSettingsReadLater(session->m_Settings, assets);
    } catch (const Engine::SettingsError& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        exitCode = EXIT_USAGE;
        return nullptr;
    } catch (const std::exception& e) { // out of memory, or a library's fault, while the files were read
        std::fprintf(stderr, "spotless: the game's files in %s cannot be read: %s\n", assets.c_str(),
                     e.what());
        exitCode = EXIT_USAGE;
        return nullptr;
    }

    Engine::RuntimeOptions& runtimeOptions = session->m_RuntimeOptions;
    runtimeOptions.settings = session->m_Settings;
    runtimeOptions.editor = options.editor;
    runtimeOptions.lockstepWorkers = options.headless; // frame N is the same frame on every machine
    runtimeOptions.dataDir = !options.dataDir.empty() ? std::filesystem::path(options.dataDir)
                             : !session->m_Host.dataDir.empty()
                                 ? std::filesystem::path(session->m_Host.dataDir)
                                 : Engine::AssetPaths::DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(runtimeOptions.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "spotless: cannot create the data folder %s: %s\n",
                     runtimeOptions.dataDir.c_str(), ec.message().c_str());
        exitCode = EXIT_USAGE;
        return nullptr;
    }
    // Before anything in the folder is read: a second game on it would overwrite the first one's progress.
    std::string lockError;
    session->m_DataFolderLock = Engine::DataFolderLock::Take(runtimeOptions.dataDir, &lockError);
    if (!session->m_DataFolderLock) {
        std::fprintf(stderr,
                     "spotless: the data folder %s: %s; close that game or give --data-dir another folder\n",
                     runtimeOptions.dataDir.c_str(), lockError.c_str());
        exitCode = EXIT_USAGE;
        return nullptr;
    }
    // Checked once the data folder exists: the picture may go there.
    if (const std::string problem =
            options.screenshot.empty() ? "" : ScreenshotFileProblem(options.screenshot);
        !problem.empty()) {
        std::fprintf(stderr, "spotless: --screenshot: %s\n", problem.c_str());
        exitCode = EXIT_USAGE;
        return nullptr;
    }
    // SDL would turn these signals into a quit event that a headless run never reads; we handle them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGHUP, StopOnSignal); // the terminal closed: end as cleanly as on SIGTERM
    Engine::Logger::Instance().AddSink(
        std::make_shared<Engine::FileLogSink>((runtimeOptions.dataDir / "spotless.log").string()));
    Engine::MainThreadDispatcher::Instance().MarkMainThread();
    if (const std::optional<uint32_t> seed = RunSeed(options, session->m_Simulation)) {
        Engine::Random::Instance().Seed(*seed);
        Tavo::RandomUtils::Seed(*seed);
    }
    Sdk::FacebookSdk::Instance().Configure(facebook, runtimeOptions.dataDir);
    Sdk::KochavaSdk::Instance().Configure(kochava, runtimeOptions.dataDir);

    if (options.frameRate > 0) {
        session->m_Host.window.frameSeconds = 1.0 / options.frameRate;
        if (!options.headless)
            session->m_Host.window.frameCap = options.frameRate;
    }
    if (options.autoplay > 0) {
        session->m_Player.emplace(options.autoplay,
                                  options.compactLevelLines ? LevelLineForm::Compact : LevelLineForm::Plain);
        session->m_Player->TakeRewards(options.takeRewards);
        session->m_Player->BuyGuns(options.buyGuns);
        if (options.personPlayer)
            session->m_Player->PlayAsPerson(RunSeed(options, session->m_Simulation).value_or(1));
        else if (const std::optional<uint32_t> seed =
                     options.seed ? options.seed : session->m_Simulation.seed)
            session->m_Player->SeedAim(*seed); // else the perfect player's own seed
    }
    // A headless run ends by itself: after 600 frames, or when its player or its panel shot is done.
    const bool endsItself = session->m_Player || ((options.developerPanel || !options.openScreen.empty()) &&
                                                  !options.screenshot.empty());
    session->m_FrameLimit = options.frames > 0 ? options.frames : (options.headless && !endsItself ? 600 : 0);
    return session;
}

GameSession::~GameSession() {
    Sdk::FacebookSdk::Instance().Shutdown();
}

Engine::WallTime GameSession::ClockStart() const {
    if (m_Simulation.clockStartUnixSeconds)
        return Engine::WallTime(std::chrono::seconds(*m_Simulation.clockStartUnixSeconds));
    return std::chrono::system_clock::now();
}

void GameSession::RequestStop() {
    s_StopRequested.store(true);
}

void GameSession::Begin(Engine::Runtime& runtime, StepFrame step, RequestScreenshot screenshot) {
    m_Runtime = &runtime;
    m_Step = std::move(step);
    m_Screenshot = std::move(screenshot);
    runtime.App().SetPlatform(m_Host.platform);
    GameApp::AddSystems(runtime, m_Settings);
    SceneCatalogue::Register(runtime, m_Scene);
    // Start-up lasts until the game scene has run its first frame.
    runtime.SetStartupChecks(true);
    if (m_Options.startLevel > 0)
        runtime.Prefs().SetInt(GameManager::LEVEL_KEY, m_Options.startLevel);
    runtime.LoadSceneNow(GameScene::LOADING_BUILD_INDEX);
    if (m_Player) {
        m_Player->PlayEveryStep(runtime);
        m_Player->OnFinished([this] { m_Finishing = true; });
        if (m_Options.screenshotAtProgress > 0)
            m_Player->OnProgress(static_cast<float>(m_Options.screenshotAtProgress) / 100.0f,
                                 [this] { m_Finishing = true; });
    }
}

bool GameSession::Frame() {
    if (m_Over)
        return false;
    if (m_FrameLimit > 0 && m_FrameCount >= m_FrameLimit) {
        StopRunning();
        return false;
    }
    constexpr int PANEL_SETTLE_FRAMES = 30; // the panel's window is laid out and drawn by then
    Engine::Runtime& runtime = *m_Runtime;
    if (m_Player) {
        m_Player->BeforeFrame(runtime);
        if (m_Player->GaveUp()) {
            StopRunning();
            return false;
        }
    }
    if (m_Options.developerPanel && !m_PanelOpen)
        m_PanelOpen = OpenDeveloperPanel(runtime);
    else if (!m_Options.openScreen.empty() && !m_PanelOpen)
        m_PanelOpen = OpenScreen(runtime, m_Options.openScreen);
    else if (m_PanelOpen && ++m_PanelFrames == PANEL_SETTLE_FRAMES && !m_Options.screenshot.empty())
        m_Finishing = true;
    const bool last = m_Finishing || (m_FrameLimit > 0 && m_FrameCount == m_FrameLimit - 1);
    if (last && !m_Options.screenshot.empty())
        m_Screenshot(m_Options.screenshot);
    const bool inGame =
        runtime.ActiveScene() && runtime.ActiveScene()->BuildIndex() == GameScene::GAME_BUILD_INDEX;
    if (m_Options.frameStats) {
        const auto now = std::chrono::steady_clock::now();
        if (m_FrameCount > 0)
            m_FrameStats.Add(std::chrono::duration<double>(now - m_FrameStart).count());
        m_FrameStart = now;
    }
    ++m_FrameCount;
    // The run ends with the frame that was the last when it began; the player may finish within a frame's
    // later steps, and then the frame after is the last, the one kept as the screenshot.
    if (!m_Step() || (m_Finishing && (last || m_Options.screenshot.empty())) || s_StopRequested.load()) {
        StopRunning();
        return false;
    }
    if (inGame)
        runtime.SetStartupChecks(false);
    // Counted in steps since the game scene came in, so that a run at a lower frame rate prints the lines of
    // the steps it shares with the run at 60.
    if (m_Options.cleanTrace > 0 && runtime.ActiveScene() &&
        runtime.ActiveScene()->BuildIndex() == GameScene::GAME_BUILD_INDEX) {
        const int played = runtime.GetTime().FrameCount() - runtime.ActiveSceneSince();
        if (played / m_Options.cleanTrace > m_TracedSteps / m_Options.cleanTrace)
            std::printf("frame %d: clean %.7f\n", played, static_cast<double>(Cleaner::Clean()));
        m_TracedSteps = played;
    }
    return true;
}

void GameSession::StopRunning() {
    m_Over = true;
    if (m_Options.frameStats) {
        if (m_FrameCount > 0) // the last frame, up to now
            m_FrameStats.Add(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_FrameStart).count());
        std::printf("%s\n", m_FrameStats.Line().c_str());
        std::fflush(stdout);
    }
    m_Runtime->Quit(); // saves the store
    if (const std::string failure = m_Runtime->Prefs().LastSaveFailure(); !failure.empty())
        m_SaveFailure =
            "the game could not be saved to " + m_Runtime->Prefs().FilePath().string() + ": " + failure;
}

int GameSession::Finish(const std::string& screenshotError) const {
    if (!m_SaveFailure.empty()) {
        std::fprintf(stderr, "spotless: %s\n", m_SaveFailure.c_str());
        return EXIT_RUN_FAILED;
    }
    if (!screenshotError.empty()) {
        std::fprintf(stderr, "spotless: cannot write the screenshot %s: %s\n", m_Options.screenshot.c_str(),
                     screenshotError.c_str());
        return EXIT_RUN_FAILED;
    }
    if (m_Options.headless && !m_Options.levels)
        ReportWhereThingsWent(m_Options, m_RuntimeOptions.dataDir);
    if (m_Player && m_Player->GaveUp()) {
        std::fprintf(stderr, "spotless: the built-in player gave up %s\n", m_Player->GaveUpLine().c_str());
        return EXIT_RUN_FAILED;
    }
    if (m_Player && !m_Player->Finished() && m_FrameLimit <= 0 && m_Options.screenshotAtProgress <= 0) {
        std::fprintf(stderr, "spotless: the built-in player cleared %d of %d levels before the run ended\n",
                     m_Player->Played(), m_Options.autoplay);
        return EXIT_RUN_FAILED;
    }
    return EXIT_DONE;
}

} // namespace App
