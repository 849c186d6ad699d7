// The list helpers' own generator.
#include "Utils/RandomUtils.h"

#include <chrono>

namespace Tavo {

std::mt19937& RandomUtils::rng() {
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

} // namespace Tavo
