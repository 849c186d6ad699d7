// A run in the browser: the game on the page's canvas, its frames driven by the page's main loop. The
// page's address parameters are the command line; the store lives in the page's persistent folder.
#include "App/GameApp.h"

#include "App/ExitCodes.h"
#include "App/GameSession.h"
#include "App/Scenes/GameScene.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Host/BrowserHost.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace App {

namespace {

// The folder the page mounts on the browser's persistent storage before the game starts.
constexpr const char* PAGE_DATA_DIR = "/data";

// The run and its host live as long as the page's loop.
std::unique_ptr<GameSession> s_Session;
std::unique_ptr<Engine::BrowserHost> s_Host;
bool s_Started = false;
bool s_Playable = false;

// Tells the page (and its tests) how far the game got: "started" after the first frame, "playable" once
// the game scene has run (and drawn) its first frame, "ended" with the exit code when the run is over.
void TellPage(const char* state, int code) {
    // The page's JavaScript, which clang-format would break.
    // clang-format off
    EM_ASM({
        if (Module.onGameState)
            Module.onGameState(UTF8ToString($0), $1);
    }, state, code);
    // clang-format on
}

bool InGameScene() {
    const Engine::Scene* scene = s_Host->GetRuntime().ActiveScene();
    return scene != nullptr && scene->BuildIndex() == GameScene::GAME_BUILD_INDEX;
}

bool RunFrame() {
    // A frame builds the scene it switches to at its end: the game scene is on screen after the frame it
    // was active in from the start.
    const bool inGame = InGameScene();
    bool running = false;
    try {
        running = s_Session->Frame();
    } catch (const Engine::StartupError& e) {
        std::fprintf(stderr, "spotless: start-up failed: %s\n", e.what());
        TellPage("ended", EXIT_USAGE);
        return false;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        TellPage("ended", EXIT_RUN_FAILED);
        return false;
    }
    if (!s_Started) {
        s_Started = true;
        TellPage("started", 0);
    }
    if (!s_Playable && inGame) {
        s_Playable = true;
        TellPage("playable", 0);
    }
    return running;
}

// The run and its host stay: the page shows the last frame, and nothing runs any more.
void EndRun() {
    TellPage("ended", s_Session->Finish(""));
}

} // namespace

bool GameApp::ChecksLevelsAtLoad() {
    return false;
}

int GameApp::Run(const CommandLine& commandLine) {
    CommandLine options = commandLine;
    if (options.dataDir.empty())
        options.dataDir = PAGE_DATA_DIR;
    int exitCode = EXIT_DONE;
    s_Session = GameSession::Start(options, exitCode);
    if (!s_Session) {
        TellPage("ended", exitCode);
        return exitCode;
    }
    try {
        Engine::WindowOptions windowOptions = s_Session->Host().window;
        windowOptions.virtualTime = options.headless; // the page's frames step a fixed time: a repeatable run
        s_Host = std::make_unique<Engine::BrowserHost>(s_Session->RuntimeOptions(), windowOptions);
        if (Engine::VirtualClock* clock = s_Host->GetVirtualClock())
            clock->SetWallTime(s_Session->ClockStart());
        s_Session->Begin(
            s_Host->GetRuntime(), [] { return s_Host->Step(); }, [](const std::string&) {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        s_Host.reset();
        s_Session.reset();
        TellPage("ended", EXIT_RUN_FAILED);
        return EXIT_RUN_FAILED;
    }
    s_Host->RunMainLoop(RunFrame, EndRun);
    return EXIT_DONE;
}

} // namespace App
