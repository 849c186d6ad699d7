// The runtime's collision world (Bullet, no dynamics): the registered colliders and ray casts against them.
#pragma once

#include "Engine/Core/RuntimeSystem.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/RaycastHit.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class Collider;
class Runtime;

class PhysicsWorld : public IRuntimeSystem, public std::enable_shared_from_this<PhysicsWorld> {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Longest ray cast; longer (or infinite) distances are cut to it so Bullet's arithmetic stays finite.
    static constexpr float MAX_RAY_DISTANCE = 1.0e6f;

    // The nearest hit within `maxDistance` (see Physics::Raycast). Syncs every collider's pose first.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      uint32_t layerMask = Physics::DEFAULT_RAYCAST_LAYERS);
    // Brings every registered collider to its object's current world pose and scale.
    void SyncTransforms();
    size_t ColliderCount() const { return m_Colliders.size(); }

private:
    friend class Collider;
    struct Bullet;

    void Add(Collider& collider);
    void Remove(Collider& collider);

    std::unique_ptr<Bullet> m_Bullet;
    std::vector<Collider*> m_Colliders;
};

} // namespace Engine
