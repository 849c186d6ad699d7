// Math and random helpers: the weighted index, clamping, shuffling, cached texts and the two-level map.
#include "Utils/MathHelper.h"
#include "Engine/Base/Random.h"
#include "Utils/MultiKeyDictionary.h"
#include "Utils/RandomHelper.h"
#include "Utils/RandomUtils.h"
#include "Utils/StringHelper.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <vector>

namespace {

using Tavo::MathHelper;

// Pins down the edge cases of the math, random, text and map helpers. The weighted pick is tested
// in two layers: first the walk with a given draw, where each result is exact, then the random
// pick, where many draws must produce exactly the expected set of indices. The remaining tests
// cover clamping, shuffling, the stable addresses of cached texts and which map calls create
// entries.
TEST(MathHelperTest, TheWeightedWalkSkipsNonPositiveWeights) {
    struct Case {
        std::vector<int> ratio;
        float draw;
        int index; // −1: no index reached, the uniform fallback applies
    };
    // A draw picks the first positive weight whose running total reaches it. With {0, 5, 5} the
    // totals are 5 and 10: 5.0 still gives index 1, 5.001 gives 2. A draw of 0.0 must skip index 0
    // although its total of 0 would reach it, and 3.5 is past the total of {3}, so it gives -1.
    const std::vector<Case> cases = {
        {{0, 5, 5}, 0.0f, 1},  {{0, 5, 5}, 5.0f, 1}, {{0, 5, 5}, 5.001f, 2}, {{0, 5, 5}, 10.0f, 2},
        {{0, 0, 0}, 0.0f, -1}, {{-3, 4}, 1.0f, 1},   {{}, 0.0f, -1},         {{3}, 3.5f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathHelper::GetIndexByRatioDraw(c.ratio, c.draw), c.index) << "draw " << c.draw;
        std::vector<float> asFloats(c.ratio.begin(), c.ratio.end());
        EXPECT_EQ(MathHelper::GetIndexByRatioDraw(asFloats, c.draw), c.index) << "float draw " << c.draw;
    }
}

TEST(MathHelperTest, WeightedDrawsNeverPickAZeroWeightAndFallBackUniformly) {
    MathHelper::SetRandomSeed(1234);
    // Over 2000 draws both 5s are practically certain to turn up, so the set must be exactly {1,
    // 2}.
    const std::vector<int> weights = {0, 5, 5};
    std::set<int> picked;
    for (int i = 0; i < 2000; ++i)
        picked.insert(MathHelper::GetRandomIndexByRatioList(weights, 3));
    EXPECT_EQ(picked, (std::set<int>{1, 2}));

    // With no positive weight the second argument sets the range: 4 gives indices 0 to 3, even for
    // an empty list.
    for (const std::vector<int>& none : {std::vector<int>{0, 0, 0, 0}, std::vector<int>{}}) {
        std::set<int> fallback;
        for (int i = 0; i < 2000; ++i)
            fallback.insert(MathHelper::GetRandomIndexByRatioList(none, 4));
        EXPECT_EQ(fallback, (std::set<int>{0, 1, 2, 3}));
    }
    const std::vector<float> floats = {0.0f, 0.5f};
    EXPECT_EQ(MathHelper::GetRandomIndexByRatioList(floats, 2), 1);
}

TEST(MathHelperTest, ClampIntLetsMaxWin) {
    struct Case {
        int value, min, max, clamped;
    };
    // The first case has its bounds crossed: 5 is raised to min 10, then cut to max 3. Applying
    // max first would give 10.
    for (Case c : {Case{5, 10, 3, 3}, Case{-1, 0, 9, 0}, Case{12, 0, 9, 9}, Case{4, 0, 9, 4}})
        EXPECT_EQ(MathHelper::ClampInt(c.value, c.min, c.max), c.clamped) << c.value;
    EXPECT_EQ(MathHelper::DivideVector({6, 8, -9}, {2, 4, 3}), glm::vec3(3, 2, -3));
    EXPECT_EQ(MathHelper::MultiplyVector({1, 2, 3}, {4, 5, -6}), glm::vec3(4, 10, -18));
}

TEST(RandomUtilsTest, ShuffleKeepsEveryItemAndSampleDrawsFromTheList) {
    std::vector<int> items(100);
    std::iota(items.begin(), items.end(), 0);
    Tavo::RandomUtils::Shuffle(items);
    // Sorting a copy and comparing it with 0 to 99 shows that no item was lost or doubled, and
    // leaves the shuffled order for the check below.
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(items, expected); // 1 in 100! to fail by chance
    std::vector<int> one = {7};
    EXPECT_EQ(Tavo::RandomUtils::Sample(one), 7);
    std::vector<int> none;
    EXPECT_THROW(Tavo::RandomUtils::Sample(none), std::out_of_range);
    // Equal bounds are valid and return that bound.
    EXPECT_EQ(Tavo::RandomHelper::Range(3, 3), 3);
}

TEST(StringHelperTest, GetNumberReturnsTheSameStoredText) {
    const std::string& first = Tavo::StringHelper::GetNumber(7);
    EXPECT_EQ(first, "7");
    // Compares addresses, not text: callers may hold the reference, so a second call must return
    // the same stored string.
    EXPECT_EQ(&Tavo::StringHelper::GetNumber(7), &first);
    for (int i = 0; i < 1000; ++i) // a growing cache must not move stored texts
        Tavo::StringHelper::GetNumber(i);
    EXPECT_EQ(&Tavo::StringHelper::GetNumber(7), &first);
    EXPECT_EQ(Tavo::StringHelper::GetNumber(-12), "-12");
}

TEST(MultiKeyDictionaryTest, TheIndexerCreatesInnerMapsAndContainsKeyDoesNot) {
    Tavo::MultiKeyDictionary<std::string, int, float> map;
    // The lookup of a missing key comes before any write, so the empty map afterwards proves that
    // ContainsKey inserted nothing.
    EXPECT_FALSE(map.ContainsKey("a", 1));
    EXPECT_TRUE(map.empty());
    map["a"][1] = 2.5f;
    EXPECT_TRUE(map.ContainsKey("a", 1));
    EXPECT_FALSE(map.ContainsKey("a", 2));
    // Merely reading map["b"] adds an empty inner map, which is why the size below is 2.
    EXPECT_TRUE(map["b"].empty());
    EXPECT_EQ(map.size(), 2u);
}

} // namespace
