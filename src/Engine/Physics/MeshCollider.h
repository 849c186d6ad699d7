// A mesh collider: ray casts hit the triangles of a shared collision mesh, posed and scaled like its object.
// The world's casts go through the mesh's own tree; Bullet's broadphase holds only the collider's bounds.
#pragma once

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/CollisionMesh.h"

#include <memory>

namespace Engine {

class MeshBounds;

class MeshCollider : public Collider {
public:
    MeshCollider();
    // Shares `mesh` (built once, possibly on a worker thread) with every other collider given it.
    explicit MeshCollider(std::shared_ptr<const CollisionMesh> mesh);
    // Builds a tree of its own from `data`.
    explicit MeshCollider(CollisionMeshData data);
    ~MeshCollider() override;

    const std::shared_ptr<const CollisionMesh>& Mesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);

protected:
    btCollisionShape* ShapeFor(const glm::vec3& lossyScale) override;
    glm::vec3 HitNormal(const glm::vec3& bulletNormal, int triangleIndex,
                        const glm::vec3& rayDirection) const override;
    std::optional<SegmentHit> CastSegment(const glm::vec3& from, const glm::vec3& to,
                                          float before) const override;

private:
    std::shared_ptr<const CollisionMesh> m_Mesh;
    // The mesh's bounds at this collider's scale, for the broadphase.
    std::unique_ptr<MeshBounds> m_Bounds;
};

} // namespace Engine
