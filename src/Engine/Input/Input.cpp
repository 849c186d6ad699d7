// Input state bookkeeping.
#include "Engine/Input/Input.h"

namespace Engine {

void Input::PressPointer(glm::vec2 position) {
    m_Pointer = position;
    // A repeated press while held moves the pointer but reports no second press.
    if (!m_Held)
        m_Pressed = true;
    m_Held = true;
}

void Input::ReleasePointer(glm::vec2 position) {
    m_Pointer = position;
    if (m_Held)
        m_Released = true;
    m_Held = false;
}

void Input::SetPointerCaptured(bool captured) {
    // A release from this frame counts too: m_Released stays set until EndFrame, so ending the
    // capture at once would let the UI route that release.
    m_CaptureEnding = !captured && (m_Held || m_Released);
    m_Captured = captured || m_CaptureEnding;
}

void Input::PressKey(Key key) {
    if (!m_KeysHeld.contains(key))
        m_KeysPressed.insert(key);
    m_KeysHeld.insert(key);
}

void Input::ReleaseKey(Key key) { m_KeysHeld.erase(key); }

void Input::EndFrame() {
    if (m_CaptureEnding && !m_Held) {
        m_Captured = false;
        m_CaptureEnding = false;
    }
    m_Pressed = false;
    m_Released = false;
    m_KeysPressed.clear();
    m_Text.clear();
}

} // namespace Engine
