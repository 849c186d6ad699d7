// The arithmetic of a cleaning step on one block of vertices: the world position by the object's matrix,
// the distance to the hit point, and the blend towards the clean colour, with the same 32-bit float
// operations in the same order as a plain loop over glm types (matrix times vector column by column,
// then the distance as the square root of the summed squares), so that colours come out bit for bit the
// same. Four vertices at a time with SSE2 where there is SSE2, one at a time elsewhere; built without
// contracting multiplies and adds into fused ones.
#pragma once

#include "Engine/Render/PointBlockTree.h"

#include <glm/glm.hpp>

#include <cstddef>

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
};
