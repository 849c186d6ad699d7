// A headless test world: a runtime on a virtual clock with a temporary data folder, stepped by frames.
#pragma once

#include "Engine/Core/Logger.h"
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

class TestWorld {
public:
    explicit TestWorld(bool editor = false);
    ~TestWorld();

    Engine::HeadlessHost& Host() { return *m_Host; }
    Engine::Runtime& Runtime() { return m_Host->GetRuntime(); }
    Engine::VirtualClock& Clock() { return m_Host->Clock(); }
    Engine::CaptureLogSink& Logs() { return *m_Logs; }
    const std::filesystem::path& DataDir() const { return m_Data.Path(); }

    // A scene with build index `index` whose objects come from `build`; loaded now when `load` is set.
    void AddScene(int index, std::function<void(Engine::Scene&)> build, bool load = true);
    void Step(int frames = 1) { m_Host->Run(frames); }

private:
    TempDir m_Data;
    std::shared_ptr<Engine::CaptureLogSink> m_Logs;
    std::unique_ptr<Engine::HeadlessHost> m_Host;
};

} // namespace Testing
