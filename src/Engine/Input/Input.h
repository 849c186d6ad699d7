// Pointer and key input for one frame. Pointer positions are screen pixels with the origin at the
// bottom left. Touches and the mouse drive the same single pointer. Hosts and tests feed it.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Engine {

enum class Key { Space, Escape, Return, Backspace, Delete, Left, Right, Home, End, Tab, A, C, V, X, Z };

// A text field on screen: its top-left corner and size in pixels (top-left origin), and its text.
struct TextFieldPlace {
    glm::vec2 position{0};
    glm::vec2 size{0};
    std::string text;
};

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

    // ---- Text fields, for a host with a keyboard of its own (a phone's, through a browser page's input)
    // ---- The GUI's text fields of its last pass, in drawing order.
    const std::vector<TextFieldPlace>& TextFields() const { return m_Fields; }
    // Grows whenever the fields' number or places change, so that an edit made for one layout of fields
    // never lands in another.
    int TextFieldLayout() const { return m_FieldLayout; }
    // The GUI, after each pass. A waiting edit for a layout that is gone is dropped.
    void SetTextFields(std::vector<TextFieldPlace> fields);
    // The host's text for field `index` of `layout`: the field takes it in the next pass, as if typed,
    // unless the fields have moved by then.
    void EnterFieldText(int layout, int index, std::string text);
    // For the GUI: the host's text for field `index` of this pass, standing at `position` with `size`,
    // when one waits for it there (taken: it comes once).
    std::optional<std::string> TakeFieldText(int index, glm::vec2 position, glm::vec2 size);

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
    std::vector<TextFieldPlace> m_Fields;
    int m_FieldLayout = 0;
    struct FieldEdit {
        int layout;
        int index;
        std::string text;
    };
    std::optional<FieldEdit> m_FieldEdit;
};

} // namespace Engine
