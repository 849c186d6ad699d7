// Decimal texts of numbers as the stores write and read them: locale-independent, whole text only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tavo {

class NumberText {
public:
    // The shortest text that reads back as the same float ("1.5", "0.1", "1e+20", "inf", "nan").
    static std::string FromFloat(float value);

    // Each parses the whole text (an optional '-', digits; for floats also a fraction, an exponent,
    // "inf" and "nan") and gives nothing for anything else: empty text, white space, a '+' sign,
    // trailing characters, or a value out of range.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<std::int64_t> ParseInt64(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    // Digits only (no sign), as tick counts are stored; nothing when out of range.
    static std::optional<std::int64_t> ParseUnsignedInt64(std::string_view text);
};

} // namespace Tavo
