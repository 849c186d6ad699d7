// The headless host.
#include "Engine/Host/HeadlessHost.h"

#include <cmath>

namespace Engine {

// Runs the runtime without a window, on a clock that moves only when told to. Step raises the
// frame number, runs the script actions filed under it, advances the clock and then runs the
// frame, so input and time are in place first.
HeadlessHost::HeadlessHost(RuntimeOptions options, double frameSeconds) : m_FrameSeconds(frameSeconds) {
    m_Clock = std::make_shared<VirtualClock>();
    options.clock = m_Clock;
    options.headless = true;
    m_Runtime = std::make_unique<Runtime>(std::move(options));
}

void HeadlessHost::At(int frame, std::function<void(Input&)> action) {
    m_Script.emplace(frame, std::move(action));
}

void HeadlessHost::Step() {
    if (m_Runtime->App().QuitRequested())
        return;
    auto [begin, end] = m_Script.equal_range(++m_Frames);
    for (auto it = begin; it != end; ++it)
        it->second(m_Runtime->GetInput());
    m_Clock->Advance(m_FrameSeconds);
    m_Runtime->Frame();
}

int HeadlessHost::Run(int frames) {
    int ran = 0;
    for (; ran < frames && !m_Runtime->App().QuitRequested(); ++ran)
        Step();
    return ran;
}

bool HeadlessHost::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames && !condition(); ++i) {
        if (m_Runtime->App().QuitRequested())
            break;
        Step();
    }
    return condition();
}

void HeadlessHost::RunFor(double seconds) {
    // The small subtraction absorbs rounding in the division, so 30.0000000001 stays 30 frames;
    // 0.51 s at 1/60 s gives 30.6 and thus 31.
    const int frames = static_cast<int>(std::ceil(seconds / m_FrameSeconds - 1e-9));
    Run(frames);
}

} // namespace Engine
