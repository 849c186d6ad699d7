// The block kernel. Compiled with -ffp-contract=off (see the Game layer's build rules): a fused
// multiply-add would round differently from the plain loop it has to match.
#include "Game/CleaningKernel.h"

#include "Game/Cleaner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SPOTLESS_KERNEL_AVX 1
#endif

namespace {

constexpr size_t LANES = 4;

// One hit vertex: the mud test on its colour before the blend, the blend, and the change of its clean state.
void Blend(glm::vec4& c, float d, float radius, CleaningKernel::Outcome& outcome) {
    if (c.r > Cleaner::MUD_RED)
        outcome.mud = true;
    const bool wasClean = c.g > Cleaner::CLEAN_GREEN;
    const float t = 1.0f - d / radius;
    c = CleaningKernel::FlushTiny(c + (Cleaner::CLEAN_COLOR - c) * t);
    outcome.cleanChange +=
        static_cast<ptrdiff_t>(c.g > Cleaner::CLEAN_GREEN) - static_cast<ptrdiff_t>(wasClean);
}

// The distances of four vertices and a bit per vertex closer than the radius.
unsigned Distances(const CleaningKernel::Spray& s, const float* x, const float* y, const float* z, float* d) {
#if defined(__SSE2__)
    const glm::mat4& m = s.toWorld;
    const __m128 vx = _mm_loadu_ps(x), vy = _mm_loadu_ps(y), vz = _mm_loadu_ps(z);
    auto world = [&](int row) {
        const __m128 add0 =
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[0][row]), vx), _mm_mul_ps(_mm_set1_ps(m[1][row]), vy));
        const __m128 add1 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[2][row]), vz), _mm_set1_ps(m[3][row] * 1.0f));
        return _mm_add_ps(add0, add1);
    };
    const __m128 dx = _mm_sub_ps(_mm_set1_ps(s.hit.x), world(0));
    const __m128 dy = _mm_sub_ps(_mm_set1_ps(s.hit.y), world(1));
    const __m128 dz = _mm_sub_ps(_mm_set1_ps(s.hit.z), world(2));
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 dist = _mm_sqrt_ps(sum);
    _mm_storeu_ps(d, dist);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(dist, _mm_set1_ps(s.radius))));
#else
    unsigned bits = 0;
    for (size_t lane = 0; lane < LANES; ++lane) {
        const glm::vec3 world = glm::vec3(s.toWorld * glm::vec4(x[lane], y[lane], z[lane], 1.0f));
        d[lane] = glm::distance(world, s.hit);
        if (d[lane] < s.radius)
            bits |= 1u << lane;
    }
    return bits;
#endif
}

#if SPOTLESS_KERNEL_AVX
// Eight vertices at once where the CPU has AVX: the same operations in the same order as the four-lane
// path, so the same bits (AVX's multiply, add, subtract and square root round as SSE's do).
__attribute__((target("avx"))) unsigned Distances8(const CleaningKernel::Spray& s, const float* x,
                                                   const float* y, const float* z, float* d) {
    const glm::mat4& m = s.toWorld;
    const __m256 vx = _mm256_loadu_ps(x), vy = _mm256_loadu_ps(y), vz = _mm256_loadu_ps(z);
    __m256 world[3]; // no lambda: it would not share the function's target
    for (int row = 0; row < 3; ++row) {
        const __m256 add0 = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(m[0][row]), vx),
                                          _mm256_mul_ps(_mm256_set1_ps(m[1][row]), vy));
        const __m256 add1 =
            _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(m[2][row]), vz), _mm256_set1_ps(m[3][row] * 1.0f));
        world[row] = _mm256_add_ps(add0, add1);
    }
    const __m256 dx = _mm256_sub_ps(_mm256_set1_ps(s.hit.x), world[0]);
    const __m256 dy = _mm256_sub_ps(_mm256_set1_ps(s.hit.y), world[1]);
    const __m256 dz = _mm256_sub_ps(_mm256_set1_ps(s.hit.z), world[2]);
    const __m256 sum =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
    const __m256 dist = _mm256_sqrt_ps(sum);
    _mm256_storeu_ps(d, dist);
    return static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_cmp_ps(dist, _mm256_set1_ps(s.radius), _CMP_LT_OQ)));
}
#endif

// Eight lanes' distances and hit bits, by two four-lane passes or one eight-lane one.
using DistancesFunction = unsigned (*)(const CleaningKernel::Spray&, const float*, const float*, const float*,
                                       float*);
unsigned TwoFourLanePasses(const CleaningKernel::Spray& s, const float* x, const float* y, const float* z,
                           float* d) {
    return Distances(s, x, y, z, d) | (Distances(s, x + LANES, y + LANES, z + LANES, d + LANES) << LANES);
}

// The step itself runs four lanes: eight measured no faster (the blend, not the distances, is the cost).
DistancesFunction PickDistances(bool wide) {
#if SPOTLESS_KERNEL_AVX
    if (wide && CleaningKernel::WideLanesAvailable())
        return Distances8;
#endif
    (void)wide;
    return TwoFourLanePasses;
}

} // namespace

bool CleaningKernel::WideLanesAvailable() {
#if SPOTLESS_KERNEL_AVX
    static const bool available = __builtin_cpu_supports("avx");
    return available;
#else
    return false;
#endif
}

void CleaningKernel::UseWideLanes(bool wide) {
    s_Distances = reinterpret_cast<void*>(PickDistances(wide));
}

CleaningKernel::Touched CleaningKernel::Block(const Spray& spray, const Engine::PointBlockTree& tree,
                                              size_t block, glm::vec4* colors, Outcome& outcome) {
    constexpr size_t WIDE = 2 * LANES;
    static_assert(Engine::PointBlockTree::BLOCK % WIDE == 0);
    if (s_Distances == nullptr)
        s_Distances = reinterpret_cast<void*>(PickDistances(false));
    const auto distances = reinterpret_cast<DistancesFunction>(s_Distances);
    const float* x = tree.X(block);
    const float* y = tree.Y(block);
    const float* z = tree.Z(block);
    const size_t base = block * Engine::PointBlockTree::BLOCK;
    Touched touched;
    // The block's padding is NaN, whose distance is never below the radius.
    for (size_t lane0 = 0; lane0 < Engine::PointBlockTree::BLOCK; lane0 += WIDE) {
        float d[WIDE];
        unsigned bits = distances(spray, x + lane0, y + lane0, z + lane0, d);
        if (bits == 0)
            continue;
        for (size_t lane = 0; bits != 0; ++lane, bits >>= 1) {
            if ((bits & 1u) == 0)
                continue;
            const size_t i = base + lane0 + lane;
            Blend(colors[i], d[lane], spray.radius, outcome);
            if (touched.Empty())
                touched.first = i;
            touched.end = i + 1;
        }
    }
    return touched;
}
