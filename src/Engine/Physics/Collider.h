// A collider: the shape of a scene object that ray casts hit. In the physics world while enabled and active.
#pragma once

#include "Engine/Core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>

class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;
class btTransform;

namespace Engine {

class PhysicsWorld;

class Collider : public Component {
public:
    // `castsItself`: the collider's shape takes the world's ray casts itself (see CastSegment).
    explicit Collider(bool castsItself = false);
    ~Collider() override;

    // Whether the collider is in its runtime's physics world now.
    bool IsRegistered() const { return !m_World.expired(); }
    // Registered, live, enabled on an active object, and its shape had a usable size at the last sync.
    bool CanBeHit() const { return IsRegistered() && IsLive() && IsActiveAndEnabled() && m_Hittable; }

    // A collider that casts itself stands in Bullet's broadphase by its bounds alone: the world hands it the
    // ray, at its place in the order Bullet visits objects, and it answers as Bullet's cast against its
    // shape would. The nearest hit of the world-space segment from `from` to `to` at a fraction of it below
    // `before`: the fraction, the triangle (-1 for none) and Bullet's world normal there.
    struct SegmentHit {
        float fraction;
        int triangle;
        glm::vec3 normal;
    };
    bool CastsItself() const { return m_CastsItself; }
    virtual std::optional<SegmentHit> CastSegment(const glm::vec3& from, const glm::vec3& to,
                                                  float before) const;

protected:
    // Registration follows the enabled state; subclasses must not take these over.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    // The shape for the object's current world scale; null while the collider cannot be hit (no triangles, a
    // zero scale). Called before every cast; returns the same shape while nothing changed.
    virtual btCollisionShape* ShapeFor(const glm::vec3& lossyScale) = 0;
    // Where the shape's own origin sits in the object's local space (a box's centre).
    virtual glm::vec3 LocalCentre() const { return glm::vec3(0); }
    // The world normal at a hit, facing `rayDirection`'s origin; `bulletNormal` is Bullet's, in world space.
    virtual glm::vec3 HitNormal(const glm::vec3& bulletNormal, int triangleIndex,
                                const glm::vec3& rayDirection) const;
    // Forces the next cast to rebuild the pose and shape (after a change of the collider's own data).
    void MarkDirty() { m_Dirty = true; }
    // The world pose and scale the collision object was last synced to.
    const glm::quat& SyncedRotation() const { return m_Rotation; }
    const glm::vec3& SyncedScale() const { return m_Scale; }
    // The collision object's pose as Bullet holds it (its rotation a matrix made from the synced quaternion).
    const btTransform& SyncedPose() const;

private:
    friend class PhysicsWorld;

    // Brings the collision object to the object's current pose and scale, refreshing its bounds in `world`.
    void Sync(btCollisionWorld& world);

    std::unique_ptr<btCollisionObject> m_Body;
    // Stands in while the real shape cannot be built, so Bullet always has bounds to work with.
    std::unique_ptr<btCollisionShape> m_Placeholder;
    std::weak_ptr<PhysicsWorld> m_World;
    glm::vec3 m_Position{0};
    glm::quat m_Rotation{1, 0, 0, 0};
    glm::vec3 m_Scale{1};
    bool m_Dirty = true;
    bool m_Hittable = false;
    bool m_CastsItself;
};

} // namespace Engine
