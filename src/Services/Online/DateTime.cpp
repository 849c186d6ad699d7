// Calendar readings of instants, and conversions between UTC and local time.
#include "Services/Online/DateTime.h"

#include "Engine/Base/Clock.h"
#include "Engine/Core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

namespace Tavo {

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86'400;
constexpr std::int64_t TICKS_PER_DAY = SECONDS_PER_DAY * DateTime::TICKS_PER_SECOND;
// The clock's offsets are asked for instants a system_clock time point can hold (about +-290 years
// around 1970 at nanosecond resolution); farther instants use the offset at the nearest such one.
constexpr std::int64_t OFFSET_QUERY_LIMIT_SECONDS = 8'000'000'000;

const Engine::IClock& CurrentClock() {
    static const Engine::RealClock s_RealClock;
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent())
        return runtime->Clock();
    return s_RealClock;
}

// Offset of local time from UTC, in seconds, at the UTC instant `utcTicks`.
std::int64_t OffsetSecondsAt(std::int64_t utcTicks) {
    const std::int64_t unixSeconds =
        std::clamp((utcTicks - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND,
                   -OFFSET_QUERY_LIMIT_SECONDS, OFFSET_QUERY_LIMIT_SECONDS);
    return CurrentClock().LocalUtcOffsetSeconds(Engine::WallTime(std::chrono::seconds(unixSeconds)));
}

std::int64_t ClampTicks(std::int64_t ticks) {
    return std::clamp<std::int64_t>(ticks, 0, DateTime::MAX_TICKS);
}

std::int64_t TicksOfWallTime(Engine::WallTime wall) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(wall.time_since_epoch());
    return ClampTicks(DateTime::UNIX_EPOCH_TICKS + sinceEpoch.count() * 10);
}

std::chrono::year_month_day CalendarDate(std::int64_t ticks) {
    const auto daysSinceEpoch = ticks / TICKS_PER_DAY - DateTime::UNIX_EPOCH_TICKS / TICKS_PER_DAY;
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{daysSinceEpoch}}};
}

std::int64_t SecondOfDay(std::int64_t ticks) {
    return ticks % TICKS_PER_DAY / DateTime::TICKS_PER_SECOND;
}

} // namespace

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > MAX_TICKS)
        return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::FromUnixSeconds(std::int64_t seconds) {
    // Bounds checked in seconds first so the tick arithmetic cannot overflow.
    constexpr std::int64_t MIN_SECONDS = -UNIX_EPOCH_TICKS / TICKS_PER_SECOND;
    constexpr std::int64_t MAX_SECONDS = (MAX_TICKS - UNIX_EPOCH_TICKS) / TICKS_PER_SECOND;
    if (seconds < MIN_SECONDS || seconds > MAX_SECONDS)
        return std::nullopt;
    return DateTime(UNIX_EPOCH_TICKS + seconds * TICKS_PER_SECOND, DateTimeKind::Utc);
}

DateTime DateTime::UtcNow() {
    return DateTime(TicksOfWallTime(CurrentClock().WallNow()), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::ToLocalTime() const {
    if (m_Kind == DateTimeKind::Local)
        return *this;
    return DateTime(ClampTicks(m_Ticks + OffsetSecondsAt(m_Ticks) * TICKS_PER_SECOND), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (m_Kind == DateTimeKind::Utc)
        return *this;
    // The offset belongs to the UTC instant, which is not known yet: guess with the local reading, then
    // ask again at the guessed instant (this settles it except inside a clock change).
    const std::int64_t guess = m_Ticks - OffsetSecondsAt(m_Ticks) * TICKS_PER_SECOND;
    return DateTime(ClampTicks(m_Ticks - OffsetSecondsAt(guess) * TICKS_PER_SECOND), DateTimeKind::Utc);
}

int DateTime::Year() const {
    return static_cast<int>(CalendarDate(m_Ticks).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDate(m_Ticks).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDate(m_Ticks).day()));
}
int DateTime::Hour() const {
    return static_cast<int>(SecondOfDay(m_Ticks) / 3600);
}
int DateTime::Minute() const {
    return static_cast<int>(SecondOfDay(m_Ticks) / 60 % 60);
}
int DateTime::Second() const {
    return static_cast<int>(SecondOfDay(m_Ticks) % 60);
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(), Minute(),
                       Second());
}

} // namespace Tavo
