// Pointer and key input for one frame. Pointer positions are screen pixels with the origin at the
// bottom left. Touches and the mouse drive the same single pointer. Hosts and tests feed it.
//
// A frame that runs as several steps (Runtime::Frame) hands the pointer's events fed before it to the
// steps they fall in: a press or a lift to the step of its moment, a held finger's position along its path
// (straight from one event to the next) at each step's moment. Without a moment, a press counts from the
// frame's start and a move or a lift at its end, when the host read it: a finger pressed and moved goes the
// whole frame's way from the press, a tap is held from the first step to the last.
// What is fed during a frame (the built-in players, between its steps) takes effect at once.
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

    // Feeding, from the host or a test; `at` is the event's moment on the runtime's clock, when known.
    void MovePointer(glm::vec2 position, std::optional<double> at = std::nullopt);
    void PressPointer(glm::vec2 position, std::optional<double> at = std::nullopt);
    void ReleasePointer(glm::vec2 position, std::optional<double> at = std::nullopt);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void EnterText(const std::string& text) { m_Text += text; }

    // While alive, what is fed before a frame is for its first step only, as what is fed during the frame
    // is for the step to come (a built-in player's touchscreen, sampled every step).
    class StepFeed {
    public:
        explicit StepFeed(Input& input) : m_Input(input) { ++m_Input.m_StepFeeds; }
        ~StepFeed() { --m_Input.m_StepFeeds; }
        StepFeed(const StepFeed&) = delete;
        StepFeed& operator=(const StepFeed&) = delete;

    private:
        Input& m_Input;
    };

    // Called by the runtime after each step: clears what happened "this frame".
    void EndFrame();

    // ---- The runtime, around the steps of a frame that started at `start` and ends at `end` (clock
    // ---- seconds): the pointer events fed since the last frame go to the steps they fall in.
    void BeginSteps(int steps, double start, double end);
    // Before step `step` (1-based) of them.
    void BeginStep(int step);
    void EndSteps();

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
    struct PointerEvent {
        enum class Kind { Move, Press, Release } kind;
        glm::vec2 position;
        std::optional<double> at;
    };
    struct PointerState {
        glm::vec2 pointer;
        bool held, pressed, released;
    };
    void Feed(const PointerEvent& event);
    void Apply(const PointerEvent& event);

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
    // The pointer events fed since the last frame, and the pointer as it was before the first of them.
    std::vector<PointerEvent> m_Fed;
    PointerState m_BeforeFed{};
    bool m_InFrame = false;
    int m_StepFeeds = 0; // StepFeed scopes alive
    // Handing the fed events out over a frame's steps: the next one to hand out, and the pointer's last
    // known place on its path (where and when).
    int m_Steps = 1;
    double m_StepsStart = 0;
    double m_StepsEnd = 0;
    size_t m_NextFed = 0;
    glm::vec2 m_PathFrom{0};
    double m_PathFromAt = 0;
};

} // namespace Engine
