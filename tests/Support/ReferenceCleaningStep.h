// The cleaning step as first written: every vertex taken to world space, measured and blended in index
// order, then every vertex recounted and the whole colour array written to the mesh. Kept, outside the
// game, as the yardstick that the shipped step is compared with (tests) and timed against (benchmarks).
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

// Built in a small file of its own with -ffp-contract=off, as the shipped kernel is; there the compiler
// inlines glm's arithmetic into the loop, as it did in the game's step (in a large file it may not).
StepResult CleaningStep(const std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors,
                        const glm::mat4& toWorld, const glm::vec3& position, float radius);

// The step with its write of every colour to the mesh, which compares the arrays to find what changed.
StepResult CleaningStepWithUpload(const std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors,
                                  const glm::mat4& toWorld, const glm::vec3& position, float radius,
                                  Engine::Mesh& mesh);

} // namespace Reference
