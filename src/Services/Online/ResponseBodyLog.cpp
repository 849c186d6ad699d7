// Bounded, escaped response bodies for the log.
#include "Services/Online/ResponseBodyLog.h"

#include <fmt/format.h>

namespace Tavo {

std::string ResponseBodyLog::Text(std::string_view body) {
    const std::string_view shown = body.substr(0, MAX_LOGGED_BYTES);
    std::string text;
    text.reserve(shown.size() + 32);
    for (char c : shown) {
        // Without the cast, a byte from 0x80 up is negative where char is signed, and it would not
        // format as two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
            text += c;
        else
            text += fmt::format("\\x{:02x}", byte);
    }
    // A 300-byte body shows 256 bytes, then "... (300 bytes)".
    if (body.size() > shown.size())
        text += fmt::format("... ({} bytes)", body.size());
    return text;
}

} // namespace Tavo
