// The log-viewer overlay: the latest lines of the engine's log with their types, scrollable and closable.
#pragma once

#include "Engine/Base/Logger.h"
#include "Engine/Core/Component.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace TavoModules {

// Collects lines from its construction on (its ring buffer joins the logger's sinks), whether it is shown
// or its object is active; drawn only while shown.
class LogViewer : public Engine::Component {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 500;

    explicit LogViewer(std::size_t capacity = DEFAULT_CAPACITY);
    ~LogViewer() override;

    // Activates its object when needed and draws from the next GUI pass on, scrolled to the latest line.
    void Show();
    void Hide();
    bool IsShown() const { return m_Shown; }
    const Engine::RingBufferLogSink& Lines() const { return *m_Sink; }
    // "[Warning] text", as a line is listed.
    static std::string LineText(const Engine::LogEntry& entry);

protected:
    void OnGui() override;

private:
    std::shared_ptr<Engine::RingBufferLogSink> m_Sink;
    bool m_Shown = false;
    bool m_ScrollToEnd = false;
    glm::vec2 m_Scroll{0.0f};
};

} // namespace TavoModules
