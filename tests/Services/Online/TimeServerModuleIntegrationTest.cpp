// The server-time client against a real local HTTP server: check types, answers, overlaps, polling.
#include "Services/Online/TimeServerModule.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Support/LocalHttpServer.h"
#include "Support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tavo::DateTime;
using Tavo::DateTimeKind;
using Tavo::TimeCheckType;
using Tavo::TimeServerModule;
using ::testing::HasSubstr;

// Bound on frames while a real HTTP answer is awaited; far above what a healthy run needs.
constexpr int MAX_FRAMES = 5000;
// Seconds east of UTC. Two hours carry the sample answer of 22:13:20 past midnight, so the local
// result differs in its date too.
constexpr long UTC_OFFSET = 2 * 3600;

// A loopback port that is bound but not listening: connecting to it is refused.
class RefusingPort {
public:
    // Binding with port 0 lets the system pick a free port, and getsockname reads back which one.
    // If any step fails the port stays 0, which the test using it checks first.
    RefusingPort() {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_Socket >= 0 && ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_Port = ntohs(address.sin_port);
    }
    // The socket stays open for the object's whole life, since closing it would free the port for
    // another process that might listen there.
    ~RefusingPort() {
        if (m_Socket >= 0)
            ::close(m_Socket);
    }
    int Port() const { return m_Port; }

private:
    int m_Socket = -1;
    int m_Port = 0;
};

// Records every call of a callback.
struct Calls {
    std::vector<bool> results;
    std::function<void(bool)> Callback() {
        // The lambda keeps a pointer to this object, so a Calls must outlive every request that
        // was given its callback. Results are appended, so one object can follow several requests
        // in order.
        return [this](bool result) { results.push_back(result); };
    }
};

class TimeServerModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_World.Clock().SetUtcOffset(UTC_OFFSET);
        // The builder fills in both host pointers, and the module made below dereferences one of
        // them, so the scene has to come first.
        m_World.AddScene(0, [this](Engine::Scene& scene) {
            m_HostObject = &scene.CreateObject("Services");
            m_Host = &m_HostObject->AddComponent<Engine::Component>();
        });
        m_Module = std::make_unique<TimeServerModule>(*m_Host, nullptr);
        // Each route stands for one kind of answer: a plain number, JSON, an empty body, a number
        // too large for 64 bits, a negative number with white space around it, and an HTTP error.
        m_Server.Reply("/helper/get_time_utc", 200, "1700000000");
        m_Server.Reply("/json", 200, R"({"time": 1700000000})", "application/json");
        m_Server.Reply("/empty", 200, "");
        m_Server.Reply("/huge", 200, "99999999999999999999999");
        m_Server.Reply("/negative", 200, " -1\n");
        m_Server.Reply("/missing", 404, "not here");
        // Holds the request on a server thread until the test sets the release flag. The counter
        // goes up before the wait, so a test can tell that the request has really arrived. Once
        // the flag is set, later requests here are answered at once.
        m_Server.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(m_Mutex);
            ++m_Hanging;
            m_Changed.wait(lock, [&] { return m_Released; });
            response.set_content("1700000000", "text/plain");
        });
    }

    void TearDown() override {
        // Stopping the server waits for its handlers, so let the held ones go first.
        {
            std::lock_guard lock(m_Mutex);
            m_Released = true;
        }
        m_Changed.notify_all();
        // The module refers to a component of the world, so it goes before the members are
        // destroyed.
        m_Module.reset();
    }

    // Frames until `condition` holds; the server is real, so a little real time passes per frame.
    bool StepUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < MAX_FRAMES; ++i) {
            // Checked before stepping, so a condition that already holds costs no frame and no
            // time.
            if (condition())
                return true;
            // Requests make progress through frames, while the sleep gives the server threads real
            // time to answer.
            m_World.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last check, because the final step may have made the condition true.
        return condition();
    }

    // True once no request is running, whether it succeeded or failed; returns false when the
    // frame limit runs out, so callers assert on it.
    bool Settled() {
        return StepUntil([this] { return !m_Module->IsRequestInFlight(); });
    }

    std::string Url(const std::string& path) const { return m_Server.Url(path); }

    // The server outlives the world, so the client's kept-alive connections close before it stops.
    Tests::LocalHttpServer m_Server;
    Testing::TestWorld m_World;
    Engine::SceneObject* m_HostObject = nullptr;
    Engine::Component* m_Host = nullptr;
    std::unique_ptr<TimeServerModule> m_Module;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // Guarded by the mutex, like the counter below, because the test thread and server threads
    // both touch it. It is not set back, so the hanging route stays open for the rest of the test.
    bool m_Released = false;
    // Counts arrivals and does not go down when a request is answered.
    int m_Hanging = 0;
};

