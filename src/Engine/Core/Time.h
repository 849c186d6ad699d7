// Frame time as components see it: scaled and unscaled frame time, time since start, time scale. A "frame"
// here is one step of the game's logic: a long frame runs as several (Runtime::Frame).
#pragma once

namespace Engine {

class Time {
public:
    // Scaled frame time in seconds (0 while the time scale is 0).
    float DeltaTime() const { return m_DeltaTime; }
    float UnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    // Scaled game time since start; does not advance while the time scale is 0.
    double GameTime() const { return m_GameTime; }
    double UnscaledTime() const { return m_UnscaledTime; }
    // Real time since the runtime started, whatever the time scale or pauses.
    double RealtimeSinceStartup() const { return m_Realtime; }
    float TimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale < 0 ? 0 : scale; }
    float FixedDeltaTime() const { return m_FixedDeltaTime; }
    void SetFixedDeltaTime(float step) { m_FixedDeltaTime = step; }
    // -1 means no cap (the host's default).
    int TargetFrameRate() const { return m_TargetFrameRate; }
    void SetTargetFrameRate(int fps) { m_TargetFrameRate = fps; }
    // Steps of the game's logic run so far (a drawn frame may hold several).
    int FrameCount() const { return m_FrameCount; }
    // The longest frame time counted; a longer stall is cut to this.
    static constexpr float MAXIMUM_DELTA_TIME = 1.0f / 3.0f;
    // A frame that lasts longer than this many steps of STEP_SECONDS runs as whole steps of that length.
    static constexpr double STEP_SECONDS = 1.0 / 60.0;
    static constexpr double LONGEST_SINGLE_STEP = 1.75;

    // Called by the runtime at the start of each step with its length (a frame's real time since the last,
    // or STEP_SECONDS: every step of a long frame gets the same float as a frame of that length).
    void BeginFrame(double realNow, double elapsed);

private:
    float m_DeltaTime = 0;
    float m_UnscaledDeltaTime = 0;
    double m_GameTime = 0;
    double m_UnscaledTime = 0;
    double m_Realtime = 0;
    float m_TimeScale = 1;
    float m_FixedDeltaTime = 0.02f;
    int m_TargetFrameRate = -1;
    int m_FrameCount = 0;
};

} // namespace Engine
