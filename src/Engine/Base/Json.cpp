// JSON helpers: parsing without exceptions, with a nesting cap.
#include "Engine/Base/Json.h"

#include <fmt/format.h>

namespace Engine {

namespace {

// The byte offset at which arrays and objects nest deeper than MAX_JSON_DEPTH, if they do. Brackets
// inside texts do not count; malformed text is left for the parser to report.
std::optional<size_t> TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    if (const std::optional<size_t> at = TooDeepAt(text)) {
        if (error)
            *error = fmt::format("JSON nests deeper than {} levels (at byte {})", MAX_JSON_DEPTH, *at + 1);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                           /*ignore_comments=*/false);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

} // namespace Engine
