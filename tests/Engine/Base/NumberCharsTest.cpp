// Floating-point texts: byte for byte what this standard library's std::to_chars writes, and read
// back exactly as its std::from_chars reads them.
#include "Engine/Base/NumberChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using Engine::ParseDouble;
using Engine::ParseFloat;
using Engine::ShortestChars;

namespace {

// Holds the engine's number writer and readers against std::to_chars and std::from_chars, which
// act as the reference. CheckRoundTrip does the central work: it writes a value, compares the
// text, reads it back and compares the result. A list of edge values and a seeded random sweep
// feed it. Separate tests pin some known texts and try input the writer would not produce,
// malformed text included.
template <class T> std::string ToChars(T value) {
    // Ample room: the longest shortest-form doubles, such as -2.2250738585072014e-308, take 24
    // characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end has to come from the returned pointer.
    return std::string(buffer, result.ptr);
}

// The whole text through from_chars: nothing unless it succeeds and reads every character.
template <class T> std::optional<T> FromChars(std::string_view text) {
    T value{};
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The pointer check refuses partial reads: in "1e5.5" from_chars succeeds with 1e5 and stops
    // at the second point. Values out of range set an error code and also give nothing.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Lets the templated checks reach the reader for their own type, so float texts are judged by
// ParseFloat and not by way of a double.
template <class T> std::optional<T> Parse(std::string_view text) {
    if constexpr (std::is_same_v<T, float>)
        return ParseFloat(text);
    else
        return ParseDouble(text);
}

using Bits32 = std::uint32_t;
using Bits64 = std::uint64_t;
// bit_cast needs a type of exactly the same size, hence the choice by sizeof.
template <class T> using BitsOf = std::conditional_t<sizeof(T) == 4, Bits32, Bits64>;

// Equal results: both nothing, or the same bits (a NaN compared by its sign only).
template <class T> bool SameResult(std::optional<T> a, std::optional<T> b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // A NaN never equals itself, and its payload is not part of the text "nan", so only the sign
    // is compared. A NaN against a number is a mismatch.
    if (std::isnan(*a) || std::isnan(*b))
        return std::isnan(*a) && std::isnan(*b) && std::signbit(*a) == std::signbit(*b);
    // Comparing bits separates -0 from 0, which the == operator would treat as equal.
    return std::bit_cast<BitsOf<T>>(*a) == std::bit_cast<BitsOf<T>>(*b);
}

template <class T> std::string Describe(std::optional<T> v) {
    return v ? ToChars(*v) : std::string("nothing");
}

// Writes `value`, compares with to_chars, reads the text back, compares with from_chars and with
// `value`. Returns the number of disagreements, reporting the first few.
template <class T> int CheckRoundTrip(T value, int& reported) {
    const std::string ours = ShortestChars(value);
    const std::string expected = ToChars(value);
    // One value can add up to three faults, one for each comparison below.
    int faults = 0;
    // Counts each disagreement but prints only while the caller's counter is at most ten, so a
    // broad failure in a sweep does not flood the output.
    auto report = [&](const std::string& what) {
        ++faults;
        if (++reported <= 10)
            ADD_FAILURE() << what << " for bits 0x" << std::hex << std::bit_cast<BitsOf<T>>(value);
    };
    if (ours != expected)
        report("wrote \"" + ours + "\", to_chars writes \"" + expected + "\"");
    const std::optional<T> read = Parse<T>(ours);
    if (!SameResult(read, FromChars<T>(ours)))
        report("read \"" + ours + "\" as " + Describe(read) + ", from_chars as " +
               Describe(FromChars<T>(ours)));
    // Catches a text that both readers agree on but that has lost digits of the value written.
    if (!SameResult(read, std::optional<T>(value)))
        report("\"" + ours + "\" does not read back as the value written");
    return faults;
}

// Covers both zeros, the borders between fixed and scientific form, the largest subnormal (min
// minus denorm_min), the neighbour just above 1, infinities and NaNs. Some literals are rounded on
// conversion: 9007199254740993 is 2^53 + 1, which a double cannot hold.
template <class T> std::vector<T> EdgeValues() {
    using L = std::numeric_limits<T>;
    // clang-format off
    return {T(0), -T(0), T(1), T(-1), T(0.1), T(0.5), T(1.5), T(3), T(-0.25), T(100000), T(10000), T(1e-5),
            T(1e-4), T(0.001), T(1e20), T(1e15), T(1e16), T(1e7), T(1e8), T(123456789012345680000.0),
            T(1.5e17), T(9007199254740993.0), L::max(), -L::max(), L::min(), L::denorm_min(),
            -L::denorm_min(), L::min() - L::denorm_min(), L::epsilon(), T(1) + L::epsilon(),
            L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN()};
    // clang-format on
}

template <class T> void CheckEdgeValues() {
    int reported = 0;
    // The returned count can be dropped, since the first disagreements already fail the test
    // through ADD_FAILURE.
    for (T value : EdgeValues<T>())
        CheckRoundTrip(value, reported);
}

// Uniform bit patterns reach every exponent; decimal-looking values (an integer scaled by a power of
// ten) reach the fixed/scientific borders and the whole numbers written with their exact digits.
template <class T> void CheckSweep(std::uint64_t seed, int count) {
    // A fixed seed brings the same values back on the next run, so a failure can be reproduced.
    std::mt19937_64 random(seed);
    // With the power below, values run from 1e-30 to just under 1e38, which also fits a float.
    std::uniform_int_distribution<std::int64_t> mantissa(1, 99999999);
    std::uniform_int_distribution<int> power(-30, 30);
    int reported = 0;
    int faults = 0;
    for (int i = 0; i < count; ++i) {
        // For a float, the cast keeps the low 32 of the 64 random bits. The patterns can also be
        // NaNs, infinities and subnormals.
        const T pattern = std::bit_cast<T>(static_cast<BitsOf<T>>(random()));
        faults += CheckRoundTrip(pattern, reported);
        const T decimal =
            static_cast<T>(static_cast<double>(mantissa(random)) * std::pow(10.0, power(random)));
        faults += CheckRoundTrip(decimal, reported);
    }
    EXPECT_EQ(faults, 0) << "of " << 2 * count << " values";
}

} // namespace

TEST(NumberChars, EdgeValuesWriteAsToCharsAndReadBack) {
    CheckEdgeValues<double>();
    CheckEdgeValues<float>();
}

TEST(NumberChars, KnownTexts) {
    EXPECT_EQ(ShortestChars(0.1f), "0.1");
    EXPECT_EQ(ShortestChars(1e20), "1e+20");
    // The shorter form wins, and fixed wins a tie: "1e+05" beats the six characters of "100000",
    // while "10000" is as long as "1e+04" and stays.
    EXPECT_EQ(ShortestChars(100000.0), "1e+05");
    EXPECT_EQ(ShortestChars(10000.0), "10000");
    EXPECT_EQ(ShortestChars(1e-5f), "1e-05");
    EXPECT_EQ(ShortestChars(0.001), "0.001");
    // Fixed form takes 21 characters against 22 for 1.2345678901234568e+20, and it spells out the
    // exact integer the double holds.
    EXPECT_EQ(ShortestChars(123456789012345680000.0), "123456789012345683968");
    EXPECT_EQ(ShortestChars(-0.0), "-0");
    // The exact value is near 4.94e-324, but one digit is enough to identify it.
    EXPECT_EQ(ShortestChars(std::numeric_limits<double>::denorm_min()), "5e-324");
    EXPECT_EQ(ShortestChars(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(NumberChars, RandomDoublesWriteAsToCharsAndReadBack) {
    CheckSweep<double>(0x5eed0001, 150000);
}

TEST(NumberChars, RandomFloatsWriteAsToCharsAndReadBack) {
    CheckSweep<float>(0x5eed0002, 150000);
}

TEST(NumberChars, ReadsWhatFromCharsReads) {
    // The group labels are not asserted; only agreement with from_chars is. A text may fall
    // differently per type: 3.5e38 is too large for a float but fits a double. The two texts
    // starting 2.47032822920623 lie on either side of half the smallest double, so one rounds up
    // to it and the other underflows.
    const char* texts[] = {
        // accepted
        "0", "-0", "1", "-1", ".5", "5.", "-.5", "00001", "1e5", "1E5", "1e+5", "1e-5", "1.25e-3", "0e999999",
        "0.0e-99999999999", "123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000001e45", "3.4e38", "1e-40", "1e-45", "1e-320",
        "4.9406564584124654e-324", "2.4703282292062328e-324", "1.7976931348623157e308",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
        "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
        "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
        "0422222222222222222222222",
        "inf", "INF", "Inf", "-inf", "infinity", "INFINITY", "-Infinity", "nan", "NAN", "-nan", "nan()",
        "nan(123)", "nan(abc_1)", "-NaN(x)",
        // out of range
        "1e400", "-1e400", "1e-400", "1e-46", "3.5e38", "1e-325", "2.4703282292062327e-324", "1e99999999999",
        "-1e-99999999999", "1.7976931348623159e308",
        // refused, or not read to the end
        "", "+1", " 1", "1 ", "\t1", ".", "-", "-.", "+", ".e1", "e1", "1e", "1e+", "1e-", "1e+-5", "0x10",
        "0x1p3", "1..2", "1e5.5", "1_000", "1,5", "--1", "infin", "infinit", "infinityy", "nan(", "nan(1",
        "nan(1)x", "nan(a b)", "nan(-)", "nanx", "in", "na", "1f", "1d", "1.5L", "١"};
    for (const char* text : texts) {
        EXPECT_TRUE(SameResult(ParseDouble(text), FromChars<double>(text)))
            << '"' << text << "\" as double: " << Describe(ParseDouble(text)) << ", from_chars "
            << Describe(FromChars<double>(text));
        EXPECT_TRUE(SameResult(ParseFloat(text), FromChars<float>(text)))
            << '"' << text << "\" as float: " << Describe(ParseFloat(text)) << ", from_chars "
            << Describe(FromChars<float>(text));
    }
}

TEST(NumberChars, ReadsOnlyTheGivenView) {
    // The string goes on after the views end, so reading past a view would show: the first four
    // characters give 12.5, and using the e1 behind them would give 125. Seven characters include
    // the j and are refused.
    const std::string text = "12.5e1junk";
    EXPECT_EQ(ParseDouble(std::string_view(text).substr(0, 6)), 125.0);
    EXPECT_EQ(ParseFloat(std::string_view(text).substr(0, 4)), 12.5f);
    EXPECT_FALSE(ParseDouble(std::string_view(text).substr(0, 7)));
}
