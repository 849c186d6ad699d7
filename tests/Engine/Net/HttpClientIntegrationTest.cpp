// HttpClient against a real local server: results, status errors, transport failures, limits, cancelling.
#include "Engine/Net/HttpClient.h"

#include "Support/LocalHttpServer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Engine::HttpClient;
using Engine::HttpOptions;
using Engine::HttpRequest;
using Engine::HttpResult;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Tests::LocalHttpServer;

// Bound on polling rounds, far above what a healthy run needs.
constexpr int MAX_POLLS = 20000;

// Polls first and checks afterwards, so a condition that the first Poll fulfils returns without a
// sleep. With 20000 rounds and a sleep of at least 1 ms in each, a condition that stays false
// gives up after no less than 20 seconds and returns false, which fails the calling test instead
// of hanging the run.
bool PollUntil(HttpClient& client, const std::function<bool()>& done) {
    for (int i = 0; i < MAX_POLLS; ++i) {
        client.Poll();
        if (done()) {
            return true;
        }
        // Leaves the processor to the server's threads between rounds. Without it the loop could
        // spend all its rounds before a handler had run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The lambda holds the request by reference, so the caller must keep its handle until this
// returns.
bool PollUntilDone(HttpClient& client, const HttpRequest& request) {
    return PollUntil(client, [&] { return request.IsDone(); });
}

// A loopback port that is bound but not listening: connecting to it is refused, and no other
// process can take it while this object lives.
class RefusingPort {
public:
    RefusingPort() {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays zero from the value-initialisation above, which asks the system to pick a
        // free one at bind.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // getsockname reads back the port the system chose. If any of the three calls fails,
        // m_Port keeps its 0, which the test checks for before it uses the port.
        if (m_Socket >= 0 && ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_Port = ntohs(address.sin_port);
        }
    }
    // The descriptor is -1 when socket() failed, and then there is nothing to close.
    ~RefusingPort() {
        if (m_Socket >= 0) {
            ::close(m_Socket);
        }
    }
    int Port() const { return m_Port; }

private:
    int m_Socket = -1;
    int m_Port = 0;
};

// Starts a fresh server for each test. The handlers run on the server's threads while the test
// polls on its own, so the counters and the release flag below are touched only under m_Mutex.
// Once m_Released is set it stays set for the rest of the test, and from then on "/hang" and
// "/pair" answer without waiting.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Server = std::make_unique<LocalHttpServer>();
        m_Server->Reply("/ok", 200, "hello");
        m_Server->Reply("/missing", 404, "not here");
        m_Server->Reply("/broken", 500, "oops");
        m_Server->Reply("/teapot", 418, "");
        m_Server->Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/ok");
        });
        m_Server->Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        // curl would follow this one by default.
        m_Server->Get("/to-ftp",
                      [port = m_Server->Port()](const httplib::Request&, httplib::Response& response) {
                          // The redirect points back at this server's own port, so a client that
                          // did follow it would find something listening there, and the failure
                          // could not be put down to a closed port.
                          response.set_redirect(fmt::format("ftp://127.0.0.1:{}/ok", port));
                      });
        // Every answer leads back here, so only the client's own redirect limit can end the chain.
        m_Server->Get("/loop", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop");
        });
        // Answers only once the test releases it.
        m_Server->Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(m_Mutex);
            // Counted before the wait, so a test that sees the new count knows that its request
            // has reached the handler and is being held.
            ++m_Hanging;
            m_Changed.notify_all();
            // The wait gives up the mutex while it sleeps, which lets further handlers enter and
            // lets Hanging() read the count. The predicate covers a release that came before the
            // wait began, as well as spurious wake-ups.
            m_Changed.wait(lock, [&] { return m_Released; });
            response.set_content("late", "text/plain");
        });
        // Answers only once two requests are being served at the same time.
        m_Server->Get("/pair", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(m_Mutex);
            ++m_PairArrived;
            m_Changed.notify_all();
            // The first request arrives, makes the count 1 and sleeps; the second makes it 2, and
            // its notify wakes the first, so both go on. m_Released is the way out for a lone
            // request whose partner never came, since TearDown would otherwise wait for it without
            // end.
            m_Changed.wait(lock, [&] { return m_Released || m_PairArrived >= 2; });
            // Echoing n lets the test tell whether each answer ended up with the request that
            // asked for it.
            response.set_content("pair " + request.get_param_value("n"), "text/plain");
        });
    }

    void TearDown() override {
        // Stopping the server waits for its handlers, so let the held ones go first.
        ReleaseHeldHandlers();
        // The mutex and the condition variable are declared after m_Server and would therefore be
        // destroyed before it. Stopping the server here ends the handlers while both still exist.
        // A test may have reset the server already, in which case this does nothing.
        m_Server.reset();
    }

    void ReleaseHeldHandlers() {
        {
            // Setting the flag under the mutex closes the gap between a handler's check of the
            // predicate and its sleep; a notify that fell into that gap would be lost. Calling
            // this a second time does no harm, and TearDown does so after a test that has already
            // released the handlers.
            std::lock_guard lock(m_Mutex);
            m_Released = true;
        }
        m_Changed.notify_all();
    }

    int Hanging() {
        std::lock_guard lock(m_Mutex);
        return m_Hanging;
    }

    std::unique_ptr<LocalHttpServer> m_Server;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // How many requests have entered "/hang" since the test began. It is not lowered when they
    // leave, so tests wait for running totals.
    int m_Hanging = 0;
    int m_PairArrived = 0;
    bool m_Released = false;
};

