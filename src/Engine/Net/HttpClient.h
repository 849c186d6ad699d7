// Non-blocking HTTP GET, pumped once per frame by the engine. The transfers themselves are the
// build's back end: libcurl's multi interface on the desktop, the browser's fetch in the browser.
#pragma once

#include "Engine/Base/Settings.h"
#include "Engine/Net/HttpRequest.h"
#include "Engine/Net/HttpResult.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Engine {

struct HttpOptions {
    // A browser has no connect timeout of its own: there the total timeout bounds the connection too.
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    std::size_t maxBodyBytes = 8 * 1024 * 1024;

    // The "http" section: timeouts from 1 s to 10 min, a body cap from 1 KiB to 1 GiB. Throws
    // SettingsError naming the field (or the environment variable) and the range.
    static HttpOptions FromSettings(const Settings& settings);
    // A timeout in whole milliseconds, at least 1: both back ends read 0 as "no limit", and every
    // request must have one.
    static long ToMilliseconds(double seconds);
};

// Main thread only. Get starts a transfer and returns at once; Poll (once per frame) moves every
// transfer on and completes the finished ones. Only http:// and https:// addresses are fetched.
class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});
    ~HttpClient(); // completes every request still in flight as cancelled
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Never blocks. A bad address gives a request that is already done with an error.
    std::shared_ptr<HttpRequest> Get(std::string url);
    // Moves transfers on without waiting and completes finished requests, in the order they finished.
    // Transfers whose request was cancelled or dropped by every holder are let go here.
    void Poll();
    // Transfers the back end still holds (a cancelled or dropped one counts until the next Poll).
    std::size_t ActiveCount() const;
    // Completes every request in flight as cancelled and lets go of its transfer at once.
    void CancelAll();

    // For command-line tools: waits (on the sockets, not by spinning) until the request is done. A
    // browser's main thread cannot wait: there it returns an error result at once.
    HttpResult GetBlocking(const std::string& url);

    // Applies to requests started afterwards.
    void SetOptions(const HttpOptions& options) { m_Options = options; }
    const HttpOptions& Options() const { return m_Options; }

private:
    // The transfers in flight and what the back end needs to run them; each back end defines it.
    struct Backend;

    // Hands a request whose address passed the shared checks to the back end. Empty when its transfer
    // is under way, else why it could not start.
    std::string Start(const std::shared_ptr<HttpRequest>& request);
    // For the back end: completing is reserved to the client.
    static void Complete(HttpRequest& request, HttpResult result) { request.Complete(std::move(result)); }

    HttpOptions m_Options;
    std::unique_ptr<Backend> m_Backend;
};

} // namespace Engine
