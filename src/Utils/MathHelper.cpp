// Math helpers and the weighted random index.
#include "Utils/MathHelper.h"

#include "Engine/Base/Random.h"

namespace Tavo {

namespace {

// Picks list indices in proportion to their weights, beside small clamp and vector helpers.
// IndexByRatio sums the weights, draws from the shared engine generator and hands the draw to
// IndexByDraw, which GetIndexByRatioDraw enters directly with a given draw. SetRandomSeed reseeds
// that same generator.
template <class T> int IndexByDraw(std::span<const T> ratio, float draw) {
    float total = 0;
    for (size_t i = 0; i < ratio.size(); ++i) {
        // Without this skip a draw of 0 would pick a leading zero weight; {0, 3} with draw 0 gives
        // index 1.
        if (ratio[i] <= 0)
            continue;
        total += static_cast<float>(ratio[i]);
        if (draw <= total)
            return static_cast<int>(i);
    }
    return -1;
}

template <class T> int IndexByRatio(std::span<const T> ratio, int itemLength) {
    Engine::Random& random = Engine::Random::Instance();
    if (!ratio.empty()) {
        float sum = 0;
        // Negative weights lower this sum but not the walk's total: {5, -3, 4} draws up to 6, so
        // index 2 needs a draw above 5.
        for (T weight : ratio)
            sum += static_cast<float>(weight);
        // A sum of zero or below draws 0 (the engine's range answers its minimum).
        const int index = IndexByDraw(ratio, random.Range(0.0f, sum));
        if (index >= 0)
            return index;
    }
    // Reached for {0, 0}, for example, after the float draw was already taken; itemLength bounds
    // only this pick.
    return random.Range(0, itemLength);
}

} // namespace

int MathHelper::ClampInt(int value, int min, int max) {
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    return value;
}

glm::vec3 MathHelper::DivideVector(const glm::vec3& a, const glm::vec3& b) {
    return a / b;
}

glm::vec3 MathHelper::MultiplyVector(const glm::vec3& a, const glm::vec3& b) {
    return a * b;
}

void MathHelper::SetRandomSeed(unsigned int seed) {
    Engine::Random::Instance().Seed(seed);
}

int MathHelper::GetRandomIndexByRatioList(std::span<const int> ratio, int itemLength) {
    return IndexByRatio(ratio, itemLength);
}

int MathHelper::GetRandomIndexByRatioList(std::span<const float> ratio, int itemLength) {
    return IndexByRatio(ratio, itemLength);
}

int MathHelper::GetIndexByRatioDraw(std::span<const int> ratio, float draw) {
    return IndexByDraw(ratio, draw);
}

int MathHelper::GetIndexByRatioDraw(std::span<const float> ratio, float draw) {
    return IndexByDraw(ratio, draw);
}

} // namespace Tavo
