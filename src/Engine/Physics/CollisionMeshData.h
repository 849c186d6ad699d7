// The plain triangle data a mesh collider is built from: vertex positions in the mesh's own space and
// indices.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Engine {

struct CollisionMeshData {
    std::vector<glm::vec3> positions;
    // Three per triangle; a trailing incomplete triangle is ignored.
    std::vector<uint32_t> indices;
};

} // namespace Engine
