// HttpClient's shared half: options from the settings, the address checks every back end relies on,
// and starting a request.
#include "Engine/Net/HttpClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Engine {

namespace {

constexpr double MIN_TIMEOUT_SECONDS = 1;
constexpr double MAX_TIMEOUT_SECONDS = 600;
constexpr double MIN_BODY_BYTES = 1024;
constexpr double MAX_BODY_BYTES = 1024.0 * 1024 * 1024;

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

bool IsSpaceOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
}

// Empty when the address may be handed to the back end, else the reason it may not. The address
// itself is left out of the text: it can carry keys in its query. A browser would quietly encode or
// drop spaces and control characters; they are refused here so both builds fetch the same addresses.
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
    if (std::any_of(url.begin(), url.end(), IsSpaceOrControl)) {
        return "malformed address: a space or control character";
    }
    return {};
}

} // namespace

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

long HttpOptions::ToMilliseconds(double seconds) {
    if (!(seconds > 0)) {
        return 1;
    }
    return std::max(1L, std::lround(std::min(seconds, 1e9) * 1000.0));
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
    auto request = std::make_shared<HttpRequest>(std::move(url));
    std::string error = CheckAddress(request->Url());
    if (error.empty()) {
        error = Start(request);
    }
    if (!error.empty()) {
        HttpResult result;
        result.error = std::move(error);
        request->Complete(std::move(result));
    }
    return request;
}

} // namespace Engine
