// How an answer from outside goes into the log: bounded, and without raw bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tavo {

class ResponseBodyLog {
public:
    static constexpr size_t MAX_LOGGED_BYTES = 256;

    // The body as it may be logged: at most its first MAX_LOGGED_BYTES bytes, each byte outside
    // printable ASCII written as \xNN; a longer body ends in "... (<length> bytes)". A short printable
    // body comes back unchanged.
    static std::string Text(std::string_view body);
};

} // namespace Tavo
