// HttpClient's desktop back end on libcurl's multi interface: curl's own address parse, transfer
// set-up, and turning finished transfers into results.
#include "Engine/Net/HttpClient.h"

#include "Engine/Base/Logger.h"
#include "Engine/Net/HttpReceiver.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

namespace Engine {

namespace {

// Each request becomes one curl easy handle inside a shared multi handle, and nothing moves until
// Poll is called. Start checks the address, sets the handle up and stores its Transfer; curl's
// callbacks feed that Transfer while Poll runs; Poll then hands ended transfers to Finish for
// their result and to Discard for clean-up. The back end owns the transfers but refers to requests
// only weakly, so a caller gives up a download by dropping its request.
constexpr long MAX_REDIRECTS = 5;
constexpr int BLOCKING_WAIT_MS = 100;
constexpr const char* ALLOWED_PROTOCOLS = "http,https";

void EnsureCurlGlobalInit() {
    // Once per process; never cleaned up, since other libraries (OpenSSL) may still be in use at exit.
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            LogError("HTTP: curl_global_init failed");
        }
    });
}

// Empty when curl can parse the address, else why not (without the address: it can carry keys).
std::string ParseAddress(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return "malformed address: out of memory";
    }
    const CURLUcode code = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    // Freed before the result is looked at, so both outcomes release it; the error text depends on
    // the code alone.
    curl_url_cleanup(parsed);
    if (code != CURLUE_OK) {
        return fmt::format("malformed address: {}", curl_url_strerror(code));
    }
    return {};
}

// curl's write callback: the bytes, or curl's refusal once the body would pass its cap.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* receiver) {
    const std::size_t bytes = size * count;
    // Returning anything but the byte count makes curl end the transfer with a write error, which
    // reaches Finish as its code.
    return static_cast<HttpReceiver*>(receiver)->TakeBody({data, bytes}) ? bytes : CURL_WRITEFUNC_ERROR;
}

// curl's header callback: one header line at a time, status lines included.
std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* receiver) {
    const std::size_t bytes = size * count;
    static_cast<HttpReceiver*>(receiver)->TakeHeaderLine({data, bytes});
    // The full count is returned whatever the line held, because a smaller one would abort the
    // transfer.
    return bytes;
}

// What curl's callbacks write to for one download. curl keeps raw pointers to this object and its
// error buffer, so it must stay at one address and outlive its easy handle; hence the unique_ptr
// in the list.
struct Transfer : HttpReceiver {
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

} // namespace

struct HttpClient::Backend {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    void Finish(Transfer& transfer, CURLcode code);
    void Discard(const Transfer* transfer);
};

