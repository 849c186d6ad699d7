// Uniform draws from a std::mt19937 that every standard library computes alike: the standard fixes the
// generator's numbers but not how its distributions turn them into values, so these replace the
// distributions wherever a seeded run must play the same in every build (desktop and browser).
#pragma once

#include <cstdint>
#include <random>

namespace Engine {

// A whole number from 0 to count - 1 (0 when count <= 1). Unbiased: multiply and shift, drawing again
// in the rare case that would favour some values.
inline uint64_t UniformIndex(std::mt19937& engine, uint64_t count) {
    if (count <= 1)
        return 0;
    if (count > UINT32_MAX) { // wider than one draw: two draws make 64 bits
        const uint64_t limit = UINT64_MAX - UINT64_MAX % count;
        uint64_t value = 0;
        do
            value = (static_cast<uint64_t>(engine()) << 32) | engine();
        while (value >= limit);
        return value % count;
    }
    const uint64_t threshold = (UINT64_C(1) << 32) % count; // products below it would repeat values
    uint64_t product = static_cast<uint64_t>(engine()) * count;
    while ((product & UINT32_MAX) < threshold)
        product = static_cast<uint64_t>(engine()) * count;
    return product >> 32;
}

// A whole number from `min` to `max`, both included; `min` when max <= min.
inline int UniformInt(std::mt19937& engine, int min, int max) {
    if (max <= min)
        return min;
    const uint64_t count = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(UniformIndex(engine, count)));
}

// A float in [0, 1): 24 random bits, the float's whole precision.
inline float UniformUnitFloat(std::mt19937& engine) {
    return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
}

// A float in [0, 1], both ends included: 24 random bits, the largest draw giving 1.
inline float UniformClosedUnitFloat(std::mt19937& engine) {
    return static_cast<float>(engine() >> 8) * (1.0f / 16777215.0f);
}

// A double in [0, 1): 53 random bits from two draws.
inline double UniformUnitDouble(std::mt19937& engine) {
    const uint64_t high = engine() >> 5, low = engine() >> 6; // 27 + 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

} // namespace Engine
