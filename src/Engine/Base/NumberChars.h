// Decimal texts of floating-point numbers, written and read the same way by every standard library
// the game is built with (some have no floating-point std::to_chars / std::from_chars).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// What std::to_chars(first, last, value) writes: the fewest significant digits that read back as
// `value`, in fixed or scientific notation, whichever is shorter (fixed on a tie); a whole number in
// fixed notation is written exactly. "0.1", "-0", "1e+20", "1e-05", "123456789012345683968", "inf",
// "-inf", "nan", "-nan".
std::string ShortestChars(double value);
std::string ShortestChars(float value);

// The whole `text` read as std::from_chars(first, last, value) reads it (chars_format::general):
// an optional '-', then decimal digits with an optional '.' and an optional exponent ("e-7", "E+3"),
// or "inf", "infinity", "nan", "nan(chars)" in any case. Nothing when from_chars would refuse the text
// or stop before its end (white space, a '+' sign, hexadecimal, trailing characters), or when the value
// is out of range: beyond the largest finite value, or non-zero digits that round to zero.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

} // namespace Engine
