// The headless test world.
#include "Support/TestWorld.h"

#include "Engine/Base/MainThreadDispatcher.h"
#include "Framework/Controllers.h"
#include "Framework/EventController.h"
#include "Framework/Pool.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"

#include <atomic>
#include <unistd.h>

namespace Testing {

// Sets up the process state a headless test runs in and takes it down again. A TempDir gets its
// own folder name from the process id and a counter, and wipes whatever a former process with the
// same id left there. A TestWorld clears the shared registries, attaches a capturing log and only
// then creates the host. That state is process-wide, so two worlds must not be alive at once.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    m_Path = std::filesystem::temp_directory_path() /
             ("spotless-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed delete from throwing out of the destructor, which
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

// The empty path makes the other constructor create and own a temporary folder.
TestWorld::TestWorld(bool editor, Workers workers) : TestWorld({}, editor, workers) {}

void TestWorld::ResetRegistries() {
    Tavo::Controllers::ResetForTests();
    Tavo::Pool::ResetForTests();
    Tavo::EventController::ResetForTests();
    Sdk::FacebookSdk::Instance().Reset();
    Sdk::KochavaSdk::Instance().Reset();
}

TestWorld::TestWorld(const std::filesystem::path& dataDir, bool editor, Workers workers) {
    if (dataDir.empty()) {
        m_OwnData = std::make_unique<TempDir>();
        m_DataDir = m_OwnData->Path();
    } else {
        m_DataDir = dataDir;
    }
    ResetRegistries();
    Engine::Logger::Instance().Reset(false);
    m_Logs = std::make_shared<Engine::CaptureLogSink>();
    Engine::Logger::Instance().AddSink(m_Logs);
    Engine::MainThreadDispatcher::Instance().Reset();
    Engine::MainThreadDispatcher::Instance().MarkMainThread();
    Engine::RuntimeOptions options;
    options.dataDir = m_DataDir;
    options.editor = editor;
    options.lockstepWorkers = workers == Workers::Lockstep;
    // The shipped settings (secrets of the protected store, endpoints, the panel password).
    options.settings =
        Engine::Settings::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "config" / "settings.json");
    m_Host = std::make_unique<Engine::HeadlessHost>(std::move(options));
}

TestWorld::~TestWorld() {
    // The host goes before the registries are cleared under it. An owned folder outlives it, since
    // members are destroyed after this body.
    m_Host.reset();
    ResetRegistries();
    Engine::MainThreadDispatcher::Instance().Reset();
    Engine::Logger::Instance().Reset(true);
}

void TestWorld::AddScene(int index, std::function<void(Engine::Scene&)> build, bool load) {
    // The lambda holds a copy of build, so it can still run when the scene is loaded after this
    // call returns.
    Runtime().RegisterScene(index,
                            Engine::SceneDefinition{"Scene" + std::to_string(index), nullptr,
                                                    [build](Engine::Scene& s, std::any&) { build(s); }});
    if (load)
        Runtime().LoadSceneNow(index);
}

} // namespace Testing