// --- Answers from the server -----------------------------------------------------------------------

TEST_F(HttpClientTest, SuccessfulAnswersCarryStatusAndBody) {
    const std::string hostAndPort = "127.0.0.1:" + std::to_string(m_Server->Port());
    const std::vector<std::string> urls = {
        m_Server->Url("/ok"),
        "HTTP://" + hostAndPort + "/ok", // the scheme is case-insensitive
        m_Server->Url("/redirect"),      // redirects are followed
    };
    // One client serves all the addresses in turn, so anything left over from one transfer would
    // show in the next.
    HttpClient client;
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        const auto request = client.Get(url);
        // The handle reports the address as it was asked for. For "/redirect" that differs from
        // the place the body finally came from.
        EXPECT_EQ(request->Url(), url);
        ASSERT_TRUE(PollUntilDone(client, *request));
        const HttpResult& result = request->Result();
        EXPECT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, "hello");
    }
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusGivesStatusLineAndKeepsBody) {
    struct Case {
        std::string path;
        long status;
        std::string error;
        std::string body;
    };
    // The teapot answer has no body, which shows that the error text is taken from the status line
    // and does not depend on a body being there.
    const std::vector<Case> cases = {
        {"/missing", 404, "HTTP/1.1 404 Not Found", "not here"},
        {"/broken", 500, "HTTP/1.1 500 Internal Server Error", "oops"},
        {"/teapot", 418, "HTTP/1.1 418 I'm a teapot", ""},
    };
    HttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto request = client.Get(m_Server->Url(c.path));
        ASSERT_TRUE(PollUntilDone(client, *request));
        const HttpResult& result = request->Result();
        // An error status is a failure to the caller even though the transfer itself worked, so
        // status, body and error are all filled in.
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
    }
}

TEST_F(HttpClientTest, BadRedirectsFailWithoutFollowingThem) {
    struct Case {
        std::string path;
        std::string errorFragment;
    };
    const std::vector<Case> cases = {
        // Only http and https may be redirected to.
        {"/to-file", "Protocol \"file\" not supported or disabled"},
        {"/to-ftp", "Protocol \"ftp\" not supported or disabled"},
        {"/loop", "Maximum (5) redirects followed"},
    };
    HttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto request = client.Get(m_Server->Url(c.path));
        ASSERT_TRUE(PollUntilDone(client, *request));
        const HttpResult& result = request->Result();
        EXPECT_FALSE(result.Ok());
        EXPECT_THAT(result.error, HasSubstr(c.errorFragment));
        // Neither the redirect answers nor their targets may leave anything in the body of a
        // failed result.
        EXPECT_EQ(result.body, "");
    }
}

// --- Transport failures and limits -----------------------------------------------------------------

TEST_F(HttpClientTest, RefusedConnectionIsATransportError) {
    // Must live until the request is done, because closing the socket would let another process
    // take the port.
    const RefusingPort port;
    ASSERT_NE(port.Port(), 0);
    HttpClient client;
    const auto request = client.Get("http://127.0.0.1:" + std::to_string(port.Port()) + "/ok");
    ASSERT_TRUE(PollUntilDone(client, *request));
    const HttpResult& result = request->Result();
    EXPECT_FALSE(result.Ok());
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_THAT(result.error, HasSubstr("onnect"));
    // Status 0 means that no HTTP answer arrived, which tells a transport failure from an error
    // status such as 404.
    EXPECT_EQ(result.status, 0);
}

