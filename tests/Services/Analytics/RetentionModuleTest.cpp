// Retention counters on the device's local clock (virtual clock, fixed local zone): first run, same
// day, across local midnight, after ten days, the clock going back, unreadable stored times.
#include "Services/Analytics/RetentionModule.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Storage/PlayerPrefsModule.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// In seconds, positive east of UTC. The fixture gives it to the clock and SetLocal subtracts it
// again, so both must use the same value or each local reading would be shifted.
constexpr long ZONE = 2 * 3600; // local time is UTC+02:00

// The offline server-time client: it holds no server answer, so "now" is the device's local time.
class DeviceTime : public Tavo::ITimeServer {
public:
    void SetCheckType(Tavo::TimeCheckType) override {}
    void RequestTimeAuto(float, std::function<void(bool)>) override {}
    // Answers inside the call, so code that waits for the callback needs no frame to pass.
    void RequestTimeNow(std::function<void(bool)> callback) override {
        if (callback)
            callback(true);
    }
    bool IsHaveTimeNow() const override { return false; }
    Tavo::DateTime GetTimeNowToLocal() const override { return Tavo::DateTime::Now(); }
    Tavo::DateTime GetTimeNow() const override { return Tavo::DateTime::Now(); }
    void SetServerURL(const std::string&) override {}
};

// Ticks of a local wall-clock reading, computed here from the calendar.
std::int64_t LocalTicks(sys_days date, seconds timeOfDay) {
    // Ticks are 100 ns units, so seconds are multiplied by 10'000'000; the added constant moves
    // the origin from 1970-01-01 to 0001-01-01. For 2024-03-10 09:30 that is 1'710'063'000
    // seconds, giving 638'456'598'000'000'000 ticks. The zone plays no part, because the input is
    // already a local reading.
    return (duration_cast<seconds>(date.time_since_epoch()) + timeOfDay).count() * 10'000'000 +
           621'355'968'000'000'000;
}

class RetentionTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the zone is set once the retention module
    // exists but before a test first updates it.
    RetentionTest() { world.Clock().SetUtcOffset(ZONE); }

    // Sets the device clock to a local reading.
    void SetLocal(sys_days date, seconds timeOfDay) {
        // The clock holds UTC, so the zone is taken off: 09:30 local is stored as 07:30. A time of
        // day beyond 24 hours simply carries into later dates, which the ten-day test relies on.
        world.Clock().SetWallTime(Engine::WallTime(
            duration_cast<system_clock::duration>(date.time_since_epoch() + timeOfDay - seconds(ZONE))));
    }
    Engine::Preferences& Prefs() { return world.Runtime().Prefs(); }
    // The marker text keeps a missing entry distinct from a stored empty string.
    std::string Text(const char* key) { return Prefs().GetString(key, "<absent>"); }

    // Members are built in this order and destroyed in reverse: the preferences module is given
    // the serializer, and the retention module is given both the preferences and the time source,
    // so those must come first.
    Testing::TestWorld world;
    Tavo::JsonSerializerModule json;
    Tavo::PlayerPrefsModule data{json};
    DeviceTime time;
    Tavo::RetentionModule retention{data, time};
    const sys_days day0 = sys_days(2024y / March / 10);
};

} // namespace

TEST_F(RetentionTest, FirstUpdateWritesBothTimesAndBothCounts) {
    // Before any update, with nothing stored, both counts already read as 1.
    EXPECT_EQ(retention.GetCountDate(), 1);
    EXPECT_EQ(retention.GetCountDay(), 1);
    SetLocal(day0, 9h + 30min);
    retention.UpdateTimeNow();
    const std::string ticks = std::to_string(LocalTicks(day0, 9h + 30min));
    EXPECT_EQ(Text("Retention.FirstTime"), ticks);
    EXPECT_EQ(Text("Retention.LastTime"), ticks);
    EXPECT_EQ(Prefs().GetInt("Retention.CountDate", 0), 1);
    EXPECT_EQ(Prefs().GetInt("Retention.CountDay", 0), 1);
    EXPECT_EQ(retention.GetCountDate(), 1);
    EXPECT_EQ(retention.GetCountDay(), 1);
}

TEST_F(RetentionTest, SecondUpdateOnTheSameDayChangesOnlyTheLastTime) {
    SetLocal(day0, 0h + 5min);
    retention.UpdateTimeNow();
    SetLocal(day0, 23h + 59min);
    retention.UpdateTimeNow();
    EXPECT_EQ(Text("Retention.FirstTime"), std::to_string(LocalTicks(day0, 5min)));
    EXPECT_EQ(Text("Retention.LastTime"), std::to_string(LocalTicks(day0, 23h + 59min)));
    EXPECT_EQ(retention.GetCountDate(), 1);
    EXPECT_EQ(retention.GetCountDay(), 1);
    // After an update this getter gives the time that was stored before it, 00:05, while the
    // preferences already hold 23:59.
    EXPECT_EQ(retention.LastTimeTicks(), LocalTicks(day0, 5min)); // the previous update
}

