// Fence sync objects per presented frame.
#include "Engine/Host/FrameFences.h"

#include "Engine/Render/Gl.h"

#include <algorithm>
#include <cstdint>

namespace Engine {

FrameFences::~FrameFences() {
    for (size_t i = 0; i < m_Count; ++i)
        glDeleteSync(static_cast<GLsync>(m_Fences[i]));
}

void FrameFences::FramePresented() {
    if (m_Count == MAX_FRAMES_IN_FLIGHT)
        WaitOldest();
    m_Fences[m_Count++] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void FrameFences::WaitOldest() {
    GLsync oldest = static_cast<GLsync>(m_Fences[0]);
    // Flushing on the first wait makes sure the fence reaches the driver; the timeout is in nanoseconds.
    constexpr GLuint64 SECOND = 1000000000;
    GLenum status = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, SECOND);
    while (status == GL_TIMEOUT_EXPIRED)
        status = glClientWaitSync(oldest, 0, SECOND);
    glDeleteSync(oldest);
    std::move(m_Fences.begin() + 1, m_Fences.begin() + static_cast<std::ptrdiff_t>(m_Count),
              m_Fences.begin());
    --m_Count;
}

} // namespace Engine
