// Frame-time statistics.
#include "Engine/Host/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace Engine {

FrameStats::Summary FrameStats::Summarise() const {
    Summary out;
    out.frames = m_Seconds.size();
    if (m_Seconds.empty())
        return out;
    std::vector<double> sorted = m_Seconds;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest value with at least p of the frames at or below it.
    auto rank = [&](double p) {
        const size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
        return sorted[std::clamp<size_t>(k, 1, sorted.size()) - 1] * 1000.0;
    };
    out.p50Ms = rank(0.50);
    out.p95Ms = rank(0.95);
    out.maxMs = sorted.back() * 1000.0;
    const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    out.framesPerSecond = total > 0 ? static_cast<double>(sorted.size()) / total : 0;
    return out;
}

// Hundredths of a millisecond: a headless frame takes tens of microseconds.
std::string FrameStats::Line() const {
    const Summary s = Summarise();
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame stats: %zu frames, p50 %.2f ms, p95 %.2f ms, max %.2f ms, %.1f fps", s.frames,
                  s.p50Ms, s.p95Ms, s.maxMs, s.framesPerSecond);
    return line;
}

} // namespace Engine
