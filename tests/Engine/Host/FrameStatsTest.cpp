// Frame-time summaries: nearest-rank percentiles, the longest frame and the rate over the summed time.
#include "Engine/Host/FrameStats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStatsTest, SummarisesByNearestRank) {
    struct Case {
        const char* name;
        std::vector<double> seconds;
        Engine::FrameStats::Summary expected;
    };
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0, 0}},
        {"one", {0.02}, {1, 20, 20, 20, 50}},
        // Twenty frames of 10 ms and one of 220 ms: the slow one is the max, not the 95th percentile.
        {"one slow of twenty-one",
         {0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01,
          0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.22},
         {21, 10, 10, 220, 50}},
        // Unsorted input; ranks 2 (p50 of 4) and 4 (p95 of 4).
        {"four unsorted", {0.04, 0.01, 0.03, 0.02}, {4, 20, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::FrameStats stats;
        for (double s : c.seconds)
            stats.Add(s);
        const Engine::FrameStats::Summary got = stats.Summarise();
        EXPECT_EQ(got.frames, c.expected.frames);
        EXPECT_NEAR(got.p50Ms, c.expected.p50Ms, 1e-9);
        EXPECT_NEAR(got.p95Ms, c.expected.p95Ms, 1e-9);
        EXPECT_NEAR(got.maxMs, c.expected.maxMs, 1e-9);
        EXPECT_NEAR(got.framesPerSecond, c.expected.framesPerSecond, 1e-9);
    }
}

TEST(FrameStatsTest, LineGivesEachFigure) {
    Engine::FrameStats stats;
    for (double s : {0.03, 0.03, 0.06})
        stats.Add(s);
    EXPECT_EQ(stats.Line(), "frame stats: 3 frames, p50 30.00 ms, p95 60.00 ms, max 60.00 ms, 25.0 fps");
}

} // namespace
