// The Facebook stand-in.
#include "Sdk/FacebookSdk.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/RuntimeSystem.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Sdk {

namespace {

// Ends the initialisation delays counted on an engine's clock: at the start of the first frame that
// reaches a delay's end, it releases the worker and waits until its handlers have returned.
class EngineClockDelays final : public Engine::IRuntimeSystem {
public:
    void Add(std::shared_ptr<FacebookSdk::EngineClockDelay> delay) { m_Delays.push_back(std::move(delay)); }

    void BeforeFrameStep(Engine::Runtime& runtime) override {
        const double now = runtime.GetTime().RealtimeSinceStartup();
        std::erase_if(m_Delays, [now](const std::shared_ptr<FacebookSdk::EngineClockDelay>& delay) {
            FacebookSdk* sdk = delay->sdk.load();
            if (sdk != nullptr && now + 1e-9 < delay->due)
                return false;
            if (sdk != nullptr) {
                sdk->FinishInitNow();
                sdk->WaitForInit();
            }
            return true;
        });
    }

private:
    std::vector<std::shared_ptr<FacebookSdk::EngineClockDelay>> m_Delays;
};

} // namespace

FacebookSdk& FacebookSdk::Instance() {
    static FacebookSdk sdk;
    return sdk;
}

FacebookSdk::FacebookSdk() = default;

FacebookSdk::~FacebookSdk() {
    Shutdown();
}

// A worker already running is not affected, because Init copied the delay and the outcome out of
// m_Settings when it started that worker.
void FacebookSdk::Configure(const FacebookSettings& settings, std::filesystem::path recordFolder) {
    {
        std::lock_guard lock(m_Mutex);
        m_Settings = settings;
    }
    m_Record.SetFolder(std::move(recordFolder));
}

FacebookSettings FacebookSdk::GetSettings() const {
    std::lock_guard lock(m_Mutex);
    return m_Settings;
}

void FacebookSdk::Init(InitCompleteHandler onInitComplete) {
    std::unique_lock lock(m_Mutex);
    if (m_InFlight) {
        Engine::Log("Facebook SDK: Init while an initialisation is in flight waits for it");
        m_Handlers.push_back(std::move(onInitComplete));
        return;
    }
    // A finished worker from an earlier Init is joined before the next one starts.
    if (m_Worker.Joinable()) {
        Engine::Worker finished = std::move(m_Worker);
        lock.unlock();
        finished.Join();
        lock.lock();
    }
    m_InFlight = true;
    m_ReleaseNow = false;
    m_Stop = false;
    m_Handlers.clear();
    m_Handlers.push_back(std::move(onInitComplete));
    m_InitSucceeds = m_Settings.initSucceeds;
    const double delay = std::clamp(m_Settings.initDelaySeconds, 0.0, 86400.0);
    DropEngineDelay(); // an earlier one that ended another way ends nothing now
    Engine::Runtime* engine = Engine::Runtime::TryCurrent();
    if (engine != nullptr && engine->LockstepWorkers()) {
        // The worker starts at the frame that reaches the delay's end (FinishInitNow).
        m_EngineDelay =
            std::make_shared<EngineClockDelay>(this, engine->GetTime().RealtimeSinceStartup() + delay);
        engine->EnsureSystem<EngineClockDelays>().Add(m_EngineDelay);
        return;
    }
    StartWorker(delay);
}

void FacebookSdk::StartWorker(double delay) {
    m_Worker.Start([this, delay] {
        std::vector<InitCompleteHandler> handlers;
        {
            std::unique_lock workerLock(m_Mutex);
            // Where workers run on the main thread, the delay is not simulated: nothing may block there.
            if (Engine::Worker::HasThreads())
                m_Wake.wait_for(workerLock, std::chrono::duration<double>(delay),
                                [this] { return m_ReleaseNow || m_Stop; });
            if (m_Stop) {
                m_Handlers.clear();
                m_InFlight = false;
                m_Done.notify_all();
                return;
            }
            if (m_InitSucceeds)
                m_Initialized = true;
        }
        // Handlers added while earlier ones run are called in the same round.
        while (true) {
            {
                std::lock_guard workerLock(m_Mutex);
                handlers = std::exchange(m_Handlers, {});
                if (handlers.empty()) {
                    m_InFlight = false;
                    m_Done.notify_all();
                    return;
                }
            }
            for (InitCompleteHandler& handler : handlers)
                if (handler)
                    handler();
        }
    });
}

void FacebookSdk::ActivateApp() {
    Engine::Json line = Engine::Json::object();
    line["event"] = "activateApp";
    line["initialized"] = IsInitialized();
    m_Record.Append(line);
}

// A missing value is written as null, which keeps it apart from a real 0; missing parameters
// become an empty object.
void FacebookSdk::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                              const Engine::Json* parameters) {
    Engine::Json line = Engine::Json::object();
    line["event"] = "appEvent";
    line["name"] = logEvent;
    if (valueToSum)
        line["valueToSum"] = Engine::JsonDetail::FloatToJsonDouble(*valueToSum);
    else
        line["valueToSum"] = nullptr;
    line["parameters"] = parameters ? *parameters : Engine::Json::object();
    m_Record.Append(line);
}

void FacebookSdk::FinishInitNow() {
    std::lock_guard lock(m_Mutex);
    m_ReleaseNow = true;
    m_Wake.notify_all();
    if (m_EngineDelay && m_InFlight && !m_Worker.Joinable()) {
        DropEngineDelay();
        StartWorker(0);
    }
}

void FacebookSdk::WaitForInit() {
    // Where jobs have no threads of their own, joining the worker runs its job here and now.
    if (!Engine::Worker::HasThreads()) {
        JoinWorker();
        return;
    }
    std::unique_lock lock(m_Mutex);
    m_Done.wait(lock, [this] { return !m_InFlight; });
}

void FacebookSdk::Shutdown() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
        m_Wake.notify_all();
        if (m_EngineDelay && !m_Worker.Joinable()) { // abandoned before its worker started
            m_Handlers.clear();
            m_InFlight = false;
            m_Done.notify_all();
        }
        DropEngineDelay();
    }
    JoinWorker();
}

void FacebookSdk::DropEngineDelay() {
    if (m_EngineDelay)
        m_EngineDelay->sdk.store(nullptr); // the engine may outlive this SDK, or this SDK the engine
    m_EngineDelay.reset();
}

void FacebookSdk::JoinWorker() {
    Engine::Worker worker;
    {
        std::lock_guard lock(m_Mutex);
        // The worker is moved out under the lock and joined without it, because its job needs
        // m_Mutex to finish.
        worker = std::move(m_Worker);
    }
    if (worker.IsCurrentJob())
        worker.Detach(); // a handler shutting its own SDK down: it ends right after returning
    else
        worker.Join();
}

void FacebookSdk::Reset() {
    Shutdown();
    std::lock_guard lock(m_Mutex);
    m_Settings = FacebookSettings{};
    m_InFlight = false;
    m_Handlers.clear();
    m_ReleaseNow = false;
    m_Stop = false;
    m_Initialized = false;
    m_Record.SetFolder({});
}

} // namespace Sdk
