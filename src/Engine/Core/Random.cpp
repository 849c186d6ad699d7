// The engine's random generator.
#include "Engine/Core/Random.h"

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
    return std::uniform_int_distribution<int>(min, max - 1)(m_Engine);
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    // uniform_real_distribution is half-open; the closed interval is reached by clamping the rare overshoot.
    const float x = std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(m_Engine);
    return x > max ? max : x;
}

} // namespace Engine
