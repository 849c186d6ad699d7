// A retained UI element that takes pointer presses from the UI event system: the press goes to the
// topmost control under the pointer, and its release goes back to that same control, wherever it is.
#pragma once

#include "Engine/Core/Component.h"

#include <glm/glm.hpp>

namespace Engine {

class UIControl : public Component {
public:
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // A press that this control took has not been released yet.
    bool IsPressed() const { return m_Pressed; }

    // Called by the event system; `over`: the release is over this control.
    void PointerDown(glm::vec2 position);
    void PointerUp(glm::vec2 position, bool over);

protected:
    virtual void OnPointerDown(glm::vec2 position) { (void)position; }
    virtual void OnPointerUp(glm::vec2 position, bool over) {
        (void)position;
        (void)over;
    }
    virtual void OnInteractableChanged() {}

private:
    bool m_Interactable = true;
    bool m_Pressed = false;
};

} // namespace Engine
