// Pointer bookkeeping shared by UI controls.
#include "Engine/UI/UIControl.h"

namespace Engine {

// Updates the interactable and pressed flags before calling the hooks, so a hook reads the new
// state; an unchanged value or an unmatched release calls none.
void UIControl::SetInteractable(bool interactable) {
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    OnInteractableChanged();
}

void UIControl::PointerDown(glm::vec2 position) {
    m_Pressed = true;
    OnPointerDown(position);
}

void UIControl::PointerUp(glm::vec2 position, bool over) {
    if (!m_Pressed)
        return;
    m_Pressed = false;
    OnPointerUp(position, over);
}

} // namespace Engine
