// One run of the game, whatever drives its frames: start-up (settings, data folder, logger, seeds, SDK
// stand-ins), the built-in player and the developer-panel shot frame by frame, and the run's exit code.
// The desktop drives Frame in a loop; the browser from its page's main loop.
#pragma once

#include "App/AutoPlayer.h"
#include "App/GameApp.h"
#include "Engine/Base/Clock.h"
#include "Engine/Base/Settings.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Host/FrameStats.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Storage/DataFolderLock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace App {

// What makes a run repeatable: the generator's seed and the virtual clock's start.
struct SimulationSettings {
    std::optional<uint32_t> seed;
    std::optional<long long> clockStartUnixSeconds;

    static SimulationSettings Read(const Engine::Settings& settings);
};

class GameSession {
public:
    // Reads and checks everything a run needs before anything is built, makes the data folder and
    // starts the log there. Null with `exitCode` set (and one line on stderr) when start-up fails.
    static std::unique_ptr<GameSession> Start(const CommandLine& options, int& exitCode);
    ~GameSession(); // shuts the SDK stand-ins down
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    const CommandLine& Options() const { return m_Options; }
    const Engine::RuntimeOptions& RuntimeOptions() const { return m_RuntimeOptions; }
    const Engine::HostSettings& Host() const { return m_Host; }
    // Where a virtual clock starts: the setting, else now, so the dates a run stores are real.
    Engine::WallTime ClockStart() const;

    using StepFrame = std::function<bool()>;                           // false once the app quit
    using RequestScreenshot = std::function<void(const std::string&)>; // saves the frame drawn next
    // Sets the runtime up (systems, scenes, stored start level) and loads the first scene.
    void Begin(Engine::Runtime& runtime, StepFrame step, RequestScreenshot screenshot);
    // Feeds the built-in player (and again between the frame's steps), runs one frame; false once the run
    // is over (then the runtime has quit).
    bool Frame();
    // The run's exit code, once Frame returned false; `screenshotError` is the host's reason, if any.
    int Finish(const std::string& screenshotError) const;

    // Set from a signal handler: the next frame ends the run as a quit would (the store is saved).
    static void RequestStop();

private:
    GameSession() = default;
    void StopRunning();

    CommandLine m_Options;
    Engine::Settings m_Settings;
    Engine::HostSettings m_Host;
    SimulationSettings m_Simulation;
    GameSceneOptions m_Scene;
    Engine::RuntimeOptions m_RuntimeOptions;
    std::unique_ptr<Engine::DataFolderLock> m_DataFolderLock; // held for the whole run
    std::optional<AutoPlayer> m_Player;
    int m_FrameLimit = 0;

    Engine::Runtime* m_Runtime = nullptr;
    StepFrame m_Step;
    RequestScreenshot m_Screenshot;
    int m_FrameCount = 0;
    bool m_Finishing = false;
    bool m_PanelOpen = false;
    int m_PanelFrames = 0; // frames the developer panel has been open
    int m_TracedSteps = 0; // steps of play when the clean trace last looked
    bool m_Over = false;
    std::string m_SaveFailure; // why the store could not be saved at the end, if it could not
    // From one frame's start to the next's (--frame-stats).
    Engine::FrameStats m_FrameStats;
    std::chrono::steady_clock::time_point m_FrameStart;
};

} // namespace App
