// The block kernel. Compiled with -ffp-contract=off (see the Game layer's build rules): a fused
// multiply-add would round differently from the plain loop it has to match. Every path does, per vertex,
// the same float operations in the same order; the wider ones do them for more vertices at once (the
// vector multiply, add, subtract, divide and square root round exactly as the scalar ones do).
#include "Game/CleaningKernel.h"

#include "Game/Cleaner.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define SPOTLESS_KERNEL_X86_WIDE 1
#endif

namespace {

using Path = CleaningKernel::Path;
using Spray = CleaningKernel::Spray;
using Outcome = CleaningKernel::Outcome;
constexpr size_t BLOCK = Engine::PointBlockTree::BLOCK;
static_assert(BLOCK == 32, "a block's hits are one 32-bit mask");

// One hit vertex: the mud test on its colour before the blend, the blend, and the change of its clean state.
void Blend(glm::vec4& c, float d, float radius, Outcome& outcome) {
    if (c.r > Cleaner::MUD_RED)
        outcome.mud = true;
    const bool wasClean = c.g > Cleaner::CLEAN_GREEN;
    const float t = 1.0f - d / radius;
    c = CleaningKernel::FlushTiny(c + (Cleaner::CLEAN_COLOR - c) * t);
    outcome.cleanChange +=
        static_cast<ptrdiff_t>(c.g > Cleaner::CLEAN_GREEN) - static_cast<ptrdiff_t>(wasClean);
}

// The first `count` vertices of a block one at a time, as the plain loop does them. Returns the hit mask.
uint32_t OneByOne(const Spray& s, const float* x, const float* y, const float* z, size_t count,
                  glm::vec4* colors, Outcome& outcome) {
    uint32_t hits = 0;
    for (size_t lane = 0; lane < count; ++lane) {
        const glm::vec3 world = glm::vec3(s.toWorld * glm::vec4(x[lane], y[lane], z[lane], 1.0f));
        const float d = glm::distance(world, s.hit);
        if (d < s.radius) {
            hits |= 1u << lane;
            Blend(colors[lane], d, s.radius, outcome);
        }
    }
    return hits;
}

// The runs of touched vertices, as the blocks come in increasing order: a block with a hit extends the last
// run when it follows the last touched block, and starts a new one otherwise.
struct Runs {
    CleaningKernel::Touched* out;
    size_t count = 0;
    size_t next = 0; // the first vertex of the block after the last touched one

    // A block's hit mask; `base` is its first vertex.
    void Add(size_t base, uint32_t hits) {
        if (hits == 0)
            return;
        const size_t end = base + BLOCK - static_cast<size_t>(std::countl_zero(hits));
        if (count > 0 && base == next)
            out[count - 1].end = end;
        else
            out[count++] = {base + static_cast<size_t>(std::countr_zero(hits)), end};
        next = base + BLOCK;
    }
};

// The wide paths ask for the positions and colours of the block this many blocks ahead in a run (and of the
// next run's first block) while they work on one: the tree's answer jumps about the mesh, and the
// processor's own prefetching needs a few misses on each stream before it follows.
[[maybe_unused]] constexpr size_t AHEAD = 4; // unused in a build without SIMD
inline void Prefetch(const float* x, const float* y, const float* z, const glm::vec4* colors) {
    constexpr size_t LINE = 64;
    for (size_t at = 0; at < BLOCK * sizeof(float); at += LINE) {
        __builtin_prefetch(reinterpret_cast<const char*>(x) + at);
        __builtin_prefetch(reinterpret_cast<const char*>(y) + at);
        __builtin_prefetch(reinterpret_cast<const char*>(z) + at);
    }
    for (size_t at = 0; at < BLOCK * sizeof(glm::vec4); at += LINE)
        __builtin_prefetch(reinterpret_cast<const char*>(colors) + at, 1);
}

// Each path takes a run of consecutive whole blocks: `x`, `y`, `z` and `colors` point at the first one's,
// whose first vertex is `base`; each block's hits go to `runs`.
void OneByOneRun(const Spray& s, const float* x, const float* y, const float* z, glm::vec4* colors,
                 size_t base, size_t blocks, Runs& runs, Outcome& outcome) {
    for (size_t b = 0, v = 0; b < blocks; ++b, v += BLOCK)
        runs.Add(base + v, OneByOne(s, x + v, y + v, z + v, BLOCK, colors + v, outcome));
}

#if defined(__SSE2__)
// Four vertices' colours blended, each with its lane of `t`; a lane outside the radius keeps its colour.
// `change` gains, in its green lane, one for each vertex that became clean (less those that stopped);
// `mud` gets a set red lane when a hit vertex was muddy. Where the four have blue exactly 0 and alpha exactly
// 1, RedGreen blends only their red and green, a vertex to a lane (see SixteenLanes): `changes` and `muddy`
// count those, in every lane.
struct FourLaneBlend {
    __m128 clean = _mm_setr_ps(Cleaner::CLEAN_COLOR.r, Cleaner::CLEAN_COLOR.g, Cleaner::CLEAN_COLOR.b,
                               Cleaner::CLEAN_COLOR.a);
    // Red above it is muddy, green above it clean; blue and alpha never count.
    __m128 above = _mm_setr_ps(Cleaner::MUD_RED, Cleaner::CLEAN_GREEN, std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::infinity());
    __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 smallest = _mm_set1_ps(std::numeric_limits<float>::min());
    __m128i change = _mm_setzero_si128();
    __m128 mud = _mm_setzero_ps();
    __m128i changes = _mm_setzero_si128();
    __m128 muddy = _mm_setzero_ps();

