// Builds and holds the shared bounding-volume tree of a triangle mesh.
#include "Engine/Physics/CollisionMesh.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

std::shared_ptr<const CollisionMesh> CollisionMesh::Build(CollisionMeshData data) {
    // Bullet reads vertices through the indices without checks: reject bad data before it gets there.
    data.indices.resize(data.indices.size() - data.indices.size() % 3);
    for (uint32_t index : data.indices)
        if (index >= data.positions.size())
            throw std::invalid_argument("collision mesh: index " + std::to_string(index) + " is past the " +
                                        std::to_string(data.positions.size()) + " positions");
    for (const glm::vec3& p : data.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw std::invalid_argument("collision mesh: a position is not a finite number");

    std::shared_ptr<CollisionMesh> mesh(new CollisionMesh());
    mesh->m_Data = std::move(data);
    if (mesh->Empty())
        return mesh; // nothing to hit; Bullet cannot build a tree of no triangles

    const CollisionMeshData& d = mesh->m_Data;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(d.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(d.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(d.positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(d.positions.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->m_Triangles = std::make_unique<btTriangleIndexVertexArray>();
    mesh->m_Triangles->addIndexedMesh(part, PHY_INTEGER);
    mesh->m_Shape = std::make_unique<btBvhTriangleMeshShape>(mesh->m_Triangles.get(), true, true);
    return mesh;
}

CollisionMesh::~CollisionMesh() = default;

glm::vec3 CollisionMesh::Corner(size_t triangle, int corner) const {
    return m_Data.positions[m_Data.indices[triangle * 3 + static_cast<size_t>(corner)]];
}

} // namespace Engine
