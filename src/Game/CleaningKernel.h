// The arithmetic of a cleaning step over blocks of vertices: the world position by the object's matrix,
// the distance to the hit point, and the blend towards the clean colour, with the same 32-bit float
// operations in the same order as a plain loop over glm types (matrix times vector column by column,
// then the distance as the square root of the summed squares, then c + (clean - c) * t per channel), so
// that colours come out bit for bit the same. The blend is branch-free: every vertex of a group with a hit
// is blended and the old colour kept where the vertex is out of reach. Several paths (`Path`): one vertex
// at a time, four lanes (SSE2; SIMD128 in the browser), eight (AVX2) and sixteen (AVX-512) where the CPU
// has them; the fastest the CPU has runs unless told otherwise. Built without contracting multiplies and
// adds into fused ones.
#pragma once

#include "Engine/Render/PointBlockTree.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

class CleaningKernel {
public:
    // One step's inputs.
    struct Spray {
        glm::mat4 toWorld;
        glm::vec3 hit;
        float radius;
    };
    // What a run over some blocks found.
    struct Outcome {
        bool mud = false;          // a hit vertex was redder than Cleaner::MUD_RED before the blend
        ptrdiff_t cleanChange = 0; // vertices that became clean less those that stopped being clean
    };
    // A half-open run of vertex indices: from the first hit vertex of a touched block to the last hit vertex
    // of the last of the touched blocks that follow it one after another.
    struct Touched {
        size_t first = 0;
        size_t end = 0;
    };

    // The ways through a block, slowest first.
    enum class Path { OneByOne, FourLanes, EightLanes, SixteenLanes };
    static constexpr Path PATHS[] = {Path::OneByOne, Path::FourLanes, Path::EightLanes, Path::SixteenLanes};
    static const char* Name(Path path);
    // Whether this build and this CPU have the path.
    static bool Available(Path path);
    // The path the step takes: the fastest available unless Use() picked another.
    static Path Current();
    // Picks the path (an unavailable one falls back to the fastest available). Tests and benchmarks.
    static void Use(Path path);
    static void UseFastest();

    // Blends the vertices within the radius in each of `blocks` (every block in order when `blocks` is
    // empty and `all` is set) into `colors`, the whole colour array. Writes the runs of touched vertices to
    // `touched` (room for one a block), in increasing order, and returns how many.
    static size_t Blocks(const Spray& spray, const Engine::PointBlockTree& tree,
                         std::span<const uint32_t> blocks, bool all, glm::vec4* colors, Outcome& outcome,
                         Touched* touched);

    // A blended channel below the smallest normal float becomes 0: repeated hits would otherwise drive red
    // through subnormal values, each operation on them many times slower. The plain loop does the same.
    static glm::vec4 FlushTiny(glm::vec4 c) {
        for (int k = 0; k < 4; ++k)
            if (c[k] < std::numeric_limits<float>::min() && c[k] > -std::numeric_limits<float>::min())
                c[k] = 0.0f;
        return c;
    }
};
