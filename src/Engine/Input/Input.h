// Pointer and key input for one frame. Pointer positions are screen pixels with the origin at the
// bottom left. Touches and the mouse drive the same single pointer. Hosts and tests feed it.
#pragma once

#include <glm/glm.hpp>
#include <set>
#include <string>

namespace Engine {

enum class Key { Space, Escape, Return, Backspace, Delete, Left, Right, Home, End, Tab, A, C, V, X, Z };

class Input {
public:
    glm::vec2 PointerPosition() const { return m_Pointer; }
    bool PointerHeld() const { return m_Held; }
    bool PointerPressedThisFrame() const { return m_Pressed; }
    bool PointerReleasedThisFrame() const { return m_Released; }
    bool KeyHeld(Key key) const { return m_KeysHeld.contains(key); }
    bool KeyPressedThisFrame(Key key) const { return m_KeysPressed.contains(key); }
    const std::string& TextThisFrame() const { return m_Text; }

    // Feeding, from the host or a test.
    void MovePointer(glm::vec2 position) { m_Pointer = position; }
    void PressPointer(glm::vec2 position);
    void ReleasePointer(glm::vec2 position);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void EnterText(const std::string& text) { m_Text += text; }

    // Called by the runtime after each frame: clears what happened "this frame".
    void EndFrame();

private:
    glm::vec2 m_Pointer{0};
    bool m_Held = false;
    bool m_Pressed = false;
    bool m_Released = false;
    std::set<Key> m_KeysHeld;
    std::set<Key> m_KeysPressed;
    std::string m_Text;
};

} // namespace Engine
