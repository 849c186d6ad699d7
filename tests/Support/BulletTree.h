// Bullet's own quantized tree over a collision mesh's triangles, its bounds of its own finding: what the
// collision tree is checked and timed against.
#pragma once

#include "Engine/Physics/CollisionMeshData.h"

#include <btBulletCollisionCommon.h>

#include <memory>

namespace Testing {

struct BulletTree {
    explicit BulletTree(const Engine::CollisionMeshData& data) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(data.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data.indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(data.positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(data.positions.data());
        part.m_vertexStride = sizeof(glm::vec3);
        triangles.addIndexedMesh(part, PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true, true);
    }
    btTriangleIndexVertexArray triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

} // namespace Testing
