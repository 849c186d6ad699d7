// The plain cleaning loop.
#include "Support/ReferenceCleaningStep.h"

#include <cmath>
#include <limits>

namespace Reference {

// Makes one pass over the vertices, changing the colours in place and counting the clean ones as
// it goes. The colours must hold at least one entry for each vertex. The second function runs the
// same step and then hands the whole array to the mesh.
StepResult CleaningStep(const std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors,
                        const glm::mat4& toWorld, const glm::vec3& position, float radius) {
    size_t cleanCount = 0;
    bool mud = false;
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 world = glm::vec3(toWorld * glm::vec4(vertices[i], 1.0f));
        const float d = glm::distance(world, position);
        glm::vec4& c = colors[i];
        // Being strict, this also keeps a zero radius away from the division below.
        if (d < radius) {
            if (c.r > Cleaner::MUD_RED)
                mud = true;
            // Full strength at the centre, fading to nothing at the rim: with radius 2 and
            // distance 0.5, t is 0.75.
            const float t = 1.0f - d / radius;
            c = c + (Cleaner::CLEAN_COLOR - c) * t;
            for (int k = 0; k < 4; ++k) // no subnormal channels, as in the shipped step
                if (std::abs(c[k]) < std::numeric_limits<float>::min())
                    c[k] = 0.0f;
        }
        // Outside the radius test and after the blend, so vertices cleaned in earlier steps count
        // too.
        if (c.g > Cleaner::CLEAN_GREEN)
            ++cleanCount;
    }
    return {static_cast<float>(cleanCount) / static_cast<float>(n), mud};
}

StepResult CleaningStepWithUpload(const std::vector<glm::vec3>& vertices, std::vector<glm::vec4>& colors,
                                  const glm::mat4& toWorld, const glm::vec3& position, float radius,
                                  Engine::Mesh& mesh) {
    const StepResult result = CleaningStep(vertices, colors, toWorld, position, radius);
    mesh.SetColors(std::span<const glm::vec4>(colors));
    return result;
}

} // namespace Reference