TEST_F(HttpClientTest, SilentServerHitsTheTotalTimeout) {
    // Connecting to the local server succeeds well within 5 seconds, so it is the total limit of
    // 0.3 seconds that ends the transfer while the handler is still holding its answer. The
    // handler itself is let go in TearDown.
    HttpClient client({.connectTimeoutSeconds = 5, .totalTimeoutSeconds = 0.3});
    const auto request = client.Get(m_Server->Url("/hang"));
    ASSERT_TRUE(PollUntilDone(client, *request));
    const HttpResult& result = request->Result();
    EXPECT_FALSE(result.Ok());
    EXPECT_THAT(result.error, HasSubstr("timed out"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.body, "");
}

TEST_F(HttpClientTest, BodyLimitHoldsWithAndWithoutAnnouncedLength) {
    constexpr std::size_t LIMIT = 1024;
    // 65536 bytes, 64 times the limit.
    const std::string big(64 * 1024, 'x');
    const std::string exact(LIMIT, 'y');
    m_Server->Reply("/big", 200, big);
    m_Server->Reply("/exact", 200, exact);
    // Chunked: no Content-Length, so only counting the bytes as they arrive can stop it.
    m_Server->Get("/big-chunked", [&big](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&big](size_t offset, httplib::DataSink& sink) {
            // The offset counts the bytes already sent. Pieces of 4096 bytes would need 16 calls
            // for the whole body, and the call at offset 65536 ends it, but the first piece alone
            // already goes past the limit of 1024.
            if (offset < big.size()) {
                sink.write(big.data() + offset, std::min<size_t>(4096, big.size() - offset));
            } else {
                sink.done();
            }
            return true;
        });
    });

    struct Case {
        std::string path;
        bool ok;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/big", false, ""},
        {"/big-chunked", false, ""},
        {"/exact", true, exact}, // exactly at the limit is allowed
    };
    HttpClient client;
    // Options not named here take their default values.
    client.SetOptions({.maxBodyBytes = LIMIT});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto request = client.Get(m_Server->Url(c.path));
        ASSERT_TRUE(PollUntilDone(client, *request));
        const HttpResult& result = request->Result();
        EXPECT_EQ(result.Ok(), c.ok) << result.error;
        if (!c.ok) {
            // The message contains the limit in bytes, so this text has to change along with
            // LIMIT.
            EXPECT_EQ(result.error, "response body exceeds 1024 bytes");
        }
        // A body that is too long is dropped whole; the part that arrived before the limit was
        // reached is not handed out.
        EXPECT_EQ(result.body, c.body);
    }
}

TEST_F(HttpClientTest, UnfetchableAddressesFailAtOnceWithoutNetwork) {
    const std::string port = std::to_string(m_Server->Port());
    struct Case {
        std::string url;
        std::string errorFragment;
    };
    // Both spellings of the file scheme expect the lower-case name in the message. An address
    // without a scheme counts as malformed and is not taken for http.
    const std::vector<Case> cases = {
        {"file:///etc/passwd", "unsupported address scheme \"file\""},
        {"FILE:///etc/passwd", "unsupported address scheme \"file\""},
        {"ftp://127.0.0.1:" + port + "/ok", "unsupported address scheme \"ftp\""},
        {"gopher://127.0.0.1:" + port + "/ok", "unsupported address scheme \"gopher\""},
        {"dict://127.0.0.1:" + port + "/ok", "unsupported address scheme \"dict\""},
        {"", "malformed address"},
        {"garbage", "malformed address"},
        {"://127.0.0.1/ok", "malformed address"},
        {"127.0.0.1:" + port + "/ok", "malformed address"},
        {"ht tp://127.0.0.1/ok", "malformed address"},
        {"http://", "malformed address"},
        {"http://127.0.0.1:" + port + "/a b", "malformed address"},
    };
    HttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto request = client.Get(c.url);
        // Done before any Poll: nothing was handed to curl.
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(client.ActiveCount(), 0u);
        EXPECT_THAT(request->Result().error, StartsWith(c.errorFragment));
        EXPECT_EQ(request->Result().status, 0);
    }
    // The address with a space in its path names the running server, so a request that slipped
    // through would be counted here.
    EXPECT_EQ(m_Server->RequestCount(), 0);
}

// --- Several requests, dropped handles, cancelling --------------------------------------------------

