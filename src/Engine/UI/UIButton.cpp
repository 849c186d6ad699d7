// Button clicks and tints.
#include "Engine/UI/UIButton.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/UIGraphic.h"

namespace Engine {

// Runs the stored actions when a press is released over the button, and shows the press through
// tint and scale. UIControl updates its pressed flag before calling the pointer hooks, so
// ApplyTint reads the new state. On release the scale is restored before Click runs the actions.
void UIButton::AddClickListener(std::function<void()> action) {
    if (action)
        m_Listeners.push_back(std::move(action));
}

void UIButton::Click() {
    // A copy: an action may add or clear listeners.
    const auto listeners = m_Listeners;
    for (const auto& action : listeners)
        action();
}

void UIButton::ApplyTint() {
    if (auto* graphic = Object().GetComponent<UIGraphic>())
        graphic->SetTint(!Interactable() ? m_DisabledTint : (IsPressed() ? m_PressedTint : glm::vec4(1.0f)));
}

void UIButton::SetHeld(bool held) {
    // Without this check a repeated hold would save the shrunken scale as the rest scale.
    if (held == m_Held)
        return;
    m_Held = held;
    Transform& t = GetTransform();
    if (held) {
        m_RestScale = t.LocalScale();
        t.SetLocalScale(m_RestScale * glm::vec3(m_PressedScale, m_PressedScale, 1.0f));
    } else {
        t.SetLocalScale(m_RestScale);
    }
}

void UIButton::OnPointerDown(glm::vec2) {
    ApplyTint();
    SetHeld(true);
}

void UIButton::OnPointerUp(glm::vec2, bool over) {
    ApplyTint();
    SetHeld(false);
    // Tested again because the button may have been disabled while held.
    if (over && Interactable())
        Click();
}

} // namespace Engine
