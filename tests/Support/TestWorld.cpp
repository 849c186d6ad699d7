// The headless test world.
#include "Support/TestWorld.h"

#include "Engine/Core/MainThreadDispatcher.h"

#include <atomic>
#include <unistd.h>

namespace Testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    m_Path = std::filesystem::temp_directory_path() /
             ("spotless-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

TestWorld::TestWorld(bool editor) {
    Engine::Logger::Instance().Reset(false);
    m_Logs = std::make_shared<Engine::CaptureLogSink>();
    Engine::Logger::Instance().AddSink(m_Logs);
    Engine::MainThreadDispatcher::Instance().Reset();
    Engine::MainThreadDispatcher::Instance().MarkMainThread();
    Engine::RuntimeOptions options;
    options.dataDir = m_Data.Path();
    options.editor = editor;
    m_Host = std::make_unique<Engine::HeadlessHost>(std::move(options));
}

TestWorld::~TestWorld() {
    m_Host.reset();
    Engine::MainThreadDispatcher::Instance().Reset();
    Engine::Logger::Instance().Reset(true);
}

void TestWorld::AddScene(int index, std::function<void(Engine::Scene&)> build, bool load) {
    Runtime().RegisterScene(index, Engine::SceneDefinition{"Scene" + std::to_string(index), nullptr,
                                                           [build](Engine::Scene& s, std::any&) { build(s); }});
    if (load)
        Runtime().LoadSceneNow(index);
}

} // namespace Testing
