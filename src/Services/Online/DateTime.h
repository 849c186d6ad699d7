// A calendar date and time of day that carries its kind (UTC or the device's local time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tavo {

enum class DateTimeKind { Utc, Local };

// Held as ticks of 100 ns since 0001-01-01 00:00:00 of the wall reading, for the years 1 to 9999.
// Local readings use the UTC offset of the engine's clock (the current runtime's, else the real one).
class DateTime {
public:
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    // 1970-01-01 00:00:00 in ticks.
    static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
    // 9999-12-31 23:59:59.9999999 in ticks.
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;

    // 0001-01-01 00:00:00 UTC.
    DateTime() = default;

    // Nothing when the ticks lie outside the years 1 to 9999.
    static std::optional<DateTime> FromTicks(std::int64_t ticks, DateTimeKind kind);
    // 1970-01-01 00:00:00 UTC plus `seconds`; nothing outside the years 1 to 9999.
    static std::optional<DateTime> FromUnixSeconds(std::int64_t seconds);
    // The device's current time: local kind, and UTC kind.
    static DateTime Now();
    static DateTime UtcNow();

    // The same instant in the other kind; a reading already of that kind is returned unchanged.
    // Results beyond the years 1 to 9999 are held at the nearest end.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    std::int64_t Ticks() const { return m_Ticks; }
    DateTimeKind Kind() const { return m_Kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    // "2023-11-14 22:13:20".
    std::string ToString() const;

    bool operator==(const DateTime& other) const = default;

private:
    DateTime(std::int64_t ticks, DateTimeKind kind) : m_Ticks(ticks), m_Kind(kind) {}

    std::int64_t m_Ticks = 0;
    DateTimeKind m_Kind = DateTimeKind::Utc;
};

} // namespace Tavo