    // Whether the four vertices had blue 0 and alpha 1 (bit for bit), and so were blended here.
    bool RedGreen(__m128 t, __m128 inside, glm::vec4* colors) {
        float* p = &colors[0].r;
        const __m128 c0 = _mm_loadu_ps(p), c1 = _mm_loadu_ps(p + 4), c2 = _mm_loadu_ps(p + 8),
                     c3 = _mm_loadu_ps(p + 12);
        const __m128 low01 = _mm_unpacklo_ps(c0, c1), low23 = _mm_unpacklo_ps(c2, c3); // r r g g
        const __m128i blueAlpha = _mm_castps_si128(_mm_setr_ps(0, 0, 1, 1));
        const __m128i same =
            _mm_and_si128(_mm_cmpeq_epi32(_mm_castps_si128(_mm_unpackhi_ps(c0, c1)), blueAlpha),
                          _mm_cmpeq_epi32(_mm_castps_si128(_mm_unpackhi_ps(c2, c3)), blueAlpha));
        if (_mm_movemask_epi8(same) != 0xFFFF)
            return false;
        const __m128 red = _mm_movelh_ps(low01, low23), green = _mm_movehl_ps(low23, low01);
        __m128 nr = _mm_add_ps(red, _mm_mul_ps(_mm_sub_ps(_mm_setzero_ps(), red), t));
        __m128 ng = _mm_add_ps(green, _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), green), t));
        nr = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(nr, magnitude), smallest), nr);
        ng = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(ng, magnitude), smallest), ng);
        nr = _mm_or_ps(_mm_and_ps(inside, nr), _mm_andnot_ps(inside, red));
        ng = _mm_or_ps(_mm_and_ps(inside, ng), _mm_andnot_ps(inside, green));
        const __m128 cleanGreen = _mm_set1_ps(Cleaner::CLEAN_GREEN);
        changes = _mm_add_epi32(changes, _mm_sub_epi32(_mm_castps_si128(_mm_cmpgt_ps(green, cleanGreen)),
                                                       _mm_castps_si128(_mm_cmpgt_ps(ng, cleanGreen))));
        muddy = _mm_or_ps(muddy, _mm_and_ps(inside, _mm_cmpgt_ps(red, _mm_set1_ps(Cleaner::MUD_RED))));
        // Back to four colours, blue and alpha as they were.
        const __m128 zeroOne = _mm_setr_ps(0, 1, 0, 1);
        const __m128 rg01 = _mm_unpacklo_ps(nr, ng), rg23 = _mm_unpackhi_ps(nr, ng); // r g r g
        _mm_storeu_ps(p, _mm_movelh_ps(rg01, zeroOne));
        _mm_storeu_ps(p + 4, _mm_movehl_ps(zeroOne, rg01));
        _mm_storeu_ps(p + 8, _mm_movelh_ps(rg23, zeroOne));
        _mm_storeu_ps(p + 12, _mm_movehl_ps(zeroOne, rg23));
        return true;
    }

    template <int LANE> void Vertex(__m128 t, __m128 inside, glm::vec4* colors) {
        const __m128 tl = _mm_shuffle_ps(t, t, _MM_SHUFFLE(LANE, LANE, LANE, LANE));
        const __m128 hit = _mm_shuffle_ps(inside, inside, _MM_SHUFFLE(LANE, LANE, LANE, LANE));
        float* p = &colors[LANE].r;
        const __m128 c = _mm_loadu_ps(p);
        __m128 b = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(clean, c), tl));
        b = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(b, magnitude), smallest), b);
        const __m128 n = _mm_or_ps(_mm_and_ps(hit, b), _mm_andnot_ps(hit, c));
        _mm_storeu_ps(p, n);
        const __m128 before = _mm_cmpgt_ps(c, above);
        const __m128 after = _mm_cmpgt_ps(n, above);
        // Masks are -1 where set: before - after is +1 for a vertex that became clean.
        change = _mm_add_epi32(change, _mm_sub_epi32(_mm_castps_si128(before), _mm_castps_si128(after)));
        mud = _mm_or_ps(mud, _mm_and_ps(before, hit));
    }
    void Into(Outcome& outcome) const {
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), changes);
        outcome.cleanChange += _mm_cvtsi128_si32(_mm_shuffle_epi32(change, _MM_SHUFFLE(1, 1, 1, 1))) +
                               lanes[0] + lanes[1] + lanes[2] + lanes[3];
        if ((_mm_movemask_ps(mud) & 1) != 0 || _mm_movemask_ps(muddy) != 0)
            outcome.mud = true;
    }
};

