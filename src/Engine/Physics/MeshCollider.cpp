// A mesh collider: a scaled, posed view of a shared triangle tree, and exact normals from the hit triangle.
#include "Engine/Physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace Engine {

// The mesh's bounds in the world, found as Bullet finds a scaled triangle mesh's (this file builds without
// fused multiply-adds): the broadphase offers a ray to the collider exactly when it would offer it to
// Bullet's own shape of the mesh.
class MeshBounds final : public btEmptyShape {
public:
    btVector3 lo, hi, scaling;

    void getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const override {
        const btVector3 scaledLo = lo * scaling, scaledHi = hi * scaling;
        btVector3 low, high;
        for (int k = 0; k < 3; ++k) {
            low[k] = scaling[k] >= 0 ? scaledLo[k] : scaledHi[k];
            high[k] = scaling[k] <= 0 ? scaledLo[k] : scaledHi[k];
        }
        btVector3 halfExtents = btScalar(0.5) * (high - low);
        halfExtents += btVector3(0, 0, 0); // the mesh's margin
        const btVector3 centre = btScalar(0.5) * (high + low);
        const btMatrix3x3 reach = pose.getBasis().absolute();
        const btVector3 middle = pose(centre);
        const btVector3 extent = halfExtents.dot3(reach[0], reach[1], reach[2]);
        aabbMin = middle - extent;
        aabbMax = middle + extent;
    }
};

namespace {

// Below this a scale axis flattens the mesh; a cast would divide the ray by it.
constexpr float MIN_SCALE = 1e-6f;

} // namespace

MeshCollider::MeshCollider() : Collider(true) {}

MeshCollider::MeshCollider(std::shared_ptr<const CollisionMesh> mesh)
    : Collider(true), m_Mesh(std::move(mesh)) {}

MeshCollider::MeshCollider(CollisionMeshData data) : MeshCollider(CollisionMesh::Build(std::move(data))) {}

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
    if (!m_Bounds)
        m_Bounds = std::make_unique<MeshBounds>();
    const glm::vec3& lo = m_Mesh->BoundsMin();
    const glm::vec3& hi = m_Mesh->BoundsMax();
    m_Bounds->lo = btVector3(lo.x, lo.y, lo.z);
    m_Bounds->hi = btVector3(hi.x, hi.y, hi.z);
    m_Bounds->scaling = btVector3(lossyScale.x, lossyScale.y, lossyScale.z);
    return m_Bounds.get();
}

// The segment moves into the mesh's space as Bullet moves a ray into a scaled mesh's: through the pose's
// inverse (the transposed rotation; the origin the transposed rotation of the negated origin), then divided
// by the scale; Bullet's world normal is the pose's rotation of the triangle's.
std::optional<Collider::SegmentHit> MeshCollider::CastSegment(const glm::vec3& from, const glm::vec3& to,
                                                              float before) const {
    if (!m_Mesh)
        return std::nullopt;
    const btTransform& pose = SyncedPose();
    const btMatrix3x3& r = pose.getBasis();
    const btVector3& o = pose.getOrigin();
    const glm::vec3 back(-o.x(), -o.y(), -o.z());
    glm::vec3 offset;
    for (int k = 0; k < 3; ++k)
        offset[k] = r[0][k] * back.x + r[1][k] * back.y + r[2][k] * back.z;
    const glm::vec3& scale = SyncedScale();
    auto toMesh = [&](const glm::vec3& p) {
        glm::vec3 local;
        for (int k = 0; k < 3; ++k)
            local[k] = (r[0][k] * p.x + r[1][k] * p.y + r[2][k] * p.z + offset[k]) / scale[k];
        return local;
    };
    const auto hit = m_Mesh->CastSegment(toMesh(from), toMesh(to), before);
    if (!hit)
        return std::nullopt;
    glm::vec3 normal;
    for (int k = 0; k < 3; ++k)
        normal[k] = r[k][0] * hit->normal.x + r[k][1] * hit->normal.y + r[k][2] * hit->normal.z;
    return SegmentHit{hit->fraction, static_cast<int>(hit->triangle), normal};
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
