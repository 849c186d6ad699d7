// The arithmetic of a cleaning step on one block of vertices: the world position by the object's matrix,
// the distance to the hit point, and the blend towards the clean colour, with the same 32-bit float
// operations in the same order as a plain loop over glm types (matrix times vector column by column,
// then the distance as the square root of the summed squares), so that colours come out bit for bit the
// same. Four vertices at a time with SSE2 (eight with AVX on request), one at a time elsewhere; built
// without contracting multiplies and adds into fused ones.
#pragma once

#include "Engine/Render/PointBlockTree.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <limits>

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
    // The hit vertices of a block, as the half-open run of their indices; empty when none was hit.
    struct Touched {
        size_t first = 0;
        size_t end = 0;
        bool Empty() const { return end == first; }
    };

    // Blends the block's vertices within the radius; `colors` is the whole colour array.
    static Touched Block(const Spray& spray, const Engine::PointBlockTree& tree, size_t block,
                         glm::vec4* colors, Outcome& outcome);

    // A blended channel below the smallest normal float becomes 0: repeated hits would otherwise drive red
    // through subnormal values, each operation on them many times slower. The plain loop does the same.
    static glm::vec4 FlushTiny(glm::vec4 c) {
        for (int k = 0; k < 4; ++k)
            if (c[k] < std::numeric_limits<float>::min() && c[k] > -std::numeric_limits<float>::min())
                c[k] = 0.0f;
        return c;
    }

    // Eight lanes at once (AVX) where the CPU has them, or two passes of four (SSE2 or plain): the step
    // runs four, as eight measured no faster; the benchmark compares the two, the tests check both.
    static bool WideLanesAvailable();
    static void UseWideLanes(bool wide);

private:
    static inline void* s_Distances = nullptr; // the lanes' distance function, picked on first use
};
