// Builds and holds the shared bounding-volume tree of a triangle mesh.
#include "Engine/Physics/CollisionMesh.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

// The mesh's bounds as Bullet's shape would find them itself, by six passes over every triangle (on each
// axis, the first corner with the largest coordinate, then with the largest negated one, its coordinate
// widened by the shape's margin of 0), found in one: the tree is quantized within them, so they must be
// the same to the bit.
void SetBounds(btTriangleIndexVertexArray& triangles, const CollisionMeshData& data) {
    constexpr btScalar MARGIN = 0;
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        btScalar highest = -BT_LARGE_FLOAT, lowest = -BT_LARGE_FLOAT; // of the coordinate, of its negation
        glm::vec3 highCorner(0), lowCorner(0);
        for (uint32_t index : data.indices) {
            const glm::vec3& corner = data.positions[index];
            if (corner[axis] > highest) {
                highest = corner[axis];
                highCorner = corner;
            }
            if (-corner[axis] > lowest) {
                lowest = -corner[axis];
                lowCorner = corner;
            }
        }
        hi[axis] = highCorner[axis] + MARGIN;
        lo[axis] = lowCorner[axis] - MARGIN;
    }
    triangles.setPremadeAabb(lo, hi);
}

} // namespace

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
    SetBounds(*mesh->m_Triangles, d);
    mesh->m_Shape = std::make_unique<btBvhTriangleMeshShape>(mesh->m_Triangles.get(), true, true);
    return mesh;
}

CollisionMesh::~CollisionMesh() = default;

glm::vec3 CollisionMesh::Corner(size_t triangle, int corner) const {
    return m_Data.positions[m_Data.indices[triangle * 3 + static_cast<size_t>(corner)]];
}

} // namespace Engine

namespace Engine {

namespace {
// Keeps the nearest triangle: Bullet shortens the ray (m_hitFraction) to each hit it reports.
class NearestTriangleHit : public btTriangleRaycastCallback {
public:
    NearestTriangleHit(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
        m_Triangle = triangle;
        return fraction;
    }
    int m_Triangle = -1;
};
} // namespace

std::optional<CollisionMesh::Hit> CollisionMesh::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                         float length) const {
    if (Empty())
        return std::nullopt;
    const btVector3 from(origin.x, origin.y, origin.z);
    const glm::vec3 end = origin + direction * length;
    const btVector3 to(end.x, end.y, end.z);
    NearestTriangleHit hit(from, to);
    m_Shape->performRaycast(&hit, from, to);
    if (hit.m_Triangle < 0)
        return std::nullopt;
    return Hit{hit.m_hitFraction * length, static_cast<size_t>(hit.m_Triangle)};
}

} // namespace Engine
