// Clocks: the real one for the window host, a virtual one for the headless host and tests.
#pragma once

#include <chrono>

namespace Engine {

using WallTime = std::chrono::system_clock::time_point;

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic seconds since an arbitrary origin.
    virtual double NowSeconds() const = 0;
    // Wall-clock time (UTC).
    virtual WallTime WallNow() const = 0;
    // Offset of local time from UTC at `when`, in seconds.
    virtual long LocalUtcOffsetSeconds(WallTime when) const = 0;
};

class RealClock : public IClock {
public:
    double NowSeconds() const override;
    WallTime WallNow() const override;
    long LocalUtcOffsetSeconds(WallTime when) const override;
};

// Moves only when told to. Local time is UTC plus a fixed offset.
class VirtualClock : public IClock {
public:
    explicit VirtualClock(WallTime wallStart = WallTime(std::chrono::seconds(1'700'000'000)),
                          long utcOffsetSeconds = 0)
        : m_WallStart(wallStart), m_UtcOffset(utcOffsetSeconds) {}

    void Advance(double seconds) { m_Now += seconds; }
    void SetWallTime(WallTime wall) {
        m_WallStart = wall - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 std::chrono::duration<double>(m_Now));
    }
    void SetUtcOffset(long seconds) { m_UtcOffset = seconds; }

    double NowSeconds() const override { return m_Now; }
    WallTime WallNow() const override {
        return m_WallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 std::chrono::duration<double>(m_Now));
    }
    long LocalUtcOffsetSeconds(WallTime) const override { return m_UtcOffset; }

private:
    double m_Now = 0;
    WallTime m_WallStart;
    long m_UtcOffset;
};

} // namespace Engine