void FourLanes(const Spray& s, const float* x, const float* y, const float* z, glm::vec4* colors, size_t base,
               size_t blocks, Runs& runs, Outcome& outcome) {
    const glm::mat4& m = s.toWorld;
    const __m128 radius = _mm_set1_ps(s.radius), one = _mm_set1_ps(1.0f);
    FourLaneBlend blend;
    for (size_t b = 0; b < blocks; ++b) {
        if (b + AHEAD < blocks)
            Prefetch(x + (b + AHEAD) * BLOCK, y + (b + AHEAD) * BLOCK, z + (b + AHEAD) * BLOCK,
                     colors + (b + AHEAD) * BLOCK);
        uint32_t hits = 0;
        for (size_t lane0 = 0; lane0 < BLOCK; lane0 += 4) {
            const size_t v = b * BLOCK + lane0;
            const __m128 vx = _mm_loadu_ps(x + v), vy = _mm_loadu_ps(y + v), vz = _mm_loadu_ps(z + v);
            auto world = [&](int row) {
                const __m128 add0 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[0][row]), vx),
                                               _mm_mul_ps(_mm_set1_ps(m[1][row]), vy));
                const __m128 add1 =
                    _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[2][row]), vz), _mm_set1_ps(m[3][row] * 1.0f));
                return _mm_add_ps(add0, add1);
            };
            const __m128 dx = _mm_sub_ps(_mm_set1_ps(s.hit.x), world(0));
            const __m128 dy = _mm_sub_ps(_mm_set1_ps(s.hit.y), world(1));
            const __m128 dz = _mm_sub_ps(_mm_set1_ps(s.hit.z), world(2));
            const __m128 dist = _mm_sqrt_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz)));
            const __m128 inside = _mm_cmplt_ps(dist, radius);
            const unsigned bits = static_cast<unsigned>(_mm_movemask_ps(inside));
            if (bits == 0)
                continue;
            hits |= bits << lane0;
            const __m128 t = _mm_sub_ps(one, _mm_div_ps(dist, radius));
            if (blend.RedGreen(t, inside, colors + v))
                continue;
            blend.Vertex<0>(t, inside, colors + v);
            blend.Vertex<1>(t, inside, colors + v);
            blend.Vertex<2>(t, inside, colors + v);
            blend.Vertex<3>(t, inside, colors + v);
        }
        runs.Add(base + b * BLOCK, hits);
    }
    blend.Into(outcome);
}
#endif

