// Frame time bookkeeping.
#include "Engine/Core/Time.h"

#include <algorithm>

namespace Engine {

// Advances the clocks for a new frame, cutting a 2-second stall to 1/3 second except in
// m_Realtime, which takes realNow unchanged.
void Time::BeginFrame(double realNow, double elapsed) {
    m_Realtime = realNow;
    const float step = std::clamp(static_cast<float>(elapsed), 0.0f, MAXIMUM_DELTA_TIME);
    m_UnscaledDeltaTime = step;
    m_DeltaTime = step * m_TimeScale;
    m_UnscaledTime += step;
    m_GameTime += m_DeltaTime;
    ++m_FrameCount;
}

} // namespace Engine
