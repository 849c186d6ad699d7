// The server-time body: a signed 64-bit decimal integer, white space around it, nothing else.
#include "Services/Online/TimeServerModule.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using Tavo::TimeServerModule;

// Runs one table through ParseServerSeconds. A leading sign and leading zeros are accepted, while
// a second sign, a fraction, an exponent, a hex prefix or text left after the digits makes the
// body count as unreadable.
TEST(TimeServerModuleBodyTest, ParsesOnlyAWholeDecimalInteger) {
    struct Case {
        std::string body;
        // Empty when the body must be refused; a plain integer could not say this, because each
        // 64-bit value is itself a possible answer.
        std::optional<std::int64_t> seconds;
    };
    // The overflow rows sit on both sides of the limit: 9223372036854775807 is read and one more
    // is refused, not wrapped or clamped. The last row passes a length of 3 so that the NUL after
    // "17" stays part of the body.
    const Case cases[] = {
        {"1700000000", 1'700'000'000},
        {" \t1700000000\r\n", 1'700'000'000},
        {"+42", 42},
        {"-1", -1},
        {"0007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"12 34", std::nullopt},
        {"1.5", std::nullopt},
        {"1e9", std::nullopt},
        {"0x10", std::nullopt},
        {R"({"time": 1700000000})", std::nullopt},
        {std::string("17\0", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the body in a failure message, since the rows share one expectation.
        SCOPED_TRACE("body '" + c.body + "'");
        EXPECT_EQ(TimeServerModule::ParseServerSeconds(c.body), c.seconds);
    }
}

// ParseServerTime is stricter than ParseServerSeconds: the largest 64-bit value parses as a number
// but has no calendar date. The lower bound is tested one second below -62135596800, which is
// midnight on 1 January of year 1.
TEST(TimeServerModuleBodyTest, InstantsOutsideTheCalendarRangeAreRejected) {
    EXPECT_EQ(TimeServerModule::ParseServerTime("1700000000")->ToString(), "2023-11-14 22:13:20");
    EXPECT_FALSE(TimeServerModule::ParseServerTime("9223372036854775807"));
    EXPECT_FALSE(TimeServerModule::ParseServerTime("-62135596801"));
    EXPECT_FALSE(TimeServerModule::ParseServerTime("x"));
}

} // namespace
