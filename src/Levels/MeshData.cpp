// Mesh data bounds, fitting and vertex order.
#include "Levels/MeshData.h"

#include "Engine/Render/Mesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <limits>

namespace App {

namespace {
// Measures a mesh's bounds, fits it to a size and reorders its vertices. The fitting works on a
// bare list of positions too, and relies on the bounds, which come out inverted for an empty list,
// so it leaves such a list alone.
glm::vec3 Min(const std::vector<glm::vec3>& positions) {
    glm::vec3 m(std::numeric_limits<float>::max());
    for (const auto& p : positions)
        m = glm::min(m, p);
    return m;
}

glm::vec3 Max(const std::vector<glm::vec3>& positions) {
    glm::vec3 m(std::numeric_limits<float>::lowest());
    for (const auto& p : positions)
        m = glm::max(m, p);
    return m;
}
} // namespace

glm::vec3 MeshData::Min() const {
    return App::Min(positions);
}

glm::vec3 MeshData::Max() const {
    return App::Max(positions);
}

void MeshData::FitOnGround(std::vector<glm::vec3>& positions, float size) {
    if (positions.empty())
        return;
    const glm::vec3 lo = App::Min(positions), hi = App::Max(positions);
    const glm::vec3 extent = hi - lo;
    const float largest = std::max({extent.x, extent.y, extent.z});
    // Bounds 4 wide and 2 high with a size of 2 give a scale of 0.5. When all points coincide
    // there is no extent to divide by, so they are only moved.
    const float scale = largest > 0 ? size / largest : 1.0f;
    // Uses the lowest y, not the middle, so the object stands on the ground instead of being sunk
    // halfway into it.
    const glm::vec3 centre((lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f);
    for (auto& p : positions)
        p = (p - centre) * scale;
}

namespace {
template <typename T> void Remap(std::vector<T>& stream, const std::vector<unsigned int>& remap) {
    if (stream.size() != remap.size())
        return; // an absent stream stays absent
    std::vector<T> sorted(stream.size());
    meshopt_remapVertexBuffer(sorted.data(), stream.data(), stream.size(), sizeof(T), remap.data());
    stream = std::move(sorted);
}
} // namespace

void MeshData::SortSpatially() {
    if (positions.empty())
        return;
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    std::vector<unsigned int> remap(positions.size());
    meshopt_spatialSortRemap(remap.data(), &positions[0].x, positions.size(), sizeof(glm::vec3));
    Remap(positions, remap);
    Remap(normals, remap);
    Remap(albedo, remap);
    // The indices must go through the same table as the vertices, or the triangles would join the
    // wrong points.
    meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());
}

void MeshData::ComputeNormals() {
    Engine::SmoothNormals(positions, indices, normals);
}

} // namespace App
