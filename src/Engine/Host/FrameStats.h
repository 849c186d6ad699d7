// Frame times of a run, measured on the real clock from one frame's start to the next's, summed up as
// the median, the 95th percentile, the longest frame and the frames a second (--frame-stats).
#pragma once

#include <string>
#include <vector>

namespace Engine {

class FrameStats {
public:
    struct Summary {
        size_t frames = 0;
        double p50Ms = 0;
        double p95Ms = 0;
        double maxMs = 0;
        double framesPerSecond = 0; // frames over the summed frame time
    };

    void Add(double seconds) { m_Seconds.push_back(seconds); }
    size_t Count() const { return m_Seconds.size(); }
    // Percentiles by nearest rank; all zero without frames.
    Summary Summarise() const;
    // "frame stats: 300 frames, p50 30.52 ms, p95 35.90 ms, max 134.01 ms, 32.3 fps".
    std::string Line() const;

private:
    std::vector<double> m_Seconds;
};

} // namespace Engine
