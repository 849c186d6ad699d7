// Mesh data bounds and fitting.
#include "App/MeshData.h"

#include <algorithm>
#include <limits>

namespace App {

// With no positions, every axis stays at the largest float.
glm::vec3 MeshData::Min() const {
    glm::vec3 m(std::numeric_limits<float>::max());
    for (const auto& p : positions)
        m = glm::min(m, p);
    return m;
}

glm::vec3 MeshData::Max() const {
    // lowest(), because min() is the smallest positive float and would beat all-negative
    // coordinates.
    glm::vec3 m(std::numeric_limits<float>::lowest());
    for (const auto& p : positions)
        m = glm::max(m, p);
    return m;
}

void MeshData::FitOnGround(float size) {
    if (positions.empty())
        return;
    const glm::vec3 lo = Min(), hi = Max();
    const glm::vec3 extent = hi - lo;
    const float largest = std::max({extent.x, extent.y, extent.z});
    // Extent 9 with size 4.5 scales by 0.5; coinciding points keep 1, avoiding division by zero.
    const float scale = largest > 0 ? size / largest : 1.0f;
    // Uses the lowest y, so the base lands on y = 0.
    const glm::vec3 centre((lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f);
    for (auto& p : positions)
        p = (p - centre) * scale;
}

} // namespace App
