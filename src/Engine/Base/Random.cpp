// The engine's random generator.
#include "Engine/Base/Random.h"

#include "Engine/Base/UniformDraw.h"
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
    // The upper bound is exclusive, so Range(0, 3) draws with 0 and 2; max > min here, so max - 1
    // cannot overflow.
    return UniformInt(m_Engine, min, max - 1);
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    const float x = min + (max - min) * UniformClosedUnitFloat(m_Engine);
    // Rounding in the sum above can land just past max, so the result is capped.
    return x > max ? max : x;
}

} // namespace Engine
