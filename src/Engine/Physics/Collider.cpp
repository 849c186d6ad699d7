// A collider's registration in the physics world and the sync of its collision object from the transform.
#include "Engine/Physics/Collider.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Finite.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace Engine {

// Ties a component's enabled state to its place in the physics world and copies its transform into
// a Bullet collision object. The world is held weakly, so leaving it is skipped once it is gone.
// Sync does work only after a change, and swaps in an empty shape when the subclass has none to
// give.
Collider::Collider(bool castsItself)
    : m_Body(std::make_unique<btCollisionObject>()), m_Placeholder(std::make_unique<btEmptyShape>()),
      m_CastsItself(castsItself) {
    m_Body->setUserPointer(this);
    m_Body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    m_Body->setCollisionShape(m_Placeholder.get());
}

Collider::~Collider() {
    // The world has to let go of this collider before m_Body is freed with the other members.
    if (auto world = m_World.lock())
        world->Remove(*this);
}

void Collider::OnEnable() {
    GetRuntime().EnsureSystem<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (auto world = m_World.lock())
        world->Remove(*this);
}

void Collider::OnDestroy() {
    OnDisable();
}

glm::vec3 Collider::HitNormal(const glm::vec3& bulletNormal, int, const glm::vec3& rayDirection) const {
    const float length = glm::length(bulletNormal);
    // Written as a negation so that a NaN length takes this way out too, not only a zero one.
    if (!(length > 0))
        return -rayDirection;
    const glm::vec3 n = bulletNormal / length;
    return glm::dot(n, rayDirection) > 0 ? -n : n;
}

std::optional<Collider::SegmentHit> Collider::CastSegment(const glm::vec3&, const glm::vec3&, float) const {
    return std::nullopt;
}

const btTransform& Collider::SyncedPose() const {
    return m_Body->getWorldTransform();
}

void Collider::Sync(btCollisionWorld& world) {
    const Transform& transform = GetTransform();
    const glm::vec3 scale = transform.LossyScale();
    const glm::quat rotation = transform.Rotation();
    const glm::vec3 position = transform.TransformPoint(LocalCentre());
    // The comparison is exact, and a NaN position never equals itself, so such a collider syncs
    // again on every call. A change of size alone shows only through m_Dirty.
    if (!m_Dirty && position == m_Position && rotation == m_Rotation && scale == m_Scale)
        return;
    m_Dirty = false;
    m_Position = position;
    m_Rotation = rotation;
    m_Scale = scale;

    // The finite test comes first, so ShapeFor is never given an infinite or NaN scale.
    btCollisionShape* shape = IsFinite(position) && IsFinite(scale) ? ShapeFor(scale) : nullptr;
    m_Hittable = shape != nullptr;
    m_Body->setCollisionShape(m_Hittable ? shape : m_Placeholder.get());
    btTransform pose;
    pose.setIdentity();
    if (m_Hittable) {
        pose.setOrigin(btVector3(position.x, position.y, position.z));
        pose.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
    }
    // An unhittable collider gets the identity pose, which keeps a position that is not finite out
    // of Bullet.
    m_Body->setWorldTransform(pose);
    // Without fresh bounds the broadphase still finds the object where it was, and casts miss it where it is.
    if (m_Body->getBroadphaseHandle() != nullptr)
        world.updateSingleAabb(m_Body.get());
}

} // namespace Engine
