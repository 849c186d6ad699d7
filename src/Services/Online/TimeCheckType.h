// How strictly a server time is demanded before the caller may go on.
#pragma once

#include <cstdint>

namespace Tavo {

// Stored as a 32-bit integer in the service data.
enum class TimeCheckType : std::int32_t {
    AllOffline = 0, // nothing is sent; every request reports true at once; device clock times
    AllOnline = 1,  // requests are sent; true only when a time was received and parsed
    Mix = 2,        // requests are sent; always true; IsHaveTimeNow tells whose time is held
};

} // namespace Tavo
