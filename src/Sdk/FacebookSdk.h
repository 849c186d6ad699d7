// Stand-in for the Facebook SDK: initialisation on a worker, app activation, app events.
#pragma once

#include "Engine/Base/Json.h"
#include "Engine/Base/Worker.h"
#include "Sdk/FacebookSettings.h"
#include "Sdk/SdkEventLog.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Sdk {

// Like the vendor's SDK it is one per process (Instance()); its own tests may make private ones.
// Every app event and activation is appended to "sdk-facebook.jsonl" in the data folder.
class FacebookSdk {
public:
    using InitCompleteHandler = std::function<void()>;

    static constexpr const char* RECORD_FILE = "sdk-facebook.jsonl";

    static FacebookSdk& Instance();

    FacebookSdk();
    ~FacebookSdk();
    FacebookSdk(const FacebookSdk&) = delete;
    FacebookSdk& operator=(const FacebookSdk&) = delete;

    // Settings for the next Init; `recordFolder` empty means the running engine's data folder.
    void Configure(const FacebookSettings& settings, std::filesystem::path recordFolder = {});
    FacebookSettings GetSettings() const;
    std::filesystem::path RecordFile() const { return m_Record.FilePath(); }

    // True once an initialisation has completed successfully. Safe from any thread.
    bool IsInitialized() const { return m_Initialized.load(); }
    // Starts the initialisation: after the configured delay a worker thread sets the initialised flag
    // (or leaves it clear when initialisation is set to fail) and then calls `onInitComplete` on that
    // worker thread, as the vendor's SDK may. An Init while one is in flight starts nothing: its handler
    // is called, after the earlier ones, when that initialisation completes (a new scene's set-up asking
    // while the old scene's is still running gets its answer too).
    // Where the running engine keeps its workers in lockstep with the frames (a headless run), the delay
    // is counted on the engine's clock: the worker starts at the first frame that reaches its end, which
    // waits for the handlers, so they answer at the same frame on any machine, in the browser as on the
    // desktop.
    void Init(InitCompleteHandler onInitComplete);
    // Reports that the app came to the foreground (recorded).
    void ActivateApp();
    // Records an app event with its value to sum and its parameters (copied into the record).
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum = std::nullopt,
                     const Engine::Json* parameters = nullptr);

    // Ends the simulated delay now: the pending initialisation completes at once.
    void FinishInitNow();
    // Blocks until no initialisation is in flight (its handler has returned). Returns at once when
    // none was started. Where workers have no threads it runs the started worker's job now instead; on
    // an engine's clock, call it once the delay has ended (FinishInitNow).
    void WaitForInit();
    // Abandons a pending initialisation (its handler is not called) and joins the worker.
    void Shutdown();
    // Shutdown, then back to a fresh SDK: not initialised, default settings, no record folder.
    void Reset();

    // A delay counted on an engine's clock: the frame that reaches `due` ends it (until the SDK lets go).
    struct EngineClockDelay {
        EngineClockDelay(FacebookSdk* owner, double dueAt) : sdk(owner), due(dueAt) {}
        std::atomic<FacebookSdk*> sdk;
        double due;
    };

private:
    void JoinWorker();
    // Under the mutex: the worker that ends the initialisation in flight after `delay` seconds.
    void StartWorker(double delay);
    // Under the mutex: the delay on an engine's clock, if any, no longer ends anything.
    void DropEngineDelay();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    FacebookSettings m_Settings;
    Engine::Worker m_Worker;
    std::vector<InitCompleteHandler> m_Handlers; // of the initialisation in flight, in call order
    bool m_InFlight = false;
    bool m_ReleaseNow = false;
    bool m_Stop = false;
    bool m_InitSucceeds = true;                      // of the initialisation in flight
    std::shared_ptr<EngineClockDelay> m_EngineDelay; // of the initialisation in flight, if its delay is one
    std::atomic<bool> m_Initialized{false};
    SdkEventLog m_Record{RECORD_FILE};
};

} // namespace Sdk