#if SPOTLESS_KERNEL_X86_WIDE
// Eight lanes' distances, two vertices' colours to a register. No lambdas: they would not share the
// function's target.
__attribute__((target("avx2"))) void EightLanes(const Spray& s, const float* x, const float* y,
                                                const float* z, glm::vec4* colors, size_t base, size_t blocks,
                                                Runs& runs, Outcome& outcome) {
    const glm::mat4& m = s.toWorld;
    const __m256 radius = _mm256_set1_ps(s.radius), one = _mm256_set1_ps(1.0f);
    const __m256 clean = _mm256_setr_ps(0, 1, 0, 1, 0, 1, 0, 1);
    const float inf = std::numeric_limits<float>::infinity();
    const __m256 above = _mm256_setr_ps(Cleaner::MUD_RED, Cleaner::CLEAN_GREEN, inf, inf, Cleaner::MUD_RED,
                                        Cleaner::CLEAN_GREEN, inf, inf);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 smallest = _mm256_set1_ps(std::numeric_limits<float>::min());
    __m256i pair[4]; // lanes 2p (four times) and 2p + 1 (four times)
    for (int p = 0; p < 4; ++p)
        pair[p] = _mm256_setr_epi32(2 * p, 2 * p, 2 * p, 2 * p, 2 * p + 1, 2 * p + 1, 2 * p + 1, 2 * p + 1);
    __m256i change = _mm256_setzero_si256();
    __m256 mud = _mm256_setzero_ps();
    // Where the eight have blue exactly 0 and alpha exactly 1, only red and green are blended (see
    // SixteenLanes), a vertex to a lane in the order 0, 2, 4, 6, 1, 3, 5, 7 that unpacking two vertices to a
    // register gives; `redGreenChange` and `redGreenMud` count those in every lane.
    const __m256i evenOdd = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i blueAlpha = _mm256_castps_si256(_mm256_setr_ps(0, 0, 1, 1, 0, 0, 1, 1));
    const __m256 zeroOne = _mm256_setr_ps(0, 1, 0, 1, 0, 1, 0, 1);
    const __m256 cleanGreen = _mm256_set1_ps(Cleaner::CLEAN_GREEN), mudRed = _mm256_set1_ps(Cleaner::MUD_RED);
    __m256i redGreenChange = _mm256_setzero_si256();
    __m256 redGreenMud = _mm256_setzero_ps();
    for (size_t block = 0; block < blocks; ++block) {
        if (block + AHEAD < blocks)
            Prefetch(x + (block + AHEAD) * BLOCK, y + (block + AHEAD) * BLOCK, z + (block + AHEAD) * BLOCK,
                     colors + (block + AHEAD) * BLOCK);
        uint32_t hits = 0;
        for (size_t lane0 = 0; lane0 < BLOCK; lane0 += 8) {
            const size_t v = block * BLOCK + lane0;
            const __m256 vx = _mm256_loadu_ps(x + v), vy = _mm256_loadu_ps(y + v),
                         vz = _mm256_loadu_ps(z + v);
            __m256 world[3];
            for (int row = 0; row < 3; ++row) {
                const __m256 add0 = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(m[0][row]), vx),
                                                  _mm256_mul_ps(_mm256_set1_ps(m[1][row]), vy));
                const __m256 add1 = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(m[2][row]), vz),
                                                  _mm256_set1_ps(m[3][row] * 1.0f));
                world[row] = _mm256_add_ps(add0, add1);
            }
            const __m256 dx = _mm256_sub_ps(_mm256_set1_ps(s.hit.x), world[0]);
            const __m256 dy = _mm256_sub_ps(_mm256_set1_ps(s.hit.y), world[1]);
            const __m256 dz = _mm256_sub_ps(_mm256_set1_ps(s.hit.z), world[2]);
            const __m256 dist = _mm256_sqrt_ps(_mm256_add_ps(
                _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz)));
            const __m256 inside = _mm256_cmp_ps(dist, radius, _CMP_LT_OQ);
            const unsigned bits = static_cast<unsigned>(_mm256_movemask_ps(inside));
            if (bits == 0)
                continue;
            hits |= bits << lane0;
            const __m256 t = _mm256_sub_ps(one, _mm256_div_ps(dist, radius));
            float* at = &colors[v].r;
            const __m256 c0 = _mm256_loadu_ps(at), c1 = _mm256_loadu_ps(at + 8),
                         c2 = _mm256_loadu_ps(at + 16), c3 = _mm256_loadu_ps(at + 24);
            const __m256i same = _mm256_and_si256(
                _mm256_cmpeq_epi32(_mm256_castps_si256(_mm256_unpackhi_ps(c0, c1)), blueAlpha),
                _mm256_cmpeq_epi32(_mm256_castps_si256(_mm256_unpackhi_ps(c2, c3)), blueAlpha));
            if (_mm256_movemask_epi8(same) == -1) {
                const __m256 low01 = _mm256_unpacklo_ps(c0, c1), low23 = _mm256_unpacklo_ps(c2, c3);
                const __m256 red = _mm256_shuffle_ps(low01, low23, _MM_SHUFFLE(1, 0, 1, 0));
                const __m256 green = _mm256_shuffle_ps(low01, low23, _MM_SHUFFLE(3, 2, 3, 2));
                const __m256 tv = _mm256_permutevar8x32_ps(t, evenOdd);
                const __m256 hit = _mm256_permutevar8x32_ps(inside, evenOdd);
                __m256 nr = _mm256_add_ps(red, _mm256_mul_ps(_mm256_sub_ps(_mm256_setzero_ps(), red), tv));
                __m256 ng = _mm256_add_ps(green, _mm256_mul_ps(_mm256_sub_ps(one, green), tv));
                nr = _mm256_andnot_ps(_mm256_cmp_ps(_mm256_and_ps(nr, magnitude), smallest, _CMP_LT_OQ), nr);
                ng = _mm256_andnot_ps(_mm256_cmp_ps(_mm256_and_ps(ng, magnitude), smallest, _CMP_LT_OQ), ng);
                nr = _mm256_blendv_ps(red, nr, hit);
                ng = _mm256_blendv_ps(green, ng, hit);
                redGreenChange = _mm256_add_epi32(
                    redGreenChange,
                    _mm256_sub_epi32(_mm256_castps_si256(_mm256_cmp_ps(green, cleanGreen, _CMP_GT_OQ)),
                                     _mm256_castps_si256(_mm256_cmp_ps(ng, cleanGreen, _CMP_GT_OQ))));
                redGreenMud =
                    _mm256_or_ps(redGreenMud, _mm256_and_ps(hit, _mm256_cmp_ps(red, mudRed, _CMP_GT_OQ)));
                // Back to two vertices' colours a register, blue and alpha as they were.
                const __m256 rgLow = _mm256_unpacklo_ps(nr, ng), rgHigh = _mm256_unpackhi_ps(nr, ng);
                _mm256_storeu_ps(at, _mm256_shuffle_ps(rgLow, zeroOne, _MM_SHUFFLE(1, 0, 1, 0)));
                _mm256_storeu_ps(at + 8, _mm256_shuffle_ps(rgLow, zeroOne, _MM_SHUFFLE(3, 2, 3, 2)));
                _mm256_storeu_ps(at + 16, _mm256_shuffle_ps(rgHigh, zeroOne, _MM_SHUFFLE(1, 0, 1, 0)));
                _mm256_storeu_ps(at + 24, _mm256_shuffle_ps(rgHigh, zeroOne, _MM_SHUFFLE(3, 2, 3, 2)));
                continue;
            }
            for (int p = 0; p < 4; ++p) {
                const __m256 tp = _mm256_permutevar8x32_ps(t, pair[p]);
                const __m256 hit = _mm256_permutevar8x32_ps(inside, pair[p]);
                float* at = &colors[v + 2 * static_cast<size_t>(p)].r;
                const __m256 c = _mm256_loadu_ps(at);
                __m256 n = _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(clean, c), tp));
                n = _mm256_andnot_ps(_mm256_cmp_ps(_mm256_and_ps(n, magnitude), smallest, _CMP_LT_OQ), n);
                n = _mm256_blendv_ps(c, n, hit);
                _mm256_storeu_ps(at, n);
                const __m256 before = _mm256_cmp_ps(c, above, _CMP_GT_OQ);
                const __m256 after = _mm256_cmp_ps(n, above, _CMP_GT_OQ);
                change = _mm256_add_epi32(
                    change, _mm256_sub_epi32(_mm256_castps_si256(before), _mm256_castps_si256(after)));
                mud = _mm256_or_ps(mud, _mm256_and_ps(before, hit));
            }
        }
        runs.Add(base + block * BLOCK, hits);
    }
    alignas(32) int32_t changes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(changes), change);
    alignas(32) int32_t counts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(counts), redGreenChange);
    outcome.cleanChange += changes[1] + changes[5];
    for (int32_t count : counts)
        outcome.cleanChange += count;
    if ((_mm256_movemask_ps(mud) & 0x11) != 0 || _mm256_movemask_ps(redGreenMud) != 0)
        outcome.mud = true;
}

