// A mesh collider: a scaled view of a shared triangle tree, and exact normals from the hit triangle.
#include "Engine/Physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <cmath>

namespace Engine {

namespace {

// Below this a scale axis flattens the mesh; Bullet would divide the ray by it.
constexpr float MIN_SCALE = 1e-6f;

} // namespace

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh) : m_Mesh(std::move(mesh)) {}

MeshCollider::MeshCollider(CollisionMeshData data) : m_Mesh(CollisionMesh::Build(std::move(data))) {}

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    m_Mesh = std::move(mesh);
    MarkDirty();
}

btCollisionShape* MeshCollider::ShapeFor(const glm::vec3& lossyScale) {
    if (!m_Mesh || m_Mesh->Empty())
        return nullptr;
    for (int i = 0; i < 3; ++i)
        if (std::abs(lossyScale[i]) < MIN_SCALE)
            return nullptr;
    const btVector3 scaling(lossyScale.x, lossyScale.y, lossyScale.z);
    if (!m_Scaled || m_Scaled->getChildShape() != m_Mesh->Shape())
        m_Scaled = std::make_unique<btScaledBvhTriangleMeshShape>(m_Mesh->Shape(), scaling);
    else
        m_Scaled->setLocalScaling(scaling);
    return m_Scaled.get();
}

glm::vec3 MeshCollider::HitNormal(const glm::vec3& bulletNormal, int triangleIndex,
                                  const glm::vec3& rayDirection) const {
    // Bullet reports the triangle's normal in the unscaled mesh space; under uneven scaling that is not the
    // surface's normal, so take it from the triangle's corners as they are in the world.
    if (!m_Mesh || triangleIndex < 0 || static_cast<size_t>(triangleIndex) >= m_Mesh->TriangleCount())
        return Collider::HitNormal(bulletNormal, triangleIndex, rayDirection);
    const size_t t = static_cast<size_t>(triangleIndex);
    const glm::vec3 a = m_Mesh->Corner(t, 0);
    const glm::vec3 edge1 = SyncedRotation() * (SyncedScale() * (m_Mesh->Corner(t, 1) - a));
    const glm::vec3 edge2 = SyncedRotation() * (SyncedScale() * (m_Mesh->Corner(t, 2) - a));
    const glm::vec3 n = glm::cross(edge1, edge2);
    if (!(glm::length(n) > 0))
        return Collider::HitNormal(bulletNormal, triangleIndex, rayDirection);
    return Collider::HitNormal(n, triangleIndex, rayDirection);
}

} // namespace Engine
