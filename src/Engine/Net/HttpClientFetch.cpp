// HttpClient's browser back end on emscripten_fetch: the browser runs each transfer; its callbacks
// (on the main thread, between frames) only record how the transfer ended, and Poll completes the
// requests, so callers see completions at the same point of the frame as on the desktop.
#include "Engine/Net/HttpClient.h"

#include "Engine/Net/HttpReceiver.h"

#include <emscripten/em_js.h>
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// emscripten_fetch keeps each transfer's XMLHttpRequest in its `Fetch.xhrs` list under the fetch's id.
// The helpers' bodies are JavaScript, which clang-format would break.
// clang-format off

// Whether the browser can parse the address at all (XMLHttpRequest.open throws on one it cannot).
EM_JS(int, BrowserParsesAddress, (const char* url), {
    try {
        new URL(UTF8ToString(url));
        return 1;
    } catch (error) {
        return 0;
    }
});

// emscripten_fetch reports a timeout as a plain error with status 0, like a refused connection; this
// sets `*timedOut` first, so the two can be told apart.
EM_JS(void, WatchTimeout, (unsigned id, int* timedOut), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr)
        return;
    var report = xhr.ontimeout;
    xhr.ontimeout = function(event) {
        HEAP32[timedOut >> 2] = 1;
        if (report)
            report(event);
    };
});

// Stops the transfer in the browser without another callback. emscripten_fetch_close alone only
// forgets the request: the browser would go on downloading and later write into freed memory.
EM_JS(void, AbortTransfer, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr)
        return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});
// clang-format on

constexpr const char* NETWORK_ERROR =
    "Could not connect or receive the answer (network error, or refused by the browser: CORS, mixed content)";

} // namespace

namespace Engine {

struct HttpClient::Backend {
    struct Transfer : HttpReceiver {
        Backend* owner = nullptr;
        emscripten_fetch_t* fetch = nullptr;
        std::weak_ptr<HttpRequest> request;
        long timeoutMs = 0;
        int timedOut = 0; // set by the browser's timeout event
        bool ended = false;
        long status = 0;
        std::string transportError;
    };

    std::vector<std::unique_ptr<Transfer>> transfers;
    // Transfers that ended since the last Poll, in the order they ended.
    std::vector<Transfer*> finished;

