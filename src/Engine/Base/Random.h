// The engine's random generator: one seeded generator for gameplay and services.
#pragma once

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    static Random& Instance();

    void Seed(uint32_t seed) { m_Engine.seed(seed); }
    // min <= n < max; min when max <= min.
    int Range(int min, int max);
    // min <= x <= max.
    float Range(float min, float max);
    // 0 <= x <= 1.
    float Value() { return Range(0.0f, 1.0f); }

private:
    Random();
    std::mt19937 m_Engine;
};

} // namespace Engine
