// The headless host: a runtime on a virtual clock with a fixed frame time, no window, scripted input.
#pragma once

#include "Engine/Base/Clock.h"
#include "Engine/Core/Runtime.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Engine {

class HeadlessHost {
public:
    static constexpr double DEFAULT_FRAME_SECONDS = 1.0 / 60.0;

    explicit HeadlessHost(RuntimeOptions options = {}, double frameSeconds = DEFAULT_FRAME_SECONDS);

    Runtime& GetRuntime() { return *m_Runtime; }
    VirtualClock& Clock() { return *m_Clock; }
    double FrameSeconds() const { return m_FrameSeconds; }
    void SetFrameSeconds(double seconds) { m_FrameSeconds = seconds; }

    // Runs an input script action before the frame with this number (1-based: Frames after it; a frame
    // longer than Time::LONGEST_SINGLE_STEP steps holds several of Time::FrameCount's steps).
    void At(int frame, std::function<void(Input&)> action);
    // Frames run so far.
    int Frames() const { return m_Frames; }
    // Advances the clock by one frame time and runs a frame; does nothing after quit.
    void Step();
    // Runs up to `frames` frames; stops early when the application asked to quit. Returns frames run.
    int Run(int frames);
    // Runs frames until `condition` holds or `maxFrames` ran; returns whether it holds.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    // Runs frames for `seconds` of clock time.
    void RunFor(double seconds);

private:
    std::shared_ptr<VirtualClock> m_Clock;
    std::unique_ptr<Runtime> m_Runtime;
    double m_FrameSeconds;
    int m_Frames = 0;
    std::multimap<int, std::function<void(Input&)>> m_Script;
};

} // namespace Engine
