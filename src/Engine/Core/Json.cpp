// JSON helpers: parsing without exceptions.
#include "Engine/Core/Json.h"

#include "Engine/Core/Logger.h"

namespace Engine {

// With exceptions allowed, the parser throws on malformed text and on comments. The catch turns
// that into nullopt and copies the message when the caller passed `error`; on success `error` is
// left untouched.
std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                           /*ignore_comments=*/false);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

void JsonDetail::WarnNumberOutOfRange(const char* member) {
    LogWarning(std::string("JSON member '") + member + "': number out of range, read as the default");
}

} // namespace Engine
