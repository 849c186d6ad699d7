// Non-blocking HTTP GET on libcurl's multi interface, pumped once per frame by the engine.
#pragma once

#include "Engine/Core/Settings.h"
#include "Engine/Net/HttpRequest.h"
#include "Engine/Net/HttpResult.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// libcurl's own opaque multi handle type, declared exactly as curl.h does so this header stays free
// of curl's macros.
typedef void CURLM;

namespace Engine {

struct HttpOptions {
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    std::size_t maxBodyBytes = 8 * 1024 * 1024;

    // The "http" section: timeouts from 1 s to 10 min, a body cap from 1 KiB to 1 GiB. Throws
    // SettingsError naming the field (or the environment variable) and the range.
    static HttpOptions FromSettings(const Settings& settings);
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
    // Drives curl without waiting and completes finished requests. Transfers whose request was
    // cancelled or dropped by every holder are let go here.
    void Poll();
    // Transfers curl still holds (a cancelled or dropped one counts until the next Poll).
    std::size_t ActiveCount() const { return m_Transfers.size(); }
    // Completes every request in flight as cancelled and lets go of its transfer at once.
    void CancelAll();

    // For command-line tools: waits (on curl's sockets, not by spinning) until the request is done.
    HttpResult GetBlocking(const std::string& url);

    // Applies to requests started afterwards.
    void SetOptions(const HttpOptions& options) { m_Options = options; }
    const HttpOptions& Options() const { return m_Options; }

private:
    struct Transfer;
    void Finish(Transfer& transfer, int curlCode);
    void Discard(const Transfer* transfer);

    HttpOptions m_Options;
    CURLM* m_Multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> m_Transfers;
};

} // namespace Engine
