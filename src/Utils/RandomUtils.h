// Sampling and shuffling of lists.
#pragma once

#include "Engine/Base/Random.h"
#include "Engine/Base/UniformDraw.h"

#include <cstdint>
#include <random>
#include <stdexcept>
#include <utility>

namespace Tavo {

class RandomUtils {
public:
    RandomUtils() = delete;

    // The item at a uniform index drawn with the engine's generator; an empty list throws std::out_of_range.
    template <class List> static auto& Sample(List& items) {
        if (items.size() == 0)
            throw std::out_of_range("RandomUtils::Sample on an empty list");
        return items[static_cast<size_t>(
            Engine::Random::Instance().Range(0, static_cast<int>(items.size())))];
    }

    // Fisher–Yates from the end, with this helper's own generator.
    template <class List> static void Shuffle(List& items) {
        using std::swap;
        size_t n = items.size();
        while (n > 1) {
            const size_t k = static_cast<size_t>(Engine::UniformIndex(rng(), n));
            --n;
            swap(items[k], items[n]);
        }
    }
    // Seeds this helper's generator (a run with a fixed seed shuffles the same way every time).
    static void Seed(uint32_t seed) { rng().seed(seed); }

private:
    // Created and seeded from the system clock on first use.
    static std::mt19937& rng();
};

} // namespace Tavo