TEST_F(RetentionTest, LocalMidnightCountsANewDateButNotANewDay) {
    // 23:50 and 00:10 local are 21:50 and 22:10 UTC: one date apart only in local time.
    SetLocal(day0, 23h + 50min);
    retention.UpdateTimeNow();
    SetLocal(day0 + days(1), 10min);
    retention.UpdateTimeNow();
    EXPECT_EQ(retention.GetCountDate(), 2);
    EXPECT_EQ(retention.GetCountDay(), 1);
    EXPECT_EQ(Prefs().GetInt("Retention.CountDate", 0), 2);
    // A later update the same night changes nothing more.
    SetLocal(day0 + days(1), 1h);
    retention.UpdateTimeNow();
    EXPECT_EQ(retention.GetCountDate(), 2);
}

TEST_F(RetentionTest, ReturnAfterTenDaysCountsOneDateAndDayEleven) {
    struct Case {
        seconds away;
        int countDay;
    };
    // The day number is the count of whole 24-hour spans since the first run, plus one. Exactly
    // ten days gives 10 + 1 = 11; one second less leaves nine whole spans and gives 10; a further
    // 23 hours do not complete another span, so it stays 11. The date count rises by one per
    // return on a different date, however many dates were skipped, so it is 2 in all three cases.
    for (const Case& c : {Case{days(10), 11}, Case{days(10) - 1s, 10}, Case{days(10) + 23h, 11}}) {
        // The store is shared by the cases, so without this the first time of the previous case
        // would carry over.
        Prefs().DeleteAll();
        SetLocal(day0, 12h);
        retention.UpdateTimeNow();
        SetLocal(day0, 12h + c.away);
        // A new run: a fresh module reads what the last one stored.
        Tavo::RetentionModule later(data, time);
        later.UpdateTimeNow();
        EXPECT_EQ(later.GetCountDate(), 2) << c.away.count();
        EXPECT_EQ(later.GetCountDay(), c.countDay) << c.away.count();
        EXPECT_EQ(later.FirstTimeTicks(), LocalTicks(day0, 12h));
    }
}

TEST_F(RetentionTest, ClockBeforeTheFirstRunKeepsTheStoredDay) {
    SetLocal(day0, 12h);
    retention.UpdateTimeNow();
    SetLocal(day0 + days(3), 12h);
    retention.UpdateTimeNow();
    // Three whole days after the first run make day 4; the next step checks that this value
    // survives.
    ASSERT_EQ(retention.GetCountDay(), 4);
    SetLocal(day0 - days(2), 12h);
    retention.UpdateTimeNow();
    EXPECT_EQ(retention.GetCountDay(), 4);
    // The date count went 1, 2, 3: a date differing from the last stored one counts even when it
    // lies earlier.
    EXPECT_EQ(retention.GetCountDate(), 3);
}

TEST_F(RetentionTest, UnreadableFirstTimeMakesThisTheFirstRunAndIsLoggedOnce) {
    const char* warning =
        "Retention: stored time under Retention.FirstTime is not a tick count; counted as absent";
    // Signs, spaces, fractions and trailing letters are all refused, not just non-numbers. The
    // twenty-digit text overflows 64 bits, and the last one is the first tick after the end of
    // year 9999, so it parses as a number but is out of range.
    for (const char* bad :
         {"", "abc", "12x", "-5", "+5", " 5", "1.5", "99999999999999999999", "3155378976000000000"}) {
        Prefs().DeleteAll();
        world.Logs().Clear();
        Prefs().SetString("Retention.FirstTime", bad);
        Prefs().SetString("Retention.LastTime", std::to_string(LocalTicks(day0 - days(5), 0s)));
        // A leftover day count of 6 must give way to 1, since the run now counts as the first.
        Prefs().SetInt("Retention.CountDay", 6);
        SetLocal(day0, 8h);
        retention.UpdateTimeNow();
        EXPECT_EQ(Text("Retention.FirstTime"), std::to_string(LocalTicks(day0, 8h))) << bad;
        EXPECT_EQ(retention.GetCountDay(), 1) << bad;
        SetLocal(day0, 9h);
        // The first update replaced the bad text with a valid one, so this second update finds
        // nothing to warn about and the count stays at one.
        retention.UpdateTimeNow();
        EXPECT_EQ(world.Logs().Count(Engine::LogType::Warning, warning), 1) << bad;
    }
    // An entry of another kind is no time text either.
    Prefs().DeleteAll();
    // The clock still stands at 09:00 from the last pass of the loop, which is the time expected
    // below.
    Prefs().SetInt("Retention.FirstTime", 5);
    retention.UpdateTimeNow();
    EXPECT_EQ(Text("Retention.FirstTime"), std::to_string(LocalTicks(day0, 9h)));
}

TEST_F(RetentionTest, UnreadableLastTimeCountsAsNow) {
    SetLocal(day0, 8h);
    retention.UpdateTimeNow();
    Prefs().SetString("Retention.LastTime", "yesterday");
    SetLocal(day0 + days(1), 8h);
    retention.UpdateTimeNow();
    EXPECT_EQ(retention.GetCountDate(), 1); // no previous date to compare with
    // The first time is still readable and lies exactly one day back, so the day count advances
    // although the date count cannot.
    EXPECT_EQ(retention.GetCountDay(), 2);
    EXPECT_EQ(Text("Retention.LastTime"), std::to_string(LocalTicks(day0 + days(1), 8h)));
    EXPECT_EQ(world.Logs().Count(
                  Engine::LogType::Warning,
                  "Retention: stored time under Retention.LastTime is not a tick count; counted as absent"),
              1);
}
