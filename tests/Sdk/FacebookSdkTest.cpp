// The Facebook stand-in: initialisation on its worker thread, recorded app events, its settings file.
#include "Sdk/FacebookSdk.h"

#include "Engine/Base/MainThreadDispatcher.h"
#include "Engine/Base/Settings.h"
#include "Support/JsonLines.h"
#include "Support/TestWorld.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A private SDK per test; the delay is long enough that only FinishInitNow ends it.
class FacebookSdkTest : public ::testing::Test {
protected:
    // The successful outcome and the 3600 s delay apply to each test unless it calls Configure
    // again before its Init, as the failing and zero-delay tests do.
    void SetUp() override { sdk.Configure(Sdk::FacebookSettings{3600.0, true}, world.DataDir()); }

    // Declared before the SDK, so it is destroyed after it: the data folder and the log capture
    // outlast whatever the SDK still does in its destructor.
    Testing::TestWorld world;
    Sdk::FacebookSdk sdk;
};

TEST_F(FacebookSdkTest, InitCompletesOnAWorkerThreadOnlyAfterTheDelayEnds) {
    std::atomic<int> calls{0};
    // Not atomic, yet not a race: it is written before calls is incremented, and the test reads it
    // after loading the 1 from calls, which orders the two accesses.
    std::thread::id handlerThread;
    sdk.Init([&] {
        handlerThread = std::this_thread::get_id();
        calls++;
    });
    // With an hour still to wait, the worker cannot finish between Init and these two checks, so
    // they do not depend on thread timing.
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_EQ(calls.load(), 0);

    // The release must come before the wait; in the other order WaitForInit would sit out the 3600
    // s delay.
    sdk.FinishInitNow();
    sdk.WaitForInit();
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(calls.load(), 1);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
}

// Follows the two hops of an answer: the handler runs on the worker and only queues a closure, and
// the closure runs when this thread pumps. Both lambdas capture locals by reference, which holds
// because Pump is called before the test returns.
TEST_F(FacebookSdkTest, HandlerPostingToTheDispatcherRunsAtTheNextPump) {
    auto& dispatcher = Engine::MainThreadDispatcher::Instance();
    bool ranOnMain = false;
    bool initializedWhenRun = false;
    sdk.Init([&] {
        dispatcher.Post([&] {
            ranOnMain = dispatcher.IsMainThread();
            initializedWhenRun = sdk.IsInitialized();
        });
    });
    sdk.FinishInitNow();
    sdk.WaitForInit();
    // The handler has already run here, since WaitForInit has returned. The flag is still false
    // and one entry is queued, so Post from the worker defers the closure instead of running it in
    // place.
    EXPECT_FALSE(ranOnMain);
    EXPECT_EQ(dispatcher.QueuedCount(), 1u);
    dispatcher.Pump();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(initializedWhenRun);
}

// The handler reports that initialisation has ended, not that it worked, so a caller has to ask
// IsInitialized to tell the two outcomes apart.
TEST_F(FacebookSdkTest, FailingInitCallsTheHandlerAndStaysUninitialised) {
    sdk.Configure(Sdk::FacebookSettings{0.0, false}, world.DataDir());
    std::atomic<int> calls{0};
    sdk.Init([&] { calls++; });
    sdk.WaitForInit();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(sdk.IsInitialized());
}

TEST_F(FacebookSdkTest, ZeroDelayCompletesWithoutRelease) {
    sdk.Configure(Sdk::FacebookSettings{0.0, true}, world.DataDir());
    // An Init without a handler is accepted. With a delay of 0 the wait returns without any
    // FinishInitNow.
    sdk.Init(nullptr);
    sdk.WaitForInit();
    EXPECT_TRUE(sdk.IsInitialized());
}

