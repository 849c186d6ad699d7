// A headless test world: a runtime on a virtual clock with a temporary data folder, stepped by frames.
#pragma once

#include "Engine/Base/Logger.h"
#include "Engine/Host/HeadlessHost.h"

#include <filesystem>
#include <memory>

namespace Testing {

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// How a world's worker threads move against its frames. Free: as fast as they can (a test that steps a
// load waits for its worker itself). Lockstep: as in a headless run of the game, a scene's preparation
// moves one reported step per frame, so frame N is the same frame however fast or slow the thread is.
enum class Workers { Free, Lockstep };

// Resets the process-wide registries (controllers, Pool, the event hub's statics, the SDK stand-ins,
// the logger and the dispatcher) when it starts and ends, so every test starts clean.
class TestWorld {
public:
    explicit TestWorld(bool editor = false, Workers workers = Workers::Free);
    // On an existing data folder (a second run of the same install).
    TestWorld(const std::filesystem::path& dataDir, bool editor, Workers workers = Workers::Free);
    ~TestWorld();

    Engine::HeadlessHost& Host() { return *m_Host; }
    Engine::Runtime& Runtime() { return m_Host->GetRuntime(); }
    Engine::VirtualClock& Clock() { return m_Host->Clock(); }
    Engine::CaptureLogSink& Logs() { return *m_Logs; }
    const std::filesystem::path& DataDir() const { return m_DataDir; }

    // A scene with build index `index` whose objects come from `build`; loaded now when `load` is set.
    void AddScene(int index, std::function<void(Engine::Scene&)> build, bool load = true);
    void Step(int frames = 1) { m_Host->Run(frames); }

private:
    static void ResetRegistries();

    std::unique_ptr<TempDir> m_OwnData;
    std::filesystem::path m_DataDir;
    std::shared_ptr<Engine::CaptureLogSink> m_Logs;
    std::unique_ptr<Engine::HeadlessHost> m_Host;
};

} // namespace Testing
