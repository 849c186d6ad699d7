// Remembers the first and last recorded run and derives the two retention numbers: on how many
// different dates the game was played, and which day since the first run it is.
#pragma once

#include "Services/Online/DateTime.h"
#include "Services/Online/ITimeServer.h"
#include "Services/Storage/IDataService.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tavo {

// Times are local wall-clock tick counts (100 ns since 0001-01-01), stored as decimal text.
class RetentionModule {
public:
    static constexpr const char* FIRST_TIME_KEY = "Retention.FirstTime";
    static constexpr const char* LAST_TIME_KEY = "Retention.LastTime";
    static constexpr const char* COUNT_DATE_KEY = "Retention.CountDate";
    static constexpr const char* COUNT_DAY_KEY = "Retention.CountDay";
    static constexpr std::int64_t TICKS_PER_DAY = 864'000'000'000;

    // `data` is the plain store, `time` the server-time client; neither owned.
    RetentionModule(IDataService& data, ITimeServer& time) : m_Data(data), m_Time(time) {}

    // Records a run at the server-time client's local time. A stored time text that is not a tick
    // count (digits only, within the years 1 to 9999) counts as absent and is logged as a warning:
    // an unreadable first time makes this the first run for that key.
    void UpdateTimeNow();
    int GetCountDate() const { return m_CountDate; }
    int GetCountDay() const { return m_CountDay; }
    // Valid after the first UpdateTimeNow.
    std::int64_t FirstTimeTicks() const { return m_FirstTime; }
    std::int64_t LastTimeTicks() const { return m_LastTime; }

private:
    // The stored tick count under `key`; nothing when absent or unreadable (logged).
    std::optional<std::int64_t> ReadTicks(const char* key) const;

    IDataService& m_Data;
    ITimeServer& m_Time;
    std::int64_t m_FirstTime = 0;
    std::int64_t m_LastTime = 0;
    int m_CountDate = 1;
    int m_CountDay = 1;
};

} // namespace Tavo