// Each bit of a nibble four times: the lanes of a vertex's four channels.
constexpr uint16_t Quadruple(unsigned nibble) {
    uint16_t out = 0;
    for (unsigned v = 0; v < 4; ++v)
        if ((nibble >> v) & 1u)
            out = static_cast<uint16_t>(out | (0xFu << (4 * v)));
    return out;
}
constexpr uint16_t QUADRUPLE[16] = {Quadruple(0),  Quadruple(1),  Quadruple(2),  Quadruple(3),
                                    Quadruple(4),  Quadruple(5),  Quadruple(6),  Quadruple(7),
                                    Quadruple(8),  Quadruple(9),  Quadruple(10), Quadruple(11),
                                    Quadruple(12), Quadruple(13), Quadruple(14), Quadruple(15)};

// Sixteen lanes' distances. Their colours go one of two ways:
// - where every vertex of the sixteen has blue exactly 0 and alpha exactly 1 (as the game's colours always
//   have), only red and green are blended: the plain loop's blend leaves such a blue and alpha as they are
//   bit for bit (0 + (0 - 0) * t is 0, 1 + (1 - 1) * t is 1, and neither is flushed), so the sixteen
//   vertices' red and green are gathered into two registers, blended there and scattered back into the hit
//   vertices' red and green, and blue and alpha are neither computed nor written;
// - otherwise four vertices' colours (one cache line) to a register, every channel blended.
// Only the hit vertices' colours are written. (g++ 12 takes the undefined vector inside some of its AVX-512
// intrinsics for an uninitialised variable.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512f"))) void SixteenLanes(const Spray& s, const float* x, const float* y,
                                                     const float* z, glm::vec4* colors, size_t base,
                                                     size_t blocks, Runs& runs, Outcome& outcome) {
    const glm::mat4& m = s.toWorld;
    const __m512 radius = _mm512_set1_ps(s.radius), one = _mm512_set1_ps(1.0f);
    const __m512 clean = _mm512_setr_ps(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
    const float inf = std::numeric_limits<float>::infinity();
    const float r = Cleaner::MUD_RED, g = Cleaner::CLEAN_GREEN;
    const __m512 above = _mm512_setr_ps(r, g, inf, inf, r, g, inf, inf, r, g, inf, inf, r, g, inf, inf);
    const __m512i exponent = _mm512_set1_epi32(0x7f800000); // all clear: zero or below the smallest normal
    constexpr __mmask16 RED = 0x1111, GREEN = 0x2222, BLUE_ALPHA = 0xCCCC, RED_GREEN = 0x3333;
    // Blue 0 and alpha 1, as bits.
    const __m512i blueAlpha =
        _mm512_castps_si512(_mm512_setr_ps(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1));
    __m512i quad[4]; // lanes 4q, 4q + 1, 4q + 2, 4q + 3, each four times
    for (int q = 0; q < 4; ++q)
        quad[q] = _mm512_setr_epi32(4 * q, 4 * q, 4 * q, 4 * q, 4 * q + 1, 4 * q + 1, 4 * q + 1, 4 * q + 1,
                                    4 * q + 2, 4 * q + 2, 4 * q + 2, 4 * q + 2, 4 * q + 3, 4 * q + 3,
                                    4 * q + 3, 4 * q + 3);
    // Eight vertices' colours (two registers) to their reds, then their greens.
    const __m512i gather = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
    // Sixteen reds and greens back to four vertices' colours, vertices 4q .. 4q + 3 (blue and alpha unused).
    __m512i scatter[4];
    for (int q = 0; q < 4; ++q)
        scatter[q] = _mm512_setr_epi32(4 * q, 16 + 4 * q, 0, 0, 4 * q + 1, 17 + 4 * q, 0, 0, 4 * q + 2,
                                       18 + 4 * q, 0, 0, 4 * q + 3, 19 + 4 * q, 0, 0);
    const __m512 zero = _mm512_setzero_ps(), mudRed = _mm512_set1_ps(r), cleanGreen = _mm512_set1_ps(g);
    const __m512i ones = _mm512_set1_epi32(1);
    // Per lane, hit channels above `above` after the blend and before it: in the green lanes, the difference
    // is the vertices that became clean less those that stopped.
    __m512i became = _mm512_setzero_si512(), were = _mm512_setzero_si512();
    __mmask16 above0 = 0; // the red lanes: a muddy hit vertex
    // The same for the blends of red and green alone, a vertex to a lane.
    __m512i becameClean = _mm512_setzero_si512(), wereClean = _mm512_setzero_si512();
    __mmask16 muddy = 0;
    for (size_t block = 0; block < blocks; ++block) {
        if (block + AHEAD < blocks)
            Prefetch(x + (block + AHEAD) * BLOCK, y + (block + AHEAD) * BLOCK, z + (block + AHEAD) * BLOCK,
                     colors + (block + AHEAD) * BLOCK);
        uint32_t hits = 0;
        for (size_t lane0 = 0; lane0 < BLOCK; lane0 += 16) {
            const size_t v = block * BLOCK + lane0;
            const __m512 vx = _mm512_loadu_ps(x + v), vy = _mm512_loadu_ps(y + v),
                         vz = _mm512_loadu_ps(z + v);
            __m512 world[3];
            for (int row = 0; row < 3; ++row) {
                const __m512 add0 = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(m[0][row]), vx),
                                                  _mm512_mul_ps(_mm512_set1_ps(m[1][row]), vy));
                const __m512 add1 = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(m[2][row]), vz),
                                                  _mm512_set1_ps(m[3][row] * 1.0f));
                world[row] = _mm512_add_ps(add0, add1);
            }
            const __m512 dx = _mm512_sub_ps(_mm512_set1_ps(s.hit.x), world[0]);
            const __m512 dy = _mm512_sub_ps(_mm512_set1_ps(s.hit.y), world[1]);
            const __m512 dz = _mm512_sub_ps(_mm512_set1_ps(s.hit.z), world[2]);
            const __m512 dist = _mm512_sqrt_ps(_mm512_add_ps(
                _mm512_add_ps(_mm512_mul_ps(dx, dx), _mm512_mul_ps(dy, dy)), _mm512_mul_ps(dz, dz)));
            const __mmask16 inside = _mm512_cmp_ps_mask(dist, radius, _CMP_LT_OQ);
            if (inside == 0)
                continue;
            hits |= static_cast<uint32_t>(inside) << lane0;
            const __m512 t = _mm512_sub_ps(one, _mm512_div_ps(dist, radius));
            float* at = &colors[v].r;
            __m512 c[4];
            for (int q = 0; q < 4; ++q)
                c[q] = _mm512_loadu_ps(at + 16 * q);
            __mmask16 other = 0; // lanes whose blue is not 0 or alpha not 1
            for (int q = 0; q < 4; ++q)
                other = static_cast<__mmask16>(
                    other | _mm512_mask_cmpneq_epi32_mask(BLUE_ALPHA, _mm512_castps_si512(c[q]), blueAlpha));
            if (other == 0) {
                // Sixteen reds and sixteen greens, a vertex to a lane as the distances are.
                const __m512 a = _mm512_permutex2var_ps(c[0], gather, c[1]); // reds 0..7, greens 0..7
                const __m512 b = _mm512_permutex2var_ps(c[2], gather, c[3]); // reds 8..15, greens 8..15
                const __m512 red = _mm512_shuffle_f32x4(a, b, _MM_SHUFFLE(1, 0, 1, 0));
                const __m512 green = _mm512_shuffle_f32x4(a, b, _MM_SHUFFLE(3, 2, 3, 2));
                __m512 nr = _mm512_add_ps(red, _mm512_mul_ps(_mm512_sub_ps(zero, red), t));
                __m512 ng = _mm512_add_ps(green, _mm512_mul_ps(_mm512_sub_ps(one, green), t));
                nr = _mm512_mask_mov_ps(nr, _mm512_testn_epi32_mask(_mm512_castps_si512(nr), exponent), zero);
                ng = _mm512_mask_mov_ps(ng, _mm512_testn_epi32_mask(_mm512_castps_si512(ng), exponent), zero);
                muddy =
                    static_cast<__mmask16>(muddy | _mm512_mask_cmp_ps_mask(inside, red, mudRed, _CMP_GT_OQ));
                wereClean = _mm512_mask_add_epi32(
                    wereClean, _mm512_mask_cmp_ps_mask(inside, green, cleanGreen, _CMP_GT_OQ), wereClean,
                    ones);
                becameClean = _mm512_mask_add_epi32(
                    becameClean, _mm512_mask_cmp_ps_mask(inside, ng, cleanGreen, _CMP_GT_OQ), becameClean,
                    ones);
                for (int q = 0; q < 4; ++q) {
                    const __mmask16 write = static_cast<__mmask16>(
                        QUADRUPLE[(static_cast<unsigned>(inside) >> (4 * q)) & 0xFu] & RED_GREEN);
                    _mm512_mask_storeu_ps(at + 16 * q, write, _mm512_permutex2var_ps(nr, scatter[q], ng));
                }
                continue;
            }
            // Every quarter, with or without a hit: no branch to mispredict at the spray's rim.
            for (int q = 0; q < 4; ++q) {
                const __mmask16 hit = QUADRUPLE[(static_cast<unsigned>(inside) >> (4 * q)) & 0xFu];
                const __m512 tq = _mm512_permutexvar_ps(quad[q], t);
                __m512 n = _mm512_add_ps(c[q], _mm512_mul_ps(_mm512_sub_ps(clean, c[q]), tq));
                n = _mm512_mask_mov_ps(n, _mm512_testn_epi32_mask(_mm512_castps_si512(n), exponent),
                                       _mm512_setzero_ps());
                _mm512_mask_storeu_ps(at + 16 * q, hit, n);
                const __mmask16 before = _mm512_mask_cmp_ps_mask(hit, c[q], above, _CMP_GT_OQ);
                became = _mm512_mask_add_epi32(became, _mm512_mask_cmp_ps_mask(hit, n, above, _CMP_GT_OQ),
                                               became, ones);
                were = _mm512_mask_add_epi32(were, before, were, ones);
                above0 = static_cast<__mmask16>(above0 | before);
            }
        }
        runs.Add(base + block * BLOCK, hits);
    }
    outcome.cleanChange += _mm512_mask_reduce_add_epi32(GREEN, _mm512_sub_epi32(became, were)) +
                           _mm512_reduce_add_epi32(_mm512_sub_epi32(becameClean, wereClean));
    if ((above0 & RED) != 0 || muddy != 0)
        outcome.mud = true;
}
#pragma GCC diagnostic pop
#endif