TEST_F(FacebookSdkTest, AnInitWhileOneIsInFlightWaitsForItsAnswer) {
    std::vector<std::string> calls;
    std::mutex callsMutex;
    // Builds a named handler. The name is captured by value because the parameter is gone once
    // record returns, while the vector and the mutex are shared by reference.
    auto record = [&](std::string name) {
        return [&, name] {
            // The handlers run on the SDK's worker thread, so the vector is filled under a lock.
            std::lock_guard lock(callsMutex);
            calls.push_back(name + (sdk.IsInitialized() ? " ready" : " not ready"));
        };
    };
    sdk.Init(record("first"));
    sdk.Init(record("second"));
    EXPECT_FALSE(sdk.IsInitialized()); // the second call started nothing of its own
    sdk.FinishInitNow();
    sdk.WaitForInit();
    // One release answers both calls, in the order they were made. Each handler already sees
    // IsInitialized as true, so the state must be set before the handlers run.
    EXPECT_EQ(calls, (std::vector<std::string>{"first ready", "second ready"}));

    // Once finished, a new Init runs again.
    sdk.Init(record("third"));
    // The earlier release does not carry over: the new run has its own 3600 s delay and has to be
    // released again.
    sdk.FinishInitNow();
    sdk.WaitForInit();
    EXPECT_EQ(calls.back(), "third ready");
}

TEST_F(FacebookSdkTest, ShutdownAbandonsAPendingInitAndJoinsTheWorker) {
    std::atomic<int> calls{0};
    sdk.Init([&] { calls++; });
    // Shutdown ends the hour-long delay without treating it as complete, so the handler is dropped
    // and the SDK stays uninitialised.
    sdk.Shutdown();
    EXPECT_EQ(calls.load(), 0);
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.WaitForInit(); // returns: nothing in flight any more
}

TEST_F(FacebookSdkTest, AppEventsAndActivationAreRecordedOneLineEach) {
    Engine::Json params = Engine::Json::object();
    params["count"] = 3;
    params["version"] = "B";
    // No Init comes first: app events are recorded whether or not the SDK is initialised.
    sdk.LogAppEvent("show_full_ad", 1.0f, &params);
    sdk.ActivateApp();
    sdk.LogAppEvent("click_banner_ads", 0.5f);

    ASSERT_EQ(sdk.RecordFile(), world.DataDir() / "sdk-facebook.jsonl");
    const auto lines = Testing::ReadJsonLines(sdk.RecordFile());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "appEvent");
    EXPECT_EQ(lines[0]["name"], "show_full_ad");
    // 1.0 and 0.5 have exact float representations, so comparing the recorded values with doubles
    // needs no tolerance. A value such as 0.1f would not compare equal to 0.1.
    EXPECT_EQ(lines[0]["valueToSum"], 1.0);
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"count":3,"version":"B"})");
    // Only the type is checked, because the time differs from run to run.
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[1]["event"], "activateApp");
    EXPECT_EQ(lines[2]["name"], "click_banner_ads");
    EXPECT_EQ(lines[2]["valueToSum"], 0.5);
    // An event logged without parameters still gets the field, as an empty object, so readers of
    // the file need not test for its presence.
    EXPECT_EQ(lines[2]["parameters"], Engine::Json::object());
}

TEST_F(FacebookSdkTest, UnwritableRecordFolderWarnsOnceAndDoesNotThrow) {
    // Neither "missing" nor "folder" exists below the data folder, so the record file cannot be
    // opened. Two events are then logged to show that the warning is not repeated for the second.
    sdk.Configure(Sdk::FacebookSettings{}, world.DataDir() / "missing" / "folder");
    sdk.LogAppEvent("a", 1.0f);
    sdk.LogAppEvent("b", 1.0f);
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Warning,
                                 "SDK stand-in cannot record to " + sdk.RecordFile().string()),
              1);
}

