// Input state bookkeeping.
#include "Engine/Input/Input.h"

#include <algorithm>
#include <utility>

namespace Engine {

void Input::PressPointer(glm::vec2 position) {
    m_Pointer = position;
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
    m_CaptureEnding = !captured && (m_Held || m_Released);
    m_Captured = captured || m_CaptureEnding;
}

void Input::PressKey(Key key) {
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
    const TextFieldPlace& before = m_Fields[static_cast<size_t>(index)];
    if (before.position != position || before.size != size)
        return std::nullopt;
    std::string text = std::move(m_FieldEdit->text);
    m_FieldEdit.reset();
    return text;
}

} // namespace Engine