using PathFunction = void (*)(const Spray&, const float*, const float*, const float*, glm::vec4*, size_t,
                              size_t, Runs&, Outcome&);

// The blocks through one path, a run of consecutive ones at a time; a last block shorter than the rest goes
// one vertex at a time (the wide paths read and write whole blocks' colours).
template <PathFunction FUNCTION>
void RunBlocks(const Spray& spray, const Engine::PointBlockTree& tree, std::span<const uint32_t> blocks,
               bool all, glm::vec4* colors, Outcome& outcome, Runs& runs) {
    const size_t count = all ? tree.BlockCount() : blocks.size();
    const size_t whole = tree.PointCount() / BLOCK;
    for (size_t k = 0; k < count;) {
        const size_t first = all ? k : blocks[k];
        const size_t base = first * BLOCK;
        if (first >= whole) {
            runs.Add(base, OneByOne(spray, tree.X(first), tree.Y(first), tree.Z(first), tree.BlockSize(first),
                                    colors + base, outcome));
            ++k;
            continue;
        }
        size_t run = 1;
        while (k + run < count && first + run < whole && (all || blocks[k + run] == first + run))
            ++run;
        if (!all && k + run < count) {
            const size_t next = blocks[k + run];
            if (next < whole)
                Prefetch(tree.X(next), tree.Y(next), tree.Z(next), colors + next * BLOCK);
        }
        FUNCTION(spray, tree.X(first), tree.Y(first), tree.Z(first), colors + base, base, run, runs, outcome);
        k += run;
    }
}

