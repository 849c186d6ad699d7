// Uniform random numbers from the engine's generator.
#include "Utils/RandomHelper.h"

#include "Engine/Base/Random.h"

namespace Tavo {

int RandomHelper::Range(int min, int max) {
    return Engine::Random::Instance().Range(min, max);
}

float RandomHelper::Range(float min, float max) {
    return Engine::Random::Instance().Range(min, max);
}

} // namespace Tavo
