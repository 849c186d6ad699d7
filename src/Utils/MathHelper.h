// Clamping, component-wise vector arithmetic, seeding and the weighted random index.
#pragma once

#include <glm/vec3.hpp>

#include <span>

namespace Tavo {

class MathHelper {
public:
    MathHelper() = delete;

    // Raised to `min`, then lowered to `max`: `max` wins when min > max.
    static int ClampInt(int value, int min, int max);
    static glm::vec3 DivideVector(const glm::vec3& a, const glm::vec3& b);
    static glm::vec3 MultiplyVector(const glm::vec3& a, const glm::vec3& b);
    // Seeds the engine's random generator.
    static void SetRandomSeed(unsigned int seed);

    // The weighted random index, the one rule for every weighted draw (the A/B tests' too):
    // sum every weight as a float (zero and negative ones included), draw r with 0 <= r <= sum from the
    // engine's generator, walk the positive weights adding each to a running total, and answer the
    // first index at which r <= total. With no weights, or no index reached, the answer is the engine's
    // uniform integer in 0 <= i < itemLength (0 when itemLength <= 0).
    static int GetRandomIndexByRatioList(std::span<const int> ratio, int itemLength);
    static int GetRandomIndexByRatioList(std::span<const float> ratio, int itemLength);

    // The walk of the draw above for a given r; −1 when no index is reached.
    static int GetIndexByRatioDraw(std::span<const int> ratio, float draw);
    static int GetIndexByRatioDraw(std::span<const float> ratio, float draw);
};

} // namespace Tavo