using RunFunction = void (*)(const Spray&, const Engine::PointBlockTree&, std::span<const uint32_t>, bool,
                             glm::vec4*, Outcome&, Runs&);

RunFunction RunnerOf(Path path) {
    switch (path) {
#if SPOTLESS_KERNEL_X86_WIDE
    case Path::SixteenLanes:
        return RunBlocks<SixteenLanes>;
    case Path::EightLanes:
        return RunBlocks<EightLanes>;
#endif
#if defined(__SSE2__)
    case Path::FourLanes:
        return RunBlocks<FourLanes>;
#endif
    default:
        return RunBlocks<OneByOneRun>;
    }
}

Path Fastest() {
    for (size_t k = std::size(CleaningKernel::PATHS); k-- > 0;)
        if (CleaningKernel::Available(CleaningKernel::PATHS[k]))
            return CleaningKernel::PATHS[k];
    return Path::OneByOne;
}

struct Choice {
    Path path = Fastest();
    RunFunction run = RunnerOf(path);
};
Choice& Chosen() {
    static Choice choice;
    return choice;
}

} // namespace

const char* CleaningKernel::Name(Path path) {
    switch (path) {
    case Path::OneByOne:
        return "one by one";
    case Path::FourLanes:
        return "four lanes";
    case Path::EightLanes:
        return "eight lanes";
    case Path::SixteenLanes:
        return "sixteen lanes";
    }
    return "?";
}

bool CleaningKernel::Available(Path path) {
    switch (path) {
    case Path::OneByOne:
        return true;
    case Path::FourLanes:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case Path::EightLanes:
#if SPOTLESS_KERNEL_X86_WIDE
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    case Path::SixteenLanes:
#if SPOTLESS_KERNEL_X86_WIDE
        return __builtin_cpu_supports("avx512f");
#else
        return false;
#endif
    }
    return false;
}

CleaningKernel::Path CleaningKernel::Current() {
    return Chosen().path;
}

void CleaningKernel::Use(Path path) {
    Choice& choice = Chosen();
    choice.path = Available(path) ? path : Fastest();
    choice.run = RunnerOf(choice.path);
}

void CleaningKernel::UseFastest() {
    Use(Fastest());
}

size_t CleaningKernel::Blocks(const Spray& spray, const Engine::PointBlockTree& tree,
                              std::span<const uint32_t> blocks, bool all, glm::vec4* colors, Outcome& outcome,
                              Touched* touched) {
    Runs runs{touched};
    Chosen().run(spray, tree, blocks, all, colors, outcome, runs);
    return runs.count;
}
