// Uniform random numbers from the engine's generator.
#pragma once

namespace Tavo {

class RandomHelper {
public:
    RandomHelper() = delete;
    // min <= n < max (min when max <= min).
    static int Range(int min, int max);
    // min <= x <= max.
    static float Range(float min, float max);
};

} // namespace Tavo
