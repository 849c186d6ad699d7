// HttpClient: address checks, curl transfer set-up, and turning finished transfers into results.
#include "Engine/Net/HttpClient.h"

#include "Engine/Core/Logger.h"
#include "Engine/Net/HttpReceiver.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string_view>

namespace Engine {

namespace {

constexpr long MAX_REDIRECTS = 5;
constexpr double MIN_TIMEOUT_SECONDS = 1;
constexpr double MAX_TIMEOUT_SECONDS = 600;
constexpr double MIN_BODY_BYTES = 1024;
constexpr double MAX_BODY_BYTES = 1024.0 * 1024 * 1024;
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

long ToMilliseconds(double seconds) {
    // curl reads 0 as "no limit"; every request must have one, so round up to at least 1 ms.
    if (!(seconds > 0)) {
        return 1;
    }
    return std::max(1L, std::lround(std::min(seconds, 1e9) * 1000.0));
}

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Empty when the address may be fetched, else the reason it may not. The address itself is left out
// of the text: it can carry keys in its query.
std::string CheckAddress(const std::string& url) {
    const auto sep = url.find("://");
    if (sep == std::string::npos || sep == 0 ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(sep), IsSchemeChar)) {
        return "malformed address: no scheme";
    }
    std::string scheme = url.substr(0, sep);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") {
        return fmt::format("unsupported address scheme \"{}\" (only http and https)", scheme);
    }
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return "malformed address: out of memory";
    }
    const CURLUcode code = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    curl_url_cleanup(parsed);
    if (code != CURLUE_OK) {
        return fmt::format("malformed address: {}", curl_url_strerror(code));
    }
    return {};
}

} // namespace

struct HttpClient::Transfer : HttpReceiver {
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

HttpOptions HttpOptions::FromSettings(const Settings& settings) {
    HttpOptions http;
    http.connectTimeoutSeconds = settings.Number("http.connectTimeoutSeconds", http.connectTimeoutSeconds,
                                                 MIN_TIMEOUT_SECONDS, MAX_TIMEOUT_SECONDS);
    http.totalTimeoutSeconds = settings.Number("http.totalTimeoutSeconds", http.totalTimeoutSeconds,
                                               MIN_TIMEOUT_SECONDS, MAX_TIMEOUT_SECONDS);
    // Whole and within the cap's range, so the conversion is exact.
    http.maxBodyBytes = static_cast<std::size_t>(settings.Number(
        "http.maxBodyBytes", static_cast<double>(http.maxBodyBytes), MIN_BODY_BYTES, MAX_BODY_BYTES));
    return http;
}

HttpClient::HttpClient(HttpOptions options) : m_Options(options) {
    EnsureCurlGlobalInit();
    m_Multi = curl_multi_init();
    if (m_Multi == nullptr) {
        LogError("HTTP: curl_multi_init failed; every request will fail");
    }
}

HttpClient::~HttpClient() {
    CancelAll();
    if (m_Multi != nullptr) {
        curl_multi_cleanup(m_Multi);
    }
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
    auto request = std::make_shared<HttpRequest>(std::move(url));
    auto fail = [&](std::string error) {
        HttpResult result;
        result.error = std::move(error);
        request->Complete(std::move(result));
        return request;
    };

    if (std::string error = CheckAddress(request->Url()); !error.empty()) {
        return fail(std::move(error));
    }
    if (m_Multi == nullptr) {
        return fail("HTTP client is not available");
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        return fail("could not create an HTTP transfer");
    }
    transfer->request = request;
    transfer->maxBodyBytes = m_Options.maxBodyBytes;

    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // Signals would reach the game's own handlers; curl must time out by itself.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(m_Options.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ToMilliseconds(m_Options.totalTimeoutSeconds));
    // Lets curl refuse an announced oversized body before reading it; the write callback covers the rest.
    if (m_Options.maxBodyBytes > 0) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_Options.maxBodyBytes));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpReceiver::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<HttpReceiver*>(transfer.get()));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpReceiver::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, static_cast<HttpReceiver*>(transfer.get()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (const CURLMcode code = curl_multi_add_handle(m_Multi, easy); code != CURLM_OK) {
        curl_easy_cleanup(easy);
        return fail(curl_multi_strerror(code));
    }
    m_Transfers.push_back(std::move(transfer));
    return request;
}

void HttpClient::Poll() {
    if (m_Multi == nullptr) {
        return;
    }
    // Let go of transfers nobody waits for any more before curl spends time on them.
    std::vector<const Transfer*> unwanted;
    for (const auto& transfer : m_Transfers) {
        const auto request = transfer->request.lock();
        if (request == nullptr || request->IsDone()) {
            unwanted.push_back(transfer.get());
        }
    }
    for (const Transfer* transfer : unwanted) {
        Discard(transfer);
    }

    int running = 0;
    if (const CURLMcode code = curl_multi_perform(m_Multi, &running); code != CURLM_OK) {
        LogError(fmt::format("HTTP: curl_multi_perform failed: {}", curl_multi_strerror(code)));
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode result = message->data.result; // read before the handle goes
        if (transfer != nullptr) {
            Finish(*transfer, result);
            Discard(transfer);
        }
    }
}

void HttpClient::Finish(Transfer& transfer, int curlCode) {
    const auto request = transfer.request.lock();
    if (request == nullptr) {
        return;
    }
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const auto code = static_cast<CURLcode>(curlCode);

    if (transfer.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = fmt::format("response body exceeds {} bytes", transfer.maxBodyBytes);
        result.status = status;
    } else if (code != CURLE_OK) {
        result.error = transfer.errorBuffer[0] != '\0' ? std::string(transfer.errorBuffer)
                                                       : std::string(curl_easy_strerror(code));
    } else {
        result.status = status;
        result.body = std::move(transfer.body);
        if (status >= 400) {
            result.error = transfer.StatusLineNames(status) ? transfer.statusLine
                                                                          : fmt::format("HTTP {}", status);
        }
    }
    request->Complete(std::move(result));
}

void HttpClient::Discard(const Transfer* transfer) {
    const auto it = std::find_if(m_Transfers.begin(), m_Transfers.end(),
                                 [&](const auto& owned) { return owned.get() == transfer; });
    if (it == m_Transfers.end()) {
        return;
    }
    curl_multi_remove_handle(m_Multi, (*it)->easy);
    curl_easy_cleanup((*it)->easy);
    m_Transfers.erase(it);
}

void HttpClient::CancelAll() {
    for (const auto& transfer : m_Transfers) {
        if (const auto request = transfer->request.lock()) {
            request->Cancel();
        }
        curl_multi_remove_handle(m_Multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    m_Transfers.clear();
}

HttpResult HttpClient::GetBlocking(const std::string& url) {
    const auto request = Get(url);
    Poll();
    // Every transfer has a total timeout, so this ends.
    while (!request->IsDone() && m_Multi != nullptr) {
        curl_multi_poll(m_Multi, nullptr, 0, BLOCKING_WAIT_MS, nullptr);
        Poll();
    }
    return request->Result();
}

} // namespace Engine
