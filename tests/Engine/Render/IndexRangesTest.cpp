// The changed ranges an upload sends: joined when they meet, and past the capacity merged where the gap
// is smallest, never losing an index that was written.
#include "Engine/Render/IndexRanges.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

TEST(IndexRangesTest, PastTheCapacityTheClosestNeighboursMerge) {
    Engine::IndexRanges ranges;
    // Single indices 10 apart, except one pair only 3 apart.
    for (uint32_t i = 0; i < Engine::IndexRanges::CAPACITY; ++i)
        ranges.Include(i * 10, i * 10 + 1);
    ranges.Include(53, 54);
    ASSERT_EQ(ranges.Count(), Engine::IndexRanges::CAPACITY);
    EXPECT_EQ(ranges[5], (Engine::IndexRange{50, 4}));
    EXPECT_EQ(ranges[4], (Engine::IndexRange{40, 1}));
    EXPECT_EQ(ranges[6], (Engine::IndexRange{60, 1}));
    EXPECT_EQ(ranges.Total(), Engine::IndexRanges::CAPACITY + 3);
    EXPECT_EQ(ranges.Covering(), (Engine::IndexRange{0, 151}));
}

TEST(IndexRangesTest, RandomWritesStaySortedDisjointAndCovered) {
    std::mt19937 random(3);
    std::uniform_int_distribution<uint32_t> start(0, 5000), length(1, 40);
    for (int round = 0; round < 20; ++round) {
        Engine::IndexRanges ranges;
        std::set<uint32_t> written;
        for (int k = 0; k < 60; ++k) {
            const uint32_t from = start(random), end = from + length(random);
            ranges.Include(from, end);
            for (uint32_t i = from; i < end; ++i)
                written.insert(i);
        }
        ASSERT_LE(ranges.Count(), Engine::IndexRanges::CAPACITY);
        for (size_t i = 1; i < ranges.Count(); ++i)
            ASSERT_LT(ranges[i - 1].End(), ranges[i].first) << "ranges " << i - 1 << " and " << i << " meet";
        for (uint32_t index : written) {
            bool covered = false;
            for (const Engine::IndexRange& r : ranges)
                covered = covered || (index >= r.first && index < r.End());
            ASSERT_TRUE(covered) << index;
        }
    }
}

} // namespace
