// Shortest texts on fmt's round-trip digits, laid out as std::to_chars lays them out; reading on the
// C library's correctly rounded strtod / strtof in the "C" locale, behind a check of from_chars's grammar.
#include "Engine/Base/NumberChars.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Engine {

namespace {

// A finite, non-zero magnitude as `digits` x 10^`exponent`, the digits without leading or trailing zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// fmt's "{}" gives the shortest round-trip digits, but in a notation of its own choosing ("1e+20",
// "0.0001", "1000000000000000"): only the digits and their scale are taken from it.
template <class T> Decimal ShortestDecimal(T magnitude) {
    const std::string text = fmt::format("{}", magnitude);
    const size_t e = text.find('e');
    Decimal decimal;
    int fractionDigits = 0;
    bool inFraction = false;
    for (char c : std::string_view(text).substr(0, e)) {
        if (c == '.') {
            inFraction = true;
            continue;
        }
        decimal.digits.push_back(c);
        fractionDigits += inFraction ? 1 : 0;
    }
    if (e != std::string::npos) {
        const char* exponent = text.data() + e + 1;
        if (*exponent == '+')
            ++exponent;
        std::from_chars(exponent, text.data() + text.size(), decimal.exponent);
    }
    decimal.exponent -= fractionDigits;
    decimal.digits.erase(0, decimal.digits.find_first_not_of('0'));
    while (decimal.digits.back() == '0') {
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    return decimal;
}

// "d.ddde+XX": at least two exponent digits, as printf's %e writes them.
std::string Scientific(const Decimal& decimal) {
    const int exponent = decimal.exponent + static_cast<int>(decimal.digits.size()) - 1;
    std::string text(1, decimal.digits.front());
    if (decimal.digits.size() > 1)
        text.append(".").append(decimal.digits, 1);
    return text + fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
}

// A whole number is written with its exact digits (as printf's %.0f does), not the shortest ones
// padded with zeros: 123456789012345683968, not 123456789012345680000.
template <class T> std::string Fixed(const Decimal& decimal, T magnitude) {
    const int digits = static_cast<int>(decimal.digits.size());
    if (decimal.exponent >= 0)
        return fmt::format("{:.0f}", magnitude);
    const std::string_view all = decimal.digits;
    if (-decimal.exponent < digits) {
        const size_t point = static_cast<size_t>(digits + decimal.exponent);
        return fmt::format("{}.{}", all.substr(0, point), all.substr(point));
    }
    return fmt::format("0.{}{}", std::string(static_cast<size_t>(-decimal.exponent - digits), '0'), all);
}

template <class T> std::string Shortest(T value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return sign + "nan";
    if (std::isinf(value))
        return sign + "inf";
    if (value == 0)
        return sign + "0";
    const T magnitude = std::fabs(value);
    const Decimal decimal = ShortestDecimal(magnitude);
    const std::string fixed = Fixed(decimal, magnitude);
    const std::string scientific = Scientific(decimal);
    return fmt::format("{}{}", sign, fixed.size() <= scientific.size() ? fixed : scientific);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i])
            return false;
    return true;
}

// What the text after an optional '-' stands for, in from_chars's grammar.
enum class Form { Refused, Zero, NonZero, Infinity, NaN };

// "nan" or "nan(" letters, digits, '_' ")", in any case.
bool IsNanForm(std::string_view text) {
    if (text.size() < 3 || !EqualsIgnoringCase(text.substr(0, 3), "nan"))
        return false;
    const std::string_view rest = text.substr(3);
    if (rest.empty())
        return true;
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')')
        return false;
    for (char c : rest.substr(1, rest.size() - 2))
        if (!IsDigit(c) && !(Lower(c) >= 'a' && Lower(c) <= 'z') && c != '_')
            return false;
    return true;
}

// Digits with an optional '.' (at least one digit), then an optional exponent with at least one digit.
Form DecimalForm(std::string_view text) {
    size_t i = 0;
    size_t mantissaDigits = 0;
    bool nonZero = false;
    auto digitRun = [&](bool mantissa) {
        size_t run = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++run)
            nonZero = nonZero || (mantissa && text[i] != '0');
        return run;
    };
    mantissaDigits += digitRun(true);
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digitRun(true);
    }
    if (mantissaDigits == 0)
        return Form::Refused;
    if (i < text.size() && Lower(text[i]) == 'e') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digitRun(false) == 0)
            return Form::Refused;
    }
    if (i != text.size())
        return Form::Refused;
    return nonZero ? Form::NonZero : Form::Zero;
}

Form Classify(std::string_view text) {
    if (EqualsIgnoringCase(text, "inf") || EqualsIgnoringCase(text, "infinity"))
        return Form::Infinity;
    if (IsNanForm(text))
        return Form::NaN;
    return DecimalForm(text);
}

// The "C" locale, so that the decimal point is '.' whatever the program's locale.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

template <class T> T ConvertInCLocale(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return strtof_l(text, nullptr, CLocale());
    else
        return strtod_l(text, nullptr, CLocale());
}

template <class T> std::optional<T> Parse(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const T sign = negative ? T(-1) : T(1);
    switch (Classify(negative ? text.substr(1) : text)) {
    case Form::Refused:
        return std::nullopt;
    case Form::Infinity:
        return sign * std::numeric_limits<T>::infinity();
    case Form::NaN:
        return std::copysign(std::numeric_limits<T>::quiet_NaN(), sign);
    case Form::Zero:
        return sign * T(0);
    case Form::NonZero:
        break;
    }
    const std::string terminated(text);
    const T value = ConvertInCLocale<T>(terminated.c_str());
    // from_chars reports what overflows to infinity or underflows to zero as out of range.
    if (std::isinf(value) || value == 0)
        return std::nullopt;
    return value;
}

} // namespace

std::string ShortestChars(double value) {
    return Shortest(value);
}

std::string ShortestChars(float value) {
    return Shortest(value);
}

std::optional<double> ParseDouble(std::string_view text) {
    return Parse<double>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    return Parse<float>(text);
}

} // namespace Engine