TEST_F(HttpClientTest, TwoRequestsAreInFlightTogether) {
    HttpClient client;
    // Each "/pair" answer waits for the other request to arrive, so this passes only if both run at once.
    const auto first = client.Get(m_Server->Url("/pair?n=1"));
    const auto second = client.Get(m_Server->Url("/pair?n=2"));
    // Requests count as active from Get on, before the first Poll.
    EXPECT_EQ(client.ActiveCount(), 2u);
    // If the client ran them one after the other, the first would be held for a partner that never
    // comes, and the polling would run out and return false.
    ASSERT_TRUE(PollUntil(client, [&] { return first->IsDone() && second->IsDone(); }));
    EXPECT_TRUE(first->Result().Ok()) << first->Result().error;
    EXPECT_TRUE(second->Result().Ok()) << second->Result().error;
    EXPECT_EQ(first->Result().body, "pair 1");
    EXPECT_EQ(second->Result().body, "pair 2");
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, DroppedRequestIsLetGoWhileInFlight) {
    HttpClient client;
    auto request = client.Get(m_Server->Url("/hang"));
    // Waits until the server holds the request, so that the handle is dropped in the middle of a
    // transfer and not before it has started.
    ASSERT_TRUE(PollUntil(client, [&] { return Hanging() == 1; }));
    // Cancel is not called; losing this handle is the only sign the client gets.
    request.reset();
    // The server never answers, so only the client letting go ends the transfer.
    EXPECT_TRUE(PollUntil(client, [&] { return client.ActiveCount() == 0; }));
}

TEST_F(HttpClientTest, CancelCompletesAtOnceAndALateAnswerChangesNothing) {
    HttpClient client;
    const auto request = client.Get(m_Server->Url("/hang"));
    ASSERT_TRUE(PollUntil(client, [&] { return Hanging() == 1; }));
    request->Cancel();
    // No Poll lies between Cancel and this check, so the cancelling itself must complete the
    // request. The transfer behind it may take some polling to go away, which the wait for
    // ActiveCount allows for.
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result().error, HttpRequest::CANCELLED_ERROR);
    EXPECT_EQ(request->Result().status, 0);
    EXPECT_TRUE(PollUntil(client, [&] { return client.ActiveCount() == 0; }));

    // The held handler now answers, into a connection the client has closed.
    ReleaseHeldHandlers();
    // Stopping the server waits for the handler to finish, so the late answer has been dealt with
    // on the server's side before the Poll that follows.
    m_Server.reset();
    client.Poll();
    EXPECT_EQ(request->Result().error, HttpRequest::CANCELLED_ERROR);
    EXPECT_EQ(request->Result().body, "");
}

TEST_F(HttpClientTest, CancelAfterCompletionKeepsTheResult) {
    HttpClient client;
    const auto request = client.Get(m_Server->Url("/ok"));
    ASSERT_TRUE(PollUntilDone(client, *request));
    // Cancelling a finished request must leave it alone: the result stays a success and does not
    // turn into CANCELLED_ERROR.
    request->Cancel();
    EXPECT_TRUE(request->Result().Ok());
    EXPECT_EQ(request->Result().body, "hello");
}

TEST_F(HttpClientTest, CancelAllAndDestroyingTheClientCompleteEveryRequest) {
    // Held by pointer so that the test can destroy the client while a request is still running.
    auto client = std::make_unique<HttpClient>(HttpOptions{});
    const auto first = client->Get(m_Server->Url("/hang"));
    const auto second = client->Get(m_Server->Url("/hang"));
    ASSERT_TRUE(PollUntil(*client, [&] { return Hanging() == 2; }));
    client->CancelAll();
    // Checked without another Poll: CancelAll has to let go of the transfers itself, where the
    // tests of a single request allow some rounds for it.
    EXPECT_EQ(client->ActiveCount(), 0u);
    for (const auto& request : {first, second}) {
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result().error, HttpRequest::CANCELLED_ERROR);
    }

    // A request that outlives its client still completes, so nothing waits on it for ever.
    const auto third = client->Get(m_Server->Url("/hang"));
    // The total is 3 because the two cancelled requests were counted too.
    ASSERT_TRUE(PollUntil(*client, [&] { return Hanging() == 3; }));
    client.reset();
    ASSERT_TRUE(third->IsDone());
    EXPECT_EQ(third->Result().error, HttpRequest::CANCELLED_ERROR);
}

// --- Blocking convenience ---------------------------------------------------------------------------

TEST_F(HttpClientTest, GetBlockingReturnsTheFinishedResult) {
    HttpClient client;
    // The test does no polling here; the call returns only with a finished result.
    const HttpResult ok = client.GetBlocking(m_Server->Url("/ok"));
    EXPECT_TRUE(ok.Ok()) << ok.error;
    EXPECT_EQ(ok.body, "hello");

    const HttpResult missing = client.GetBlocking(m_Server->Url("/missing"));
    EXPECT_EQ(missing.error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing.body, "not here");

    // The blocking call reports a refused scheme through the same error field, and no server is
    // needed as the address fails before any network use.
    const HttpResult bad = client.GetBlocking("ftp://127.0.0.1/");
    EXPECT_THAT(bad.error, StartsWith("unsupported address scheme"));
    EXPECT_EQ(client.ActiveCount(), 0u);
}

} // namespace
