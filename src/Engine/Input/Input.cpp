// Input state bookkeeping.
#include "Engine/Input/Input.h"

#include <algorithm>
#include <utility>

namespace Engine {

// Pointer events take effect as soon as they are fed, and those fed between frames are also
// recorded. For a frame of several steps, BeginSteps rewinds the pointer to before the first
// recorded event, BeginStep replays the events as their moments come, and EndSteps drops the
// record. Keys and typed text are not replayed. A host's text edit waits until the GUI takes it
// for the same layout, index and place.
void Input::MovePointer(glm::vec2 position, std::optional<double> at) {
    Feed({PointerEvent::Kind::Move, position, at});
}

void Input::PressPointer(glm::vec2 position, std::optional<double> at) {
    Feed({PointerEvent::Kind::Press, position, at});
}

void Input::ReleasePointer(glm::vec2 position, std::optional<double> at) {
    Feed({PointerEvent::Kind::Release, position, at});
}

void Input::Feed(const PointerEvent& event) {
    if (!m_InFrame && m_StepFeeds == 0) {
        if (m_Fed.empty())
            m_BeforeFed = {m_Pointer, m_Held, m_Pressed, m_Released};
        m_Fed.push_back(event);
    }
    Apply(event);
}

void Input::Apply(const PointerEvent& event) {
    m_Pointer = event.position;
    if (event.kind == PointerEvent::Kind::Press) {
        // A second press without a lift in between moves the pointer but reports no new press.
        if (!m_Held)
            m_Pressed = true;
        m_Held = true;
    } else if (event.kind == PointerEvent::Kind::Release) {
        if (m_Held)
            m_Released = true;
        m_Held = false;
    }
}

void Input::BeginSteps(int steps, double start, double end) {
    m_InFrame = true;
    m_Steps = steps;
    m_NextFed = 0;
    if (steps <= 1 || m_Fed.empty()) {
        m_NextFed = m_Fed.size(); // already in effect, as a one-step frame takes them
        return;
    }
    // Back to before the first event: the steps take them again, each at its moment.
    m_Pointer = m_BeforeFed.pointer;
    m_Held = m_BeforeFed.held;
    m_Pressed = m_BeforeFed.pressed;
    m_Released = m_BeforeFed.released;
    m_StepsStart = start;
    m_StepsEnd = end;
    m_PathFrom = m_Pointer;
    m_PathFromAt = start;
}

void Input::BeginStep(int step) {
    if (m_NextFed >= m_Fed.size())
        return;
    // The last step takes whatever is left, even an event stamped after the frame's end, since
    // EndSteps throws the record away.
    const bool last = step >= m_Steps;
    const double moment = m_StepsStart + (m_StepsEnd - m_StepsStart) * step / m_Steps;
    // Without a moment, a press is down from the frame's start; a move or a lift is where the host read it.
    auto momentOf = [this](const PointerEvent& e) {
        return e.at.value_or(e.kind == PointerEvent::Kind::Press ? m_StepsStart : m_StepsEnd);
    };
    for (; m_NextFed < m_Fed.size() && (last || momentOf(m_Fed[m_NextFed]) <= moment); ++m_NextFed) {
        Apply(m_Fed[m_NextFed]);
        m_PathFrom = m_Pointer;
        // An event stamped before the frame's start must not pull the path's start back with it.
        m_PathFromAt = std::max(m_PathFromAt, momentOf(m_Fed[m_NextFed]));
    }
    // A held finger is on its way to the next event's place.
    if (m_Held && m_NextFed < m_Fed.size()) {
        const PointerEvent& next = m_Fed[m_NextFed];
        const double span = momentOf(next) - m_PathFromAt;
        if (span > 0) {
            // Pressed at x 0 at 10.0 with a move to x 100 stamped 10.4, the finger has a share of
            // 0.25 at moment 10.1 and stands at x 25.
            const auto share = static_cast<float>(std::clamp((moment - m_PathFromAt) / span, 0.0, 1.0));
            m_Pointer = m_PathFrom + (next.position - m_PathFrom) * share;
        }
    }
}

void Input::EndSteps() {
    m_InFrame = false;
    m_Fed.clear();
    m_NextFed = 0;
}

void Input::SetPointerCaptured(bool captured) {
    // A release already seen this step also delays the end, so whoever reads it still finds the
    // pointer captured; EndFrame then lifts the capture.
    m_CaptureEnding = !captured && (m_Held || m_Released);
    m_Captured = captured || m_CaptureEnding;
}

void Input::PressKey(Key key) {
    // A host's key repeats arrive while the key is held and must not count as new presses.
    if (!m_KeysHeld.contains(key))
        m_KeysPressed.insert(key);
    m_KeysHeld.insert(key);
}

void Input::ReleaseKey(Key key) {
    m_KeysHeld.erase(key);
}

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

void Input::SetTextFields(std::vector<TextFieldPlace> fields) {
    auto samePlace = [](const TextFieldPlace& a, const TextFieldPlace& b) {
        return a.position == b.position && a.size == b.size;
    };
    // This form of std::equal compares the lengths too. The text is left out, so typing alone
    // keeps the layout number and a waiting edit.
    if (!std::equal(m_Fields.begin(), m_Fields.end(), fields.begin(), fields.end(), samePlace)) {
        ++m_FieldLayout;
        m_FieldEdit.reset();
    }
    m_Fields = std::move(fields);
}

void Input::EnterFieldText(int layout, int index, std::string text) {
    m_FieldEdit = FieldEdit{layout, index, std::move(text)};
}

std::optional<std::string> Input::TakeFieldText(int index, glm::vec2 position, glm::vec2 size) {
    if (!m_FieldEdit || m_FieldEdit->layout != m_FieldLayout || m_FieldEdit->index != index || index < 0 ||
        index >= static_cast<int>(m_Fields.size()))
        return std::nullopt;
    // These are the places from the last SetTextFields. On a mismatch the edit stays waiting, and
    // SetTextFields drops it once it sees the new places.
    const TextFieldPlace& before = m_Fields[static_cast<size_t>(index)];
    if (before.position != position || before.size != size)
        return std::nullopt;
    std::string text = std::move(m_FieldEdit->text);
    m_FieldEdit.reset();
    return text;
}

} // namespace Engine