    static Transfer* Of(emscripten_fetch_t* fetch) { return static_cast<Transfer*>(fetch->userData); }
    static void OnEnded(emscripten_fetch_t* fetch);
    static void OnProgress(emscripten_fetch_t* fetch);
    static void End(Transfer& transfer);
    void Discard(const Transfer* transfer);
};

void HttpClient::Backend::End(Transfer& transfer) {
    transfer.ended = true;
    transfer.owner->finished.push_back(&transfer);
}

// Success and failure alike: emscripten_fetch calls a status of 300 or more an error, the result
// below decides as the desktop does.
void HttpClient::Backend::OnEnded(emscripten_fetch_t* fetch) {
    Transfer* transfer = Of(fetch);
    if (transfer == nullptr || transfer->ended) {
        return;
    }
    if (transfer->timedOut != 0) {
        transfer->transportError =
            fmt::format("Operation timed out after {} milliseconds", transfer->timeoutMs);
    } else if (fetch->status == 0) {
        transfer->transportError = NETWORK_ERROR;
    } else {
        transfer->status = fetch->status;
        // The browser does not tell the protocol version; HTTP/2 answers have no status text.
        const std::string_view text = fetch->statusText;
        transfer->statusLine = text.empty() ? std::string() : fmt::format("HTTP {} {}", fetch->status, text);
        transfer->TakeBody({fetch->data, static_cast<std::size_t>(fetch->numBytes)});
    }
    End(*transfer);
}

// Stops a body that is announced or arrives longer than the cap, before the browser holds all of it.
void HttpClient::Backend::OnProgress(emscripten_fetch_t* fetch) {
    Transfer* transfer = Of(fetch);
    if (transfer == nullptr || transfer->ended) {
        return;
    }
    // Without streaming, dataOffset counts the bytes received so far; totalBytes is the announced length.
    if (transfer->FitsCap(fetch->totalBytes) && transfer->FitsCap(fetch->dataOffset)) {
        return;
    }
    transfer->status = fetch->status;
    AbortTransfer(fetch->id);
    End(*transfer);
}

void HttpClient::Backend::Discard(const Transfer* transfer) {
    finished.erase(std::remove(finished.begin(), finished.end(), transfer), finished.end());
    const auto it = std::find_if(transfers.begin(), transfers.end(),
                                 [&](const auto& owned) { return owned.get() == transfer; });
    if (it == transfers.end()) {
        return;
    }
    emscripten_fetch_t* fetch = (*it)->fetch;
    AbortTransfer(fetch->id);
    // Closing a transfer that has not ended calls its error callback at once; it must find nothing.
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
    transfers.erase(it);
}

HttpClient::HttpClient(HttpOptions options) : m_Options(options), m_Backend(std::make_unique<Backend>()) {}

HttpClient::~HttpClient() {
    CancelAll();
}

std::string HttpClient::Start(const std::shared_ptr<HttpRequest>& request) {
    if (BrowserParsesAddress(request->Url().c_str()) == 0) {
        return "malformed address: the browser cannot parse it";
    }
    auto transfer = std::make_unique<Backend::Transfer>();
    transfer->owner = m_Backend.get();
    transfer->request = request;
    transfer->maxBodyBytes = m_Options.maxBodyBytes;
    // The browser has no separate connect timeout: the total one bounds the connection too.
    transfer->timeoutMs = HttpOptions::ToMilliseconds(m_Options.totalTimeoutSeconds);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::copy_n("GET", 4, attributes.requestMethod);
    // REPLACE: always from the network, never from emscripten_fetch's own IndexedDB cache.
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attributes.timeoutMSecs = static_cast<std::uint32_t>(transfer->timeoutMs);
    attributes.userData = transfer.get();
    attributes.onsuccess = &Backend::OnEnded;
    attributes.onerror = &Backend::OnEnded;
    attributes.onprogress = &Backend::OnProgress;

    // A failure to send calls the error callback already inside emscripten_fetch.
    transfer->fetch = emscripten_fetch(&attributes, request->Url().c_str());
    if (transfer->fetch == nullptr) {
        return "could not create an HTTP transfer";
    }
    WatchTimeout(transfer->fetch->id, &transfer->timedOut);
    m_Backend->transfers.push_back(std::move(transfer));
    return {};
}

void HttpClient::Poll() {
    Backend& backend = *m_Backend;
    // Let go of transfers nobody waits for any more.
    std::vector<const Backend::Transfer*> unwanted;
    for (const auto& transfer : backend.transfers) {
        const auto request = transfer->request.lock();
        if (request == nullptr || request->IsDone()) {
            unwanted.push_back(transfer.get());
        }
    }
    for (const Backend::Transfer* transfer : unwanted) {
        backend.Discard(transfer);
    }

    const std::vector<Backend::Transfer*> finished = std::move(backend.finished);
    backend.finished.clear();
    for (Backend::Transfer* transfer : finished) {
        if (const auto request = transfer->request.lock()) {
            Complete(*request, transfer->ToResult(transfer->status, std::move(transfer->transportError)));
        }
        backend.Discard(transfer);
    }
}

std::size_t HttpClient::ActiveCount() const {
    return m_Backend->transfers.size();
}

void HttpClient::CancelAll() {
    std::vector<const Backend::Transfer*> all;
    for (const auto& transfer : m_Backend->transfers) {
        if (const auto request = transfer->request.lock()) {
            request->Cancel();
        }
        all.push_back(transfer.get());
    }
    for (const Backend::Transfer* transfer : all) {
        m_Backend->Discard(transfer);
    }
}

HttpResult HttpClient::GetBlocking(const std::string& /*url*/) {
    // Waiting would freeze the page, and the browser delivers the answer only once this code returns.
    HttpResult result;
    result.error = "blocking HTTP GET is not available in the browser (its main thread cannot wait)";
    return result;
}

} // namespace Engine