// In a run whose workers keep lockstep with the frames (a headless run), the delay is the engine's time and
// the answer comes at the frame that reaches its end, however slow the worker thread is; shut down first,
// the SDK answers nothing and the engine's frames go on.
TEST(FacebookSdkEngineClockTest, TheDelayEndsAtTheFrameItsEngineTimeReachesOnAnyMachine) {
    Testing::TestWorld world(false, Testing::Workers::Lockstep);
    auto& dispatcher = Engine::MainThreadDispatcher::Instance();
    Sdk::FacebookSdk sdk;
    // Half a second is 30 frames of 1/60 s, so an Init made after frame 1 is due at frame 31.
    sdk.Configure(Sdk::FacebookSettings{0.5, true}, world.DataDir());
    world.Step(); // the engine's clock is at 1/60 s
    int answeredAt = 0;
    sdk.Init([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a worker on a busy machine
        // Posted rather than assigned on the worker, so answeredAt changes only inside Pump on
        // this thread and the loop can read it without a lock.
        dispatcher.Post([&] { answeredAt = world.Runtime().GetTime().FrameCount(); });
    });
    // 0 doubles as "not answered yet". The limit of 60 frames is about twice the wait needed, so a
    // lost answer ends in a failed check instead of an endless loop.
    for (int frame = 0; frame < 60 && answeredAt == 0; ++frame) {
        world.Step();
        dispatcher.Pump();
        // Checked after every frame, so initialisation may become visible neither a frame before
        // the answer nor a frame after it.
        EXPECT_EQ(sdk.IsInitialized(), answeredAt != 0);
    }
    EXPECT_EQ(answeredAt, 31); // the first frame at 1/60 s + 0.5 s or later

    bool answered = false;
    sdk.Init([&] { answered = true; });
    sdk.Shutdown();
    // 60 frames are one second of engine time, twice the delay. The steps must also return, which
    // shows that the frames no longer wait for the abandoned worker.
    world.Step(60);
    EXPECT_FALSE(answered);
}

// One file content and what loading it should give. When ok is false, Load has to throw and the
// last two fields are not read.
struct SettingsCase {
    const char* text;
    bool ok;
    double delay;
    bool succeeds;
};

TEST(FacebookSettingsTest, ReadsItsSectionWithDefaultsAndRejectsBadValues) {
    // A missing section and an empty one both give the defaults, 1.0 s and success. A negative
    // delay, a string for the delay, a number for the flag and truncated JSON are refused instead
    // of being replaced by defaults.
    const SettingsCase cases[] = {
        {R"({"facebook":{"initDelaySeconds":0.25,"initSucceeds":false}})", true, 0.25, false},
        {R"({"mediation":{},"facebook":{}})", true, 1.0, true},
        {R"({})", true, 1.0, true},
        {R"({"facebook":{"initDelaySeconds":-1}})", false, 0, false},
        {R"({"facebook":{"initDelaySeconds":"soon"}})", false, 0, false},
        {R"({"facebook":{"initSucceeds":1}})", false, 0, false},
        {R"({"facebook":)", false, 0, false},
    };
    Testing::TempDir dir;
    const auto file = dir.Path() / "sdk.json";
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it. Opening it also truncates, so nothing of the previous case remains.
        std::ofstream(file) << c.text;
        if (!c.ok) {
            EXPECT_THROW(Sdk::FacebookSettings::Load(file), Engine::SettingsError);
            continue;
        }
        const Sdk::FacebookSettings s = Sdk::FacebookSettings::Load(file);
        EXPECT_EQ(s.initDelaySeconds, c.delay);
        EXPECT_EQ(s.initSucceeds, c.succeeds);
    }
    // A missing file is an error here, whereas a missing section inside a readable file is not.
    EXPECT_THROW(Sdk::FacebookSettings::Load(dir.Path() / "absent.json"), Engine::SettingsError);
}

TEST(FacebookSettingsTest, TheShippedConfigurationLoads) {
    const auto file = std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "config" / "sdk.json";
    EXPECT_NO_THROW(Sdk::FacebookSettings::Load(file));
}

} // namespace
