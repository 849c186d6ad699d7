// Date-time readings: calendar fields, UTC/local conversion on the virtual clock, range limits.
#include "Services/Online/DateTime.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace {

using Tavo::DateTime;
using Tavo::DateTimeKind;

TEST(DateTimeTest, UnixSecondsGiveTheCalendarReading) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // The last two entries are the inclusive ends of the range. The value -1 must step back into
    // 1969 rather than round to the epoch, and 2000 is a leap year despite being a century.
    const Case cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1'700'000'000, "2023-11-14 22:13:20"},
        {-1, "1969-12-31 23:59:59"},
        {951'782'400, "2000-02-29 00:00:00"},
        {-62'135'596'800, "0001-01-01 00:00:00"},
        {253'402'300'799, "9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        const auto value = DateTime::FromUnixSeconds(c.seconds);
        ASSERT_TRUE(value) << c.seconds;
        EXPECT_EQ(value->ToString(), c.text);
        EXPECT_EQ(value->Kind(), DateTimeKind::Utc);
        EXPECT_EQ(value->Ticks(), DateTime::UNIX_EPOCH_TICKS + c.seconds * DateTime::TICKS_PER_SECOND);
    }
    // One second past either end is refused with an empty result.
    EXPECT_FALSE(DateTime::FromUnixSeconds(-62'135'596'801));
    EXPECT_FALSE(DateTime::FromUnixSeconds(253'402'300'800));
    // Multiplying these extremes by the ticks per second would overflow 64 bits, so the range has
    // to be checked before scaling.
    EXPECT_FALSE(DateTime::FromUnixSeconds(std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(DateTime::FromUnixSeconds(std::numeric_limits<std::int64_t>::min()));
}

TEST(DateTimeTest, LocalTimeFollowsTheClockOffsetBothWays) {
    Testing::TestWorld world;
    world.Clock().SetUtcOffset(-5 * 3600);
    world.Clock().SetWallTime(Engine::WallTime(std::chrono::seconds(1'700'000'000)));

    const DateTime utc = *DateTime::FromUnixSeconds(1'700'000'000);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // 22:13:20 UTC less five hours.
    EXPECT_EQ(local.ToString(), "2023-11-14 17:13:20");
    EXPECT_EQ(local.ToUniversalTime(), utc);
    // A reading that is already local is returned unchanged, so the offset is not applied twice.
    EXPECT_EQ(local.ToLocalTime(), local);

    EXPECT_EQ(DateTime::UtcNow(), utc);
    EXPECT_EQ(DateTime::Now(), local);
    // Near the ends of the range a conversion holds at the end instead of overflowing.
    const DateTime first = *DateTime::FromUnixSeconds(-62'135'596'800);
    // Five hours before the first instant would be negative ticks, so the result stops at 0.
    EXPECT_EQ(first.ToLocalTime().Ticks(), 0);
    world.Clock().SetUtcOffset(14 * 3600);
    // The mirror case: fourteen hours past the last second stop at the largest tick count.
    EXPECT_EQ(DateTime::FromUnixSeconds(253'402'300'799)->ToLocalTime().Ticks(), DateTime::MAX_TICKS);
}

} // namespace
