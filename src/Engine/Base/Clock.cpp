// The real clock.
#include "Engine/Base/Clock.h"

#include <ctime>

namespace Engine {

// Answers from the system's steady clock for intervals and its wall clock for dates.
double RealClock::NowSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

WallTime RealClock::WallNow() const {
    return std::chrono::system_clock::now();
}

long RealClock::LocalUtcOffsetSeconds(WallTime when) const {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // Gives the offset in force at that instant, daylight saving included; the _r form fills a
    // local buffer.
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

} // namespace Engine
