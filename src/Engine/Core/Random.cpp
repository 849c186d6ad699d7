// The engine's random generator.
#include "Engine/Core/Random.h"

#include "Engine/Core/UniformDraw.h"
#include <chrono>
#include <cmath>

namespace Engine {

Random& Random::Instance() {
    static Random random;
    return random;
}

Random::Random()
    : m_Engine(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    // The upper bound is exclusive, so the last value drawn is max - 1: Range(0, 3) gives 0, 1 or
    // 2. The early return keeps max - 1 from overflowing.
    return UniformInt(m_Engine, min, max - 1);
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    // 24 bits over the closed interval: 0 gives min and the largest draw max.
    const float unit = static_cast<float>(m_Engine() >> 8) * (1.0f / 16777215.0f);
    const float x = min + (max - min) * unit;
    return x > max ? max : x;
}

} // namespace Engine
