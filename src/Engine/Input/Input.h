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
    // An overlay above the game (a full-screen ad) has the pointer: the retained UI routes none of its
    // presses and releases while this is set. The overlay itself still reads them. Ending the capture
    // while the pointer is down (the tap that closes the ad) ends it only after that touch's release.
    bool PointerCaptured() const { return m_Captured; }
    void SetPointerCaptured(bool captured);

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
    bool m_Captured = false;
    bool m_CaptureEnding = false; // captured until the current touch is lifted
    std::set<Key> m_KeysHeld;
    std::set<Key> m_KeysPressed;
    std::string m_Text;
};

} // namespace Engine
