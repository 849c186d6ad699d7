// Receiving a transfer's body and headers.
#include "Engine/Net/HttpReceiver.h"

#include <curl/curl.h>

#include <string_view>

namespace Engine {

namespace {

std::string_view TrimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

std::size_t HttpReceiver::OnBody(char* data, std::size_t size, std::size_t count, void* receiver) {
    auto* self = static_cast<HttpReceiver*>(receiver);
    const std::size_t bytes = size * count;
    if (bytes > self->maxBodyBytes - self->body.size()) {
        self->bodyTooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    self->body.append(data, bytes);
    return bytes;
}

std::size_t HttpReceiver::OnHeader(char* data, std::size_t size, std::size_t count, void* receiver) {
    auto* self = static_cast<HttpReceiver*>(receiver);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        self->statusLine = TrimLineEnd(line);
    }
    return bytes;
}

bool HttpReceiver::StatusLineNames(long status) const {
    const std::string_view line = statusLine;
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return false;
    }
    const std::string_view rest = line.substr(space + 1);
    const std::string code = std::to_string(status);
    return rest.substr(0, code.size()) == code && (rest.size() == code.size() || rest[code.size()] == ' ');
}

} // namespace Engine
