// Clock texts.
#include "Services/TimeModule.h"

#include <fmt/format.h>

namespace Tavo {

// Splits a second count into stored parts that the text methods below only read, so it has to run
// before them; until then every part is zero. 93784 gives 1 day, 26 - 24 = 2 hours, 3 minutes and
// 4 seconds.
void TimeModule::SetTotalSeconds(int s) {
    totalSeconds = s;
    days = s / 86400;
    hours = s / 3600 - 24 * days;
    minutes = (s % 3600) / 60;
    seconds = s % 60;
}

// The sign counts towards fmt's width, hence the extra one: 7 gives 07 and -7 gives -07.
std::string TimeModule::Number(int value) const {
    // The "00" format: at least as many digits as the format has zeros, a minus sign before them.
    return fmt::format("{:0{}d}", value, format.size() + (value < 0 ? 1 : 0));
}

std::string TimeModule::GetTimeString(bool withSpace) const {
    const std::string& sep = withSpace ? split2 : split;
    if (days >= 1)
        return Number(days) + sep + Number(hours) + sep + Number(minutes) + sep + Number(seconds);
    if (hours >= 1)
        return Number(hours) + sep + Number(minutes) + sep + Number(seconds);
    if (minutes >= 1)
        return Number(minutes) + sep + Number(seconds);
    return Number(seconds);
}

// Zero hours and minutes are kept here: 65 seconds reads 00:01:05, not 01:05.
std::string TimeModule::GetTimeStringMin3(bool withSpace) const {
    const std::string& sep = withSpace ? split2 : split;
    if (days >= 1)
        return Number(days) + sep + Number(hours) + sep + Number(minutes) + sep + Number(seconds);
    return Number(hours) + sep + Number(minutes) + sep + Number(seconds);
}

} // namespace Tavo
