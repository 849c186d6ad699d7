// Short vibrations through the platform: the browser's vibration call where the page offers one, nothing
// on the desktop (which has none). Every request is counted, so a test or a headless run can tell what a
// phone would have felt.
#pragma once

#include "Engine/Core/RuntimeSystem.h"

namespace Engine {

class Haptics : public IRuntimeSystem {
public:
    // The longest vibration asked of the platform; longer requests are cut to it.
    static constexpr int MAX_MILLISECONDS = 1000;

    // A vibration of `milliseconds` (1..MAX_MILLISECONDS; anything else is ignored).
    void Vibrate(int milliseconds);

    int Requests() const { return m_Requests; }
    int TotalMilliseconds() const { return m_TotalMilliseconds; }
    int LastMilliseconds() const { return m_LastMilliseconds; }

private:
    // The platform's own call (HapticsBrowser.cpp, HapticsDesktop.cpp).
    static void PlatformVibrate(int milliseconds);

    int m_Requests = 0;
    int m_TotalMilliseconds = 0;
    int m_LastMilliseconds = 0;
};

} // namespace Engine
