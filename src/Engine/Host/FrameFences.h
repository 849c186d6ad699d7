// Bounds how many presented frames the GL driver may queue ahead of the GPU (or of a software
// rasteriser, which otherwise keeps every queued frame's buffers alive): a fence after each frame, and a
// wait on the oldest one before a frame beyond the limit is started. GL 3.2 core and ES 3.0 both have it.
#pragma once

#include <array>
#include <cstddef>

namespace Engine {

class FrameFences {
public:
    static constexpr size_t MAX_FRAMES_IN_FLIGHT = 2;

    FrameFences() = default;
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    // Call right after presenting a frame, with the frame's context current.
    void FramePresented();
    // Frames fenced and not yet known to be finished.
    size_t InFlight() const { return m_Count; }

private:
    void WaitOldest();

    std::array<void*, MAX_FRAMES_IN_FLIGHT> m_Fences{}; // GLsync, oldest first
    size_t m_Count = 0;
};

} // namespace Engine
