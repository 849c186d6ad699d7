// The cleaning step as first written: every vertex taken to world space, measured and blended in index
// order, then every vertex recounted and the whole colour array written to the mesh. Kept, outside the
// game, as the yardstick that the shipped step is compared with (tests) and timed against (benchmarks).
// Files that include it are built with -ffp-contract=off, as the shipped kernel is.
#pragma once

#include "Engine/Render/Mesh.h"
#include "Game/Cleaner.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace Reference {

struct StepResult {
    float clean = 0;  // the clean fraction after the step
    bool mud = false; // a vertex within the radius was redder than nine tenths before the blend
};

inline StepResult CleaningStep(const std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors,
                               const glm::mat4& toWorld, const glm::vec3& position, float radius) {
    size_t cleanCount = 0;
    bool mud = false;
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 world = glm::vec3(toWorld * glm::vec4(vertices[i], 1.0f));
        const float d = glm::distance(world, position);
        glm::vec4& c = colors[i];
        if (d < radius) {
            if (c.r > Cleaner::MUD_RED)
                mud = true;
            const float t = 1.0f - d / radius;
            c = c + (Cleaner::CLEAN_COLOR - c) * t;
        }
        if (c.g > Cleaner::CLEAN_GREEN)
            ++cleanCount;
    }
    return {static_cast<float>(cleanCount) / static_cast<float>(n), mud};
}

// The step with its write of every colour to the mesh, which compares the arrays to find what changed.
inline StepResult CleaningStepWithUpload(const std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors,
                                         const glm::mat4& toWorld, const glm::vec3& position, float radius,
                                         Engine::Mesh& mesh) {
    const StepResult result = CleaningStep(vertices, colors, toWorld, position, radius);
    mesh.SetColors(std::span<const glm::vec4>(colors));
    return result;
}

} // namespace Reference
