// The play area's presses, held back in their zone until they are more than a tap.
#include "Engine/UI/PlayArea.h"

#include "Engine/Core/Runtime.h"

#include <utility>

namespace Engine {

glm::vec2 PlayArea::Screen() const {
    const Application& app = GetRuntime().App();
    return glm::vec2(static_cast<float>(app.ScreenWidth()), static_cast<float>(app.ScreenHeight()));
}

void PlayArea::ReportDown() {
    m_HeldBack = false;
    if (m_OnDown)
        m_OnDown();
}

void PlayArea::OnPointerDown(glm::vec2 position) {
    if (m_Zone && m_Zone(position, Screen())) {
        m_HeldBack = true;
        m_PressedAt = GetRuntime().GetTime().UnscaledTime();
        return;
    }
    ReportDown();
}

void PlayArea::OnPointerUp(glm::vec2, bool) {
    if (std::exchange(m_HeldBack, false))
        return; // a tap in the zone: never reported down, so not up either
    if (m_OnUp)
        m_OnUp();
}

void PlayArea::OnFrame() {
    if (!m_HeldBack || !IsPressed())
        return;
    Runtime& runtime = GetRuntime();
    if (runtime.GetTime().UnscaledTime() - m_PressedAt >= HOLD_SECONDS ||
        !m_Zone(runtime.GetInput().PointerPosition(), Screen()))
        ReportDown();
}

} // namespace Engine
