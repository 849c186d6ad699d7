// A triangle mesh's bounding-volume tree for ray casts: built once per mesh and shared by its colliders.
#pragma once

#include "Engine/Physics/CollisionMeshData.h"

#include <memory>
#include <optional>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace Engine {

class CollisionMesh {
public:
    // Builds the tree from `data`. Safe on any thread, so a loading scene can prepare its meshes on a worker.
    // Throws std::invalid_argument when an index points past the positions or a position is not finite.
    static std::shared_ptr<const CollisionMesh> Build(CollisionMeshData data);

    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const CollisionMeshData& Data() const { return m_Data; }
    size_t TriangleCount() const { return m_Data.indices.size() / 3; }
    bool Empty() const { return TriangleCount() == 0; }
    // Corner `corner` (0..2) of triangle `triangle`, in the mesh's own space.
    glm::vec3 Corner(size_t triangle, int corner) const;

    // The nearest hit of the ray from `origin` along the unit vector `direction` within `length`, in the
    // mesh's own space, without a physics world: its distance and triangle. Safe on any thread.
    struct Hit {
        float distance;
        size_t triangle;
    };
    std::optional<Hit> Raycast(glm::vec3 origin, glm::vec3 direction, float length) const;

    // The shape Bullet casts against; null for an empty mesh. Its own scaling stays 1: each collider scales
    // it through a wrapper of its own, so one tree serves objects of every size.
    btBvhTriangleMeshShape* Shape() const { return m_Shape.get(); }

private:
    CollisionMesh() = default;

    CollisionMeshData m_Data;
    std::unique_ptr<btTriangleIndexVertexArray> m_Triangles;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};

} // namespace Engine
