// The block kernel. Compiled with -ffp-contract=off (see the Game layer's build rules): a fused
// multiply-add would round differently from the plain loop it has to match.
#include "Game/CleaningKernel.h"

#include "Game/Cleaner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t LANES = 4;

// One hit vertex: the mud test on its colour before the blend, the blend, and the change of its clean state.
void Blend(glm::vec4& c, float d, float radius, CleaningKernel::Outcome& outcome) {
    if (c.r > Cleaner::MUD_RED)
        outcome.mud = true;
    const bool wasClean = c.g > Cleaner::CLEAN_GREEN;
    const float t = 1.0f - d / radius;
    c = c + (Cleaner::CLEAN_COLOR - c) * t;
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

} // namespace

CleaningKernel::Touched CleaningKernel::Block(const Spray& spray, const Engine::PointBlockTree& tree,
                                              size_t block, glm::vec4* colors, Outcome& outcome) {
    static_assert(Engine::PointBlockTree::BLOCK % LANES == 0);
    const float* x = tree.X(block);
    const float* y = tree.Y(block);
    const float* z = tree.Z(block);
    const size_t base = block * Engine::PointBlockTree::BLOCK;
    Touched touched;
    // The block's padding is NaN, whose distance is never below the radius.
    for (size_t lane0 = 0; lane0 < Engine::PointBlockTree::BLOCK; lane0 += LANES) {
        float d[LANES];
        unsigned bits = Distances(spray, x + lane0, y + lane0, z + lane0, d);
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
