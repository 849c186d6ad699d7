// Receiving a transfer's body and status line, and the result made of them.
#include "Engine/Net/HttpReceiver.h"

#include <fmt/format.h>

namespace Engine {

namespace {

// Gathers body bytes under a cap and follows header lines to know the latest status line and
// whether its headers have ended, then turns that state into one result. ToResult checks the cap,
// then the transport's error, then unfinished headers, and the first that applies sets the error.
// When none does, it moves the body out, so it belongs after the last bytes.
std::string_view TrimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

bool HttpReceiver::TakeBody(std::string_view bytes) {
    // Summed in 64 bits, so it cannot wrap where sizes are 32 bits. With a cap of 10 and 8 bytes
    // held, 2 more fit and 3 are refused.
    if (!FitsCap(body.size() + static_cast<std::uint64_t>(bytes.size()))) {
        return false;
    }
    body.append(bytes);
    return true;
}

void HttpReceiver::TakeHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        statusLine = TrimLineEnd(line);
        insideHeaders = true;
    } else if (TrimLineEnd(line).empty() && (line.ends_with("\n") || line.ends_with("\r"))) {
        insideHeaders = false;
    }
}

bool HttpReceiver::FitsCap(std::uint64_t bytes) {
    if (bytes <= maxBodyBytes) {
        return true;
    }
    bodyTooLarge = true;
    return false;
}

bool HttpReceiver::StatusLineNames(long status) const {
    const std::string_view line = statusLine;
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return false;
    }
    const std::string_view rest = line.substr(space + 1);
    const std::string code = std::to_string(status);
    // The code must stop at a space or the line's end: 404 matches "404 Not Found", while 40 does
    // not.
    return rest.substr(0, code.size()) == code && (rest.size() == code.size() || rest[code.size()] == ' ');
}

HttpResult HttpReceiver::ToResult(long status, std::string transportError) {
    HttpResult result;
    if (bodyTooLarge) {
        result.error = fmt::format("response body exceeds {} bytes", maxBodyBytes);
        result.status = status;
    } else if (!transportError.empty()) {
        result.error = std::move(transportError);
    } else if (insideHeaders) {
        result.error = "the answer was cut off inside its headers";
    } else {
        result.status = status;
        result.body = std::move(body);
        if (status >= 400) {
            result.error = StatusLineNames(status) ? statusLine : fmt::format("HTTP {}", status);
        }
    }
    return result;
}

} // namespace Engine
