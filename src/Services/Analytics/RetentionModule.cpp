// Retention counters.
#include "Services/Analytics/RetentionModule.h"

#include "Services/Storage/NumberText.h"

#include "Engine/Base/Logger.h"

#include <limits>
#include <string>

namespace Tavo {

std::optional<std::int64_t> RetentionModule::ReadTicks(const char* key) const {
    if (!m_Data.HasKey(key))
        return std::nullopt;
    const std::string text = m_Data.GetString(key, {});
    std::optional<std::int64_t> ticks = NumberText::ParseUnsignedInt64(text);
    if (!ticks || *ticks > DateTime::MAX_TICKS) {
        // The text itself is not logged: it is whatever someone put there.
        Engine::LogWarning(std::string("Retention: stored time under ") + key +
                           " is not a tick count; counted as absent");
        return std::nullopt;
    }
    return ticks;
}

void RetentionModule::UpdateTimeNow() {
    const std::int64_t now = m_Time.GetTimeNowToLocal().Ticks();
    const std::string nowText = std::to_string(now);

    std::optional<std::int64_t> first = ReadTicks(FIRST_TIME_KEY);
    std::int64_t last = now;
    if (first) {
        last = ReadTicks(LAST_TIME_KEY).value_or(now);
    } else {
        first = now;
        m_Data.SetString(FIRST_TIME_KEY, nowText);
        m_Data.SetString(LAST_TIME_KEY, nowText);
    }
    m_FirstTime = *first;
    m_LastTime = last;

    m_CountDate = m_Data.GetInt(COUNT_DATE_KEY, 1);
    m_CountDay = m_Data.GetInt(COUNT_DAY_KEY, 1);

    if (m_LastTime / TICKS_PER_DAY != now / TICKS_PER_DAY && m_CountDate < std::numeric_limits<int>::max())
        ++m_CountDate;
    m_Data.SetString(LAST_TIME_KEY, nowText);

    // Both tick counts lie within the years 1 to 9999, so neither the difference nor the day count
    // (under 3.7 million) can overflow.
    const std::int64_t days = (now - m_FirstTime) / TICKS_PER_DAY;
    if (days >= 0)
        m_CountDay = static_cast<int>(days) + 1;

    m_Data.SetInt(COUNT_DATE_KEY, m_CountDate);
    m_Data.SetInt(COUNT_DAY_KEY, m_CountDay);
}

} // namespace Tavo
