// A UI control over the playing field that reports when a finger goes down on it and when that finger
// is lifted (wherever it is lifted, or when the event system lets go of it).
#pragma once

#include "Engine/UI/UIControl.h"

#include <functional>

namespace Engine {

class PlayArea : public UIControl {
public:
    void SetOnPointerDown(std::function<void()> action) { m_OnDown = std::move(action); }
    void SetOnPointerUp(std::function<void()> action) { m_OnUp = std::move(action); }

protected:
    void OnPointerDown(glm::vec2) override {
        if (m_OnDown)
            m_OnDown();
    }
    void OnPointerUp(glm::vec2, bool) override {
        if (m_OnUp)
            m_OnUp();
    }

private:
    std::function<void()> m_OnDown;
    std::function<void()> m_OnUp;
};

} // namespace Engine
