// The log-viewer overlay: its ring buffer sink and its drawing.
#include "Modules/LogViewer.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Gui/GuiSystem.h"

#include <algorithm>

namespace TavoModules {

namespace {
// Errors, asserts and exceptions share one red, warnings are yellow, and plain lines leave the
// switch for the white at the end.
glm::vec4 ColourOf(Engine::LogType type) {
    switch (type) {
    case Engine::LogType::Error:
    case Engine::LogType::Assert:
    case Engine::LogType::Exception:
        return glm::vec4(1.0f, 0.4f, 0.4f, 1.0f);
    case Engine::LogType::Warning:
        return glm::vec4(1.0f, 0.9f, 0.3f, 1.0f);
    case Engine::LogType::Log:
        break;
    }
    return glm::vec4(1.0f);
}
} // namespace

LogViewer::LogViewer(std::size_t capacity) : m_Sink(std::make_shared<Engine::RingBufferLogSink>(capacity)) {
    Engine::Logger::Instance().AddSink(m_Sink);
}

LogViewer::~LogViewer() {
    // Takes out the same sink the constructor added, so the buffer leaves the logger together with
    // its viewer.
    Engine::Logger::Instance().RemoveSink(m_Sink);
}

std::string LogViewer::LineText(const Engine::LogEntry& entry) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string line = "[";
    line.append(Engine::LogTypeName(entry.type));
    line.append("] ");
    line.append(entry.message);
    return line;
}

void LogViewer::Show() {
    if (!Object().ActiveSelf())
        Object().SetActive(true);
    m_Shown = true;
    // Only a request: the content height is not known until OnGui has counted the lines, so the
    // offset is worked out there.
    m_ScrollToEnd = true;
}

void LogViewer::Hide() {
    m_Shown = false;
}

void LogViewer::OnGui() {
    if (!m_Shown)
        return;
    GetRuntime().EnsureSystem<Engine::GuiSystem>();
    const float w = static_cast<float>(GetRuntime().App().ScreenWidth());
    const float h = static_cast<float>(GetRuntime().App().ScreenHeight());
    // A 1080 pixel wide screen gives a font of 40, a button row of 80 and a line height of 48;
    // narrow screens stop at 10.
    const float font = std::max(10.0f, static_cast<float>(GetRuntime().App().ScreenWidth() / 27));
    const float row = 2.0f * font;
    const float lineHeight = 1.2f * font;

    // A copy of the skin's style, so the changes below stay local to this overlay.
    Engine::GuiStyle box = Engine::Gui::Skin().box;
    box.normal.background = GetRuntime().EnsureSystem<Engine::GuiSystem>().WhiteTexture();
    box.normal.backgroundColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.8f);
    Engine::Gui::Box(Engine::Rect{0, 0, w, h}, "", box);

    Engine::GuiStyle button = Engine::Gui::Skin().button;
    button.fontSize = font;
    const float closeWidth = button.CalcSize("Close").x + 50.0f;
    // Hide only clears the flag. The rest of this pass is still drawn, and the overlay is gone
    // from the next one.
    if (Engine::Gui::Button(Engine::Rect{20, 20, closeWidth, row}, "Close", button))
        Hide();
    const float clearWidth = button.CalcSize("Clear").x + 50.0f;
    if (Engine::Gui::Button(Engine::Rect{40 + closeWidth, 20, clearWidth, row}, "Clear", button))
        m_Sink->Clear();

    // Read after the Clear button, so a press shows an empty list in the same pass, and read once,
    // so the count, the content height and the loop agree.
    const auto lines = m_Sink->Lines();
    Engine::GuiStyle label = Engine::Gui::Skin().label;
    label.fontSize = font;
    label.alignment = Engine::TextAnchor::MiddleLeft;
    Engine::Gui::Label(Engine::Rect{60 + closeWidth + clearWidth, 20, w / 2, row},
                       std::to_string(lines.size()) + " lines", label);

    const Engine::Rect viewport{0, 40 + row, w, h - 40 - row};
    const float contentHeight = lineHeight * static_cast<float>(lines.size()) + 10.0f;
    if (m_ScrollToEnd) {
        // With 500 lines of height 48 the content is 24010 high; in a viewport of 1800 the offset
        // becomes 22210. Content shorter than the viewport gives 0.
        m_Scroll.y = std::max(0.0f, contentHeight - viewport.height);
        // Cleared after one use, so that later passes leave the user's own scrolling alone.
        m_ScrollToEnd = false;
    }
    Engine::Gui::BeginScrollView(viewport, m_Scroll, Engine::Rect{0, 0, w, contentHeight});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The one label style is recoloured for each line, after the line count above was drawn in
        // the skin's colour.
        label.normal.textColor = ColourOf(lines[i].type);
        Engine::Gui::Label(Engine::Rect{10, lineHeight * static_cast<float>(i), w - 20, lineHeight},
                           LineText(lines[i]), label);
    }
    Engine::Gui::EndScrollView();
}

} // namespace TavoModules
