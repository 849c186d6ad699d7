// Counting vibrations and handing them to the platform.
#include "Engine/Host/Haptics.h"

#include <algorithm>

namespace Engine {

void Haptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0)
        return;
    milliseconds = std::min(milliseconds, MAX_MILLISECONDS);
    ++m_Requests;
    m_TotalMilliseconds += milliseconds;
    m_LastMilliseconds = milliseconds;
    PlatformVibrate(milliseconds);
}

} // namespace Engine