// Turns an ended transfer into its request's result. It reads the status from the easy handle and
// the text from the error buffer, so it must run before Discard. If every holder has dropped the
// request, there is nobody to tell and it does nothing.
void HttpClient::Backend::Finish(Transfer& transfer, CURLcode code) {
    const auto request = transfer.request.lock();
    if (request == nullptr) {
        return;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string transportError;
    // curl's own refusal of an announced length is recorded as an oversized body, not as a
    // transport error.
    if (code == CURLE_FILESIZE_EXCEEDED) {
        transfer.bodyTooLarge = true;
    } else if (code != CURLE_OK) {
        // The buffer holds curl's detailed message when it wrote one; otherwise the general text
        // for the code stands in.
        transportError = transfer.errorBuffer[0] != '\0' ? std::string(transfer.errorBuffer)
                                                         : std::string(curl_easy_strerror(code));
    }
    Complete(*request, transfer.ToResult(status, std::move(transportError)));
}

// Removes the handle from the multi, frees it, and only then erases the Transfer it points into.
// The pointer passed in is dangling afterwards; one that is not in the list changes nothing.
void HttpClient::Backend::Discard(const Transfer* transfer) {
    const auto it = std::find_if(transfers.begin(), transfers.end(),
                                 [&](const auto& owned) { return owned.get() == transfer; });
    if (it == transfers.end()) {
        return;
    }
    curl_multi_remove_handle(multi, (*it)->easy);
    curl_easy_cleanup((*it)->easy);
    transfers.erase(it);
}

HttpClient::HttpClient(HttpOptions options) : m_Options(options), m_Backend(std::make_unique<Backend>()) {
    EnsureCurlGlobalInit();
    m_Backend->multi = curl_multi_init();
    // The client stays usable without a multi handle: Start refuses each request with an error and
    // Poll returns at once.
    if (m_Backend->multi == nullptr) {
        LogError("HTTP: curl_multi_init failed; every request will fail");
    }
}

HttpClient::~HttpClient() {
    // The easy handles have to leave the multi handle before it is cleaned up.
    CancelAll();
    if (m_Backend->multi != nullptr) {
        curl_multi_cleanup(m_Backend->multi);
    }
}

// Until the last step the transfer belongs to this function, so an early return frees it. The
// returned text makes Get complete the request with that error.
std::string HttpClient::Start(const std::shared_ptr<HttpRequest>& request) {
    if (std::string error = ParseAddress(request->Url()); !error.empty()) {
        return error;
    }
    if (m_Backend->multi == nullptr) {
        return "HTTP client is not available";
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        return "could not create an HTTP transfer";
    }
    transfer->request = request;
    transfer->maxBodyBytes = m_Options.maxBodyBytes;

    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
    // Redirects are limited to the same schemes, so an answer cannot lead curl to a file or
    // another protocol.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // Signals would reach the game's own handlers; curl must time out by itself.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     HttpOptions::ToMilliseconds(m_Options.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, HttpOptions::ToMilliseconds(m_Options.totalTimeoutSeconds));
    // Lets curl refuse an announced oversized body before reading it; the write callback covers the rest.
    if (m_Options.maxBodyBytes > 0) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_Options.maxBodyBytes));
    }
    // The callbacks cast their void pointer back to HttpReceiver, so it must go in as exactly that
    // type. CURLOPT_PRIVATE below carries a Transfer pointer instead, which is how Poll reads it.
    auto* receiver = static_cast<HttpReceiver*>(transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, receiver);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, receiver);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (const CURLMcode code = curl_multi_add_handle(m_Backend->multi, easy); code != CURLM_OK) {
        // The multi handle did not take it, so it is freed here directly; Discard knows only
        // listed transfers.
        curl_easy_cleanup(easy);
        return curl_multi_strerror(code);
    }
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
    // valid.
    m_Backend->transfers.push_back(std::move(transfer));
    return {};
}

void HttpClient::Poll() {
    Backend& backend = *m_Backend;
    if (backend.multi == nullptr) {
        return;
    }
    // Let go of transfers nobody waits for any more before curl spends time on them.
    std::vector<const Transfer*> unwanted;
    for (const auto& transfer : backend.transfers) {
        const auto request = transfer->request.lock();
        if (request == nullptr || request->IsDone()) {
            unwanted.push_back(transfer.get());
        }
    }
    for (const Transfer* transfer : unwanted) {
        backend.Discard(transfer);
    }

    int running = 0;
    if (const CURLMcode code = curl_multi_perform(backend.multi, &running); code != CURLM_OK) {
        // A failure is only logged; transfers that have already ended are still collected below.
        LogError(fmt::format("HTTP: curl_multi_perform failed: {}", curl_multi_strerror(code)));
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(backend.multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode result = message->data.result; // read before the handle goes
        if (transfer != nullptr) {
            // Finish needs the handle and buffers that Discard frees, so the order matters.
            backend.Finish(*transfer, result);
            backend.Discard(transfer);
        }
    }
}

std::size_t HttpClient::ActiveCount() const {
    return m_Backend->transfers.size();
}

// Needs no check for a missing multi handle: Start adds no transfer without one, so the loop is
// then empty.
void HttpClient::CancelAll() {
    for (const auto& transfer : m_Backend->transfers) {
        if (const auto request = transfer->request.lock()) {
            request->Cancel();
        }
        curl_multi_remove_handle(m_Backend->multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    m_Backend->transfers.clear();
}

HttpResult HttpClient::GetBlocking(const std::string& url) {
    // Holding the request here keeps Poll from dropping its transfer as unwanted. A refused
    // address comes back already done, so the loop is skipped.
    const auto request = Get(url);
    Poll();
    // Every transfer has a total timeout, so this ends.
    while (!request->IsDone() && m_Backend->multi != nullptr) {
        // Wakes on socket activity or after 100 ms at the latest. The Poll that follows moves
        // every other transfer on as well, and may complete their requests.
        curl_multi_poll(m_Backend->multi, nullptr, 0, BLOCKING_WAIT_MS, nullptr);
        Poll();
    }
    return request->Result();
}

} // namespace Engine
