// Event counters and clock texts.
#include "Services/Analytics/EventCountModule.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Storage/PlayerPrefsModule.h"
#include "Services/TimeModule.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <limits>

// Checks the per-event counters and the splitting of seconds into clock texts. Counters are read
// both through the counter module and straight from the preferences, so the tests pin the stored
// key and value as well as the returned number. The clock part feeds one reused object a table of
// totals and compares its fields and three text forms after each set, so every set must replace
// the previous reading completely.
TEST(EventCountModule, CountsPerEventUnderItsKey) {
    Testing::TestWorld world;
    Tavo::JsonSerializerModule json;
    Tavo::PlayerPrefsModule data(json);
    Tavo::EventCountModule counts(data);
    EXPECT_EQ(counts.GetSaveKey("show_full_ad"), "EventCount.show_full_ad");
    EXPECT_EQ(counts.GetCount("show_full_ad"), 0);
    EXPECT_EQ(counts.IncreaseCount("show_full_ad"), 1);
    EXPECT_EQ(world.Runtime().Prefs().GetInt("EventCount.show_full_ad", 0), 1);
    EXPECT_EQ(counts.IncreaseCount("show_full_ad"), 2);
    EXPECT_EQ(counts.IncreaseCount("reward_15"), 1);
    EXPECT_EQ(counts.GetCount("show_full_ad"), 2);
    counts.ResetCount("show_full_ad");
    // The fallback of -1 tells a stored 0 from a missing entry: a reset writes zero and does not
    // delete the key.
    EXPECT_EQ(world.Runtime().Prefs().GetInt("EventCount.show_full_ad", -1), 0);
    EXPECT_EQ(counts.GetCount("reward_15"), 1);
    // At the largest count it stays there instead of turning negative.
    data.SetInt("EventCount.many", std::numeric_limits<int>::max());
    EXPECT_EQ(counts.IncreaseCount("many"), std::numeric_limits<int>::max());
}

TEST(TimeModule, SplitsSecondsAndWritesClockTexts) {
    struct Case {
        int seconds;
        int d, h, m, s;
        const char* text;
        const char* spaced;
        const char* min3;
    };
    // 90061 is 86400 + 3600 + 60 + 1, hence one of each unit. Plain texts drop leading zero units,
    // while the Min3 form pads to hours. Days are not wrapped, and for -61 the division truncates
    // toward zero, giving -1 minute and -1 second.
    const Case cases[] = {
        {3725, 0, 1, 2, 5, "01:02:05", "01 : 02 : 05", "01:02:05"},
        {59, 0, 0, 0, 59, "59", "59", "00:00:59"},
        {90061, 1, 1, 1, 1, "01:01:01:01", "01 : 01 : 01 : 01", "01:01:01:01"},
        {0, 0, 0, 0, 0, "00", "00", "00:00:00"},
        {60, 0, 0, 1, 0, "01:00", "01 : 00", "00:01:00"},
        {86399, 0, 23, 59, 59, "23:59:59", "23 : 59 : 59", "23:59:59"},
        {86400 * 120 + 5, 120, 0, 0, 5, "120:00:00:05", "120 : 00 : 00 : 05", "120:00:00:05"},
        {-61, 0, 0, -1, -1, "-01", "-01", "00:-01:-01"},
    };
    Tavo::TimeModule time;
    for (const Case& c : cases) {
        time.SetTotalSeconds(c.seconds);
        EXPECT_EQ(time.GetDays(), c.d) << c.seconds;
        EXPECT_EQ(time.GetHours(), c.h) << c.seconds;
        EXPECT_EQ(time.GetMinutes(), c.m) << c.seconds;
        EXPECT_EQ(time.GetSeconds(), c.s) << c.seconds;
        EXPECT_EQ(time.GetTimeString(false), c.text) << c.seconds;
        EXPECT_EQ(time.GetTimeString(true), c.spaced) << c.seconds;
        EXPECT_EQ(time.GetTimeStringMin3(false), c.min3) << c.seconds;
    }
    time.SetTotalSeconds(59);
    EXPECT_EQ(time.GetTimeStringMin3(true), "00 : 00 : 59");
}
