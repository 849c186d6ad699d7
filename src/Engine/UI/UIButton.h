// A button of the retained UI: a press released over it runs its click actions. It tints the graphic on
// its own object while held and while not interactable, and shrinks a little while held (its children
// with it), so a press reads as pushing it in.
#pragma once

#include "Engine/UI/UIControl.h"

#include <functional>
#include <vector>

namespace Engine {

class UIButton : public UIControl {
public:
    UIButton() = default;
    explicit UIButton(std::function<void()> action) { AddClickListener(std::move(action)); }

    void AddClickListener(std::function<void()> action);
    void ClearClickListeners() { m_Listeners.clear(); }
    // Runs the click actions now, in the order they were added.
    void Click();

    glm::vec4 PressedTint() const { return m_PressedTint; }
    void SetPressedTint(glm::vec4 tint) { m_PressedTint = tint; }
    float PressedScale() const { return m_PressedScale; }
    void SetPressedScale(float scale) { m_PressedScale = scale > 0 ? scale : 1.0f; }
    glm::vec4 DisabledTint() const { return m_DisabledTint; }
    void SetDisabledTint(glm::vec4 tint) { m_DisabledTint = tint; }

protected:
    void OnStart() override { ApplyTint(); }
    void OnPointerDown(glm::vec2 position) override;
    void OnPointerUp(glm::vec2 position, bool over) override;
    void OnInteractableChanged() override { ApplyTint(); }

private:
    void ApplyTint();
    void SetHeld(bool held);

    std::vector<std::function<void()>> m_Listeners;
    glm::vec4 m_PressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 m_DisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    float m_PressedScale = 0.94f;
    bool m_Held = false;
    glm::vec3 m_RestScale{1.0f};
};

} // namespace Engine
