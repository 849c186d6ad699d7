// The clock text service: seconds split into days, hours, minutes and seconds, "00"-padded.
#pragma once

#include "Services/ITimeService.h"

#include <cstdint>
#include <string>

namespace Tavo {

class TimeModule : public ITimeService {
public:
    // days = s / 86400, hours = s / 3600 - 24 days, minutes = (s mod 3600) / 60, seconds = s mod 60,
    // all truncating towards zero (so a negative count gives negative parts).
    void SetTotalSeconds(int seconds) override;
    int GetSeconds() const override { return seconds; }
    int GetMinutes() const override { return minutes; }
    int GetHours() const override { return hours; }
    int GetDays() const { return days; }
    std::int64_t GetTotalSeconds() const { return totalSeconds; }

    // Shortest form: "dd:hh:mm:ss" with days, else "hh:mm:ss" with hours, else "mm:ss" with minutes,
    // else "ss"; the separator is " : " when `withSpace`, else ":".
    std::string GetTimeString(bool withSpace) const override;
    // As GetTimeString, but at least hours, minutes and seconds.
    std::string GetTimeStringMin3(bool withSpace) const;

private:
    std::string Number(int value) const;

    std::int64_t totalSeconds = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    std::string format = "00";
    std::string split = ":";
    std::string split2 = " : ";
};

} // namespace Tavo