TEST_F(TimeServerModuleTest, OfflineAnswersAtOnceWithTheDeviceClockAndSendsNothing) {
    // A working address is set on purpose: a request sent by mistake would reach the server and be
    // counted.
    m_Module->SetServerURL(Url("/helper/get_time_utc"));
    Calls calls;
    m_Module->RequestTimeNow(calls.Callback());
    EXPECT_EQ(calls.results, std::vector<bool>{true}); // before RequestTimeNow returned
    EXPECT_FALSE(m_Module->IsHaveTimeNow());
    // A few frames give a request that was merely delayed the chance to show up in the count.
    m_World.Step(3);
    EXPECT_EQ(m_Server.RequestCount(), 0);

    const DateTime deviceNow = DateTime::Now();
    EXPECT_EQ(deviceNow.Kind(), DateTimeKind::Local);
    EXPECT_EQ(m_Module->GetTimeNowToLocal(), deviceNow);
    EXPECT_EQ(m_Module->GetTimeNow(), deviceNow); // local kind, not converted to UTC
}

TEST_F(TimeServerModuleTest, OnlineAnswerIsHeldInUtcAndLocalAndDoesNotAdvance) {
    m_Module->SetCheckType(TimeCheckType::AllOnline);
    m_Module->SetServerURL(Url("/helper/get_time_utc"));
    // The device clock is set well away from the server's 1'700'000'000, so a result taken from
    // the device could not pass for the server's answer.
    m_World.Clock().SetWallTime(Engine::WallTime(std::chrono::seconds(1'800'000'000)));
    Calls calls;
    m_Module->RequestTimeNow(calls.Callback());
    // Unlike the offline case, the callback must not run inside the call.
    EXPECT_TRUE(calls.results.empty());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(calls.results, std::vector<bool>{true});
    ASSERT_TRUE(m_Module->IsHaveTimeNow());

    const DateTime now = m_Module->GetTimeNow();
    EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(now.ToString(), "2023-11-14 22:13:20");
    const DateTime local = m_Module->GetTimeNowToLocal();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToString(), "2023-11-15 00:13:20");
    EXPECT_EQ(local.ToUniversalTime(), now);
    EXPECT_EQ(m_World.Logs().Count("Time Server now:2023-11-14 22:13:20"), 1);
    EXPECT_EQ(m_World.Logs().Count("Time Server to Local now:2023-11-15 00:13:20"), 1);
    EXPECT_EQ(m_World.Logs().Count("TimeServer: 1700000000"), 1);

    // Even after a minute of world time the held answer is unchanged: it is the moment the server
    // reported, not a running clock.
    m_World.Host().RunFor(60);
    EXPECT_EQ(m_Module->GetTimeNow(), now);
    EXPECT_EQ(m_Module->GetTimeNowToLocal(), local);
}

TEST_F(TimeServerModuleTest, AnswersUnderEachCheckType) {
    // Lives outside the loop so that the port stays taken, and refusing, through all cases.
    RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/helper/get_time_utc";
    struct Case {
        TimeCheckType type;
        std::string url;
        bool callback;
        bool haveTime;
        std::string logged; // a line that must appear (exactly, or as a prefix when it ends in ": ")
    };
    // The same answers are tried under two check types. With AllOnline a failure reports false.
    // With Mix the callback still gets true, but no server time is held, so callers must use
    // IsHaveTimeNow to tell the sources apart. The negative body is valid: its white space is
    // ignored and -1 is one second before 1970.
    const std::vector<Case> cases = {
        {TimeCheckType::AllOnline, Url("/helper/get_time_utc"), true, true,
         "Time Server now:2023-11-14 22:13:20"},
        {TimeCheckType::AllOnline, Url("/json"), false, false, "error to long"},
        {TimeCheckType::AllOnline, Url("/empty"), false, false, "error to long"},
        {TimeCheckType::AllOnline, Url("/huge"), false, false, "error to long"},
        {TimeCheckType::AllOnline, Url("/negative"), true, true, "Time Server now:1969-12-31 23:59:59"},
        {TimeCheckType::AllOnline, Url("/missing"), false, false, "Error get time server: "},
        {TimeCheckType::AllOnline, unreachable, false, false, "Error get time server: "},
        {TimeCheckType::Mix, Url("/helper/get_time_utc"), true, true, "Time Server now:2023-11-14 22:13:20"},
        {TimeCheckType::Mix, Url("/json"), true, false, "error to long"},
        {TimeCheckType::Mix, Url("/missing"), true, false, "Error get time server: HTTP/1.1 404"},
        {TimeCheckType::Mix, unreachable, true, false, "Error get time server: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " type " + std::to_string(static_cast<int>(c.type)));
        // Without this a line logged by an earlier case could satisfy the check of a later one.
        m_World.Logs().Clear();
        // One module serves all cases, so a case that expects no held time also proves that the
        // success before it was cleared.
        m_Module->SetCheckType(c.type);
        m_Module->SetServerURL(c.url);
        Calls calls;
        m_Module->RequestTimeNow(calls.Callback());
        ASSERT_TRUE(Settled());
        EXPECT_EQ(calls.results, std::vector<bool>{c.callback});
        EXPECT_EQ(m_Module->IsHaveTimeNow(), c.haveTime);
        EXPECT_TRUE(m_World.Logs().Contains(c.logged));
        EXPECT_TRUE(m_World.Logs().Contains("time run:"));
        // Without a held answer the getter falls back to the device clock.
        if (!c.haveTime) {
            EXPECT_EQ(m_Module->GetTimeNow(), DateTime::Now());
        }
    }
}

TEST_F(TimeServerModuleTest, NewRequestClearsTheHeldResultAndAFailureKeepsItHidden) {
    m_Module->SetCheckType(TimeCheckType::AllOnline);
    m_Module->SetServerURL(Url("/helper/get_time_utc"));
    m_Module->RequestTimeNow(nullptr); // an absent callback is allowed
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(m_Module->IsHaveTimeNow());

    // This route blocks, which keeps the request in flight while the getters are checked.
    m_Module->SetServerURL(Url("/hang"));
    m_Module->RequestTimeNow(nullptr);
    EXPECT_FALSE(m_Module->IsHaveTimeNow()); // during a request the device's time is returned
    EXPECT_EQ(m_Module->GetTimeNow(), DateTime::Now());
    {
        std::lock_guard lock(m_Mutex);
        m_Released = true;
    }
    m_Changed.notify_all();
    ASSERT_TRUE(Settled());
    // The released handler sends a valid number, so the request that hid the old result ends with
    // a new one.
    EXPECT_TRUE(m_Module->IsHaveTimeNow());

    m_Module->SetServerURL(Url("/missing"));
    m_Module->RequestTimeNow(nullptr);
    ASSERT_TRUE(Settled());
    // The failure does not bring back the answer held before the request.
    EXPECT_FALSE(m_Module->IsHaveTimeNow());
    EXPECT_EQ(m_Module->GetTimeNowToLocal(), DateTime::Now());
}

TEST_F(TimeServerModuleTest, SilentServerEndsAsAFailureAfterTheTimeoutAndDoesNotBlockLaterRequests) {
    // The server accepts the connection and then stays silent, so it is the total limit of 0.3 s
    // that ends the request. StepUntil sleeps at least 1 ms on each of up to 5000 frames, which
    // leaves ample real time for it.
    m_World.Runtime().Http().SetOptions({.connectTimeoutSeconds = 5, .totalTimeoutSeconds = 0.3});
    m_Module->SetCheckType(TimeCheckType::AllOnline);
    m_Module->SetServerURL(Url("/hang"));
    Calls calls;
    m_Module->RequestTimeNow(calls.Callback());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(calls.results, std::vector<bool>{false});
    EXPECT_TRUE(m_World.Logs().Contains("Error get time server: "));

    // The earlier handler is still being held by the server while this request is answered.
    m_Module->SetServerURL(Url("/helper/get_time_utc"));
    m_Module->RequestTimeNow(calls.Callback());
    ASSERT_TRUE(Settled());
    // Both requests share one record, so the order shows one failure followed by one success and
    // no late extra call.
    EXPECT_EQ(calls.results, (std::vector<bool>{false, true}));
}

TEST_F(TimeServerModuleTest, SecondRequestInTheSameFrameIsDroppedWithItsCallback) {
    m_Module->SetCheckType(TimeCheckType::AllOnline);
    m_Module->SetServerURL(Url("/helper/get_time_utc"));
    Calls first;
    Calls second;
    m_Module->RequestTimeNow(first.Callback());
    // The first request is still in flight, so this one is neither queued nor reported as a
    // failure: its callback is simply not called.
    m_Module->RequestTimeNow(second.Callback());
    ASSERT_TRUE(Settled());
    // Extra frames would expose a second request that had only been postponed.
    m_World.Step(5);
    EXPECT_EQ(m_Server.RequestCount(), 1);
    EXPECT_EQ(first.results, std::vector<bool>{true});
    EXPECT_TRUE(second.results.empty());
}

TEST_F(TimeServerModuleTest, RequestStoppedWithItsHostDoesNotBlockTheNextOne) {
    m_Module->SetCheckType(TimeCheckType::AllOnline);
    m_Module->SetServerURL(Url("/hang"));
    Calls calls;
    m_Module->RequestTimeNow(calls.Callback());
    // Waits until the server holds the request, so that the host is stopped in the middle of a
    // real exchange and not before sending.
    ASSERT_TRUE(StepUntil([this] {
        std::lock_guard lock(m_Mutex);
        return m_Hanging == 1;
    }));
    // Deactivating the host stops its tasks; the request never calls back.
    m_HostObject->SetActive(false);
    m_World.Step();
    m_HostObject->SetActive(true);
    // The in-flight state must end with the stopped task; otherwise every later request would be
    // dropped as an overlap.
    EXPECT_FALSE(m_Module->IsRequestInFlight());

    m_Module->SetServerURL(Url("/helper/get_time_utc"));
    m_Module->RequestTimeNow(calls.Callback());
    ASSERT_TRUE(Settled());
    // The single entry belongs to the second request; the stopped one, which used the same record,
    // added none.
    EXPECT_EQ(calls.results, std::vector<bool>{true});
}

TEST_F(TimeServerModuleTest, OfflinePollAnswersOneFrameAfterStartAndThenEveryPeriod) {
    Calls calls;
    m_Module->RequestTimeAuto(60, calls.Callback());
    // Starting the poll calls nothing back by itself, even offline, where a direct request answers
    // at once.
    EXPECT_TRUE(calls.results.empty());
    m_World.Step();
    EXPECT_EQ(calls.results.size(), 1u);

    // Quarter-second frames bracket the period closely: at 59.5 s there is still one call, at 60.5
    // s the second has come, and at 120.5 s the third.
    m_World.Host().SetFrameSeconds(0.25);
    m_World.Host().RunFor(59.5); // the period is measured from the start of the previous request
    EXPECT_EQ(calls.results.size(), 1u);
    m_World.Host().RunFor(1.0);
    EXPECT_EQ(calls.results.size(), 2u);
    m_World.Host().RunFor(60.0);
    EXPECT_EQ(calls.results.size(), 3u);
    EXPECT_EQ(calls.results, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(m_Server.RequestCount(), 0);
}

TEST_F(TimeServerModuleTest, OnlinePollRetriesOnlyOnceTheRequestInFlightHasEnded) {
    m_Module->SetCheckType(TimeCheckType::AllOnline);
    m_Module->SetServerURL(Url("/hang"));
    Calls calls;
    m_Module->RequestTimeAuto(1, calls.Callback());
    m_World.Step();
    // The request must have reached the server before world time is advanced, or the count below
    // could still be 0.
    ASSERT_TRUE(StepUntil([this] {
        std::lock_guard lock(m_Mutex);
        return m_Hanging == 1;
    }));
    // Several periods pass while the request hangs: the poll's calls are dropped.
    m_World.Host().RunFor(5);
    EXPECT_EQ(m_Server.RequestCount(), 1);
    EXPECT_TRUE(calls.results.empty());

    {
        std::lock_guard lock(m_Mutex);
        m_Released = true;
    }
    m_Changed.notify_all();
    ASSERT_TRUE(StepUntil([&] { return calls.results.size() == 1; }));
    // The period had already passed, so the next request begins on a following frame.
    ASSERT_TRUE(StepUntil([this] { return m_Server.RequestCount() == 2; }));
}

TEST_F(TimeServerModuleTest, DefaultUrlUsesTheDefaultPath) {
    EXPECT_THAT(TimeServerModule::RequestUrl(), ::testing::EndsWith(TimeServerModule::DEFAULT_REQUEST_PATH));
    EXPECT_EQ(m_Module->ServerUrl(), TimeServerModule::RequestUrl());
    // Setting an address only stores and logs it here; no request is made, so the host need not
    // exist.
    m_Module->SetServerURL("http://example.test/t");
    EXPECT_EQ(m_World.Logs().Count("Set server url: http://example.test/t"), 1);
}

} // namespace
