// A UI control over the playing field that reports when a finger goes down on it and when that finger
// is lifted (wherever it is lifted, or when the event system lets go of it). A press that begins in a
// held-back zone (where taps mean something else, as in the corners that open the developer panel) is
// reported only once it has been held for HOLD_SECONDS or has moved out of the zone: a tap there reports
// nothing.
#pragma once

#include "Engine/UI/UIControl.h"

#include <functional>

namespace Engine {

class PlayArea : public UIControl {
public:
    static constexpr double HOLD_SECONDS = 0.25; // real time: longer than a tap
    // Whether a pointer position (pixels, bottom-left origin) lies in a held-back zone of a screen of
    // this size (pixels).
    using Zone = std::function<bool(glm::vec2 position, glm::vec2 screen)>;

    void SetOnPointerDown(std::function<void()> action) { m_OnDown = std::move(action); }
    void SetOnPointerUp(std::function<void()> action) { m_OnUp = std::move(action); }
    void SetHeldBackZone(Zone zone) { m_Zone = std::move(zone); }

protected:
    void OnPointerDown(glm::vec2 position) override;
    void OnPointerUp(glm::vec2 position, bool over) override;
    void OnFrame() override;

private:
    glm::vec2 Screen() const;
    void ReportDown();

    std::function<void()> m_OnDown;
    std::function<void()> m_OnUp;
    Zone m_Zone;
    bool m_HeldBack = false; // the press began in the zone and is not reported yet
    double m_PressedAt = 0;  // unscaled time
};

} // namespace Engine
