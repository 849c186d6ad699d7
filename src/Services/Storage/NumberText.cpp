// Decimal number texts on std::from_chars for whole numbers and on the engine's number texts for floats.
#include "Services/Storage/NumberText.h"

#include "Engine/Base/NumberChars.h"

#include <charconv>
#include <system_error>

namespace Tavo {

namespace {

template <class T> std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::string NumberText::FromFloat(float value) {
    return Engine::ShortestChars(value);
}

std::optional<int> NumberText::ParseInt(std::string_view text) {
    return ParseWhole<int>(text);
}

std::optional<std::int64_t> NumberText::ParseInt64(std::string_view text) {
    return ParseWhole<std::int64_t>(text);
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    // "infinity" and "nan(...)" are read too; that is harmless, they read as what they say.
    return Engine::ParseFloat(text);
}

std::optional<std::int64_t> NumberText::ParseUnsignedInt64(std::string_view text) {
    if (text.empty() || text.front() == '-')
        return std::nullopt;
    return ParseWhole<std::int64_t>(text);
}

} // namespace Tavo
