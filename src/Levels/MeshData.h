// Plain mesh data made by the level generator: positions, normals, clean colours, triangle indices.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace App {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> albedo; // the object's own colour under the dirt
    std::vector<uint32_t> indices;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the positions.
    glm::vec3 Min() const;
    glm::vec3 Max() const;
    // Moves and scales the positions so the bounds sit on y = 0, centred on x and z, at most `size` across.
    void FitOnGround(float size) { FitOnGround(positions, size); }
    static void FitOnGround(std::vector<glm::vec3>& positions, float size);
    // Smooth normals (Engine::SmoothNormals).
    void ComputeNormals();
    // Reorders the vertices along a space-filling curve (the triangles stay the same), so that vertices
    // near each other in space sit near each other in the arrays.
    void SortSpatially();
};

} // namespace App
