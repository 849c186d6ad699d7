// The collision world: colliders in a Bullet broadphase, synced from their transforms before each ray cast;
// mesh colliders cast through their own trees, at their places in the broadphase's order.
#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Finite.h"

#include <LinearMath/btPoolAllocator.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace Engine {

struct PhysicsWorld::Bullet {
    // The world only casts rays: no two objects are ever paired (every collider is static and pairs with no
    // one), so the dispatcher needs no collision algorithms, and none of them is linked in.
    class RaysOnlyConfiguration final : public btCollisionConfiguration {
    public:
        btPoolAllocator* getPersistentManifoldPool() override { return &m_Manifolds; }
        btPoolAllocator* getCollisionAlgorithmPool() override { return &m_Algorithms; }
        btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int, int) override { return &m_None; }
        btCollisionAlgorithmCreateFunc* getClosestPointsAlgorithmCreateFunc(int, int) override {
            return &m_None;
        }

    private:
        btPoolAllocator m_Manifolds{16, 1};
        btPoolAllocator m_Algorithms{16, 1};
        btCollisionAlgorithmCreateFunc m_None; // makes no algorithm
    };

    RaysOnlyConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

namespace {

// Keeps the nearest hit on a collider that may be hit now, and which triangle it was. Bullet asks whether
// to cast against an object just before it would (in its broadphase's order, each cast taking only hits
// nearer than the nearest so far): a collider that casts itself is cast then, and Bullet is told to skip it.
struct NearestHit : btCollisionWorld::ClosestRayResultCallback {
    NearestHit(const btVector3& from, const btVector3& to, uint32_t layerMask)
        : ClosestRayResultCallback(from, to), m_LayerMask(layerMask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* body = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* collider =
            body != nullptr ? static_cast<const Collider*>(body->getUserPointer()) : nullptr;
        if (collider == nullptr || !collider->CanBeHit() ||
            (m_LayerMask & Physics::LayerBit(collider->Object().Layer())) == 0)
            return false;
        if (!collider->CastsItself())
            return true;
        const glm::vec3 from(m_rayFromWorld.x(), m_rayFromWorld.y(), m_rayFromWorld.z());
        const glm::vec3 to(m_rayToWorld.x(), m_rayToWorld.y(), m_rayToWorld.z());
        if (const auto hit = collider->CastSegment(from, to, m_closestHitFraction)) {
            btCollisionWorld::LocalShapeInfo shape{0, hit->triangle};
            btCollisionWorld::LocalRayResult result(
                body, &shape, btVector3(hit->normal.x, hit->normal.y, hit->normal.z), hit->fraction);
            // This callback is the caller's own (not const); Bullet only hands it out as const here.
            const_cast<NearestHit*>(this)->addSingleResult(result, true);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet reports a hit here only when it is no farther than the nearest so far, so the
        // index stays paired with the hit the base class keeps. Writing -1 matters when a box
        // turns up in front of a triangle found earlier.
        m_TriangleIndex = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t m_LayerMask;
    int m_TriangleIndex = -1;
};

} // namespace

PhysicsWorld::PhysicsWorld() : m_Bullet(std::make_unique<Bullet>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world (a runtime torn down out of order) must not reach it again.
    for (Collider* collider : m_Colliders) {
        m_Bullet->world.removeCollisionObject(collider->m_Body.get());
        collider->m_World.reset();
    }
}

void PhysicsWorld::Add(Collider& collider) {
    if (std::find(m_Colliders.begin(), m_Colliders.end(), &collider) != m_Colliders.end())
        return;
    collider.m_Dirty = true;
    // Runs before the body enters the world, so Bullet computes its first bounds from the current
    // shape and pose.
    collider.Sync(m_Bullet->world);
    // Static objects keep their bounds updated at any size; a zero mask keeps the broadphase from pairing
    // them.
    m_Bullet->world.addCollisionObject(collider.m_Body.get(), btBroadphaseProxy::StaticFilter, 0);
    m_Colliders.push_back(&collider);
    collider.m_World = weak_from_this();
}

void PhysicsWorld::Remove(Collider& collider) {
    auto it = std::find(m_Colliders.begin(), m_Colliders.end(), &collider);
    if (it == m_Colliders.end())
        return;
    m_Bullet->world.removeCollisionObject(collider.m_Body.get());
    m_Colliders.erase(it);
    collider.m_World.reset();
}

void PhysicsWorld::SyncTransforms() {
    for (Collider* collider : m_Colliders)
        collider->Sync(m_Bullet->world);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t layerMask) {
    const float length = glm::length(direction);
    // The negated distance test rejects NaN too, while an infinite distance passes and is cut
    // below.
    if (!IsFinite(origin) || !std::isfinite(length) || length <= 0 || !(maxDistance > 0))
        return std::nullopt;
    maxDistance = std::min(maxDistance, MAX_RAY_DISTANCE);
    const glm::vec3 unit = direction / length;
    const glm::vec3 end = origin + unit * maxDistance;

    SyncTransforms();
    const btVector3 from(origin.x, origin.y, origin.z);
    const btVector3 to(end.x, end.y, end.z);
    NearestHit nearest(from, to, layerMask);
    m_Bullet->world.rayTest(from, to, nearest);
    if (!nearest.hasHit())
        return std::nullopt;

    auto* collider = static_cast<Collider*>(nearest.m_collisionObject->getUserPointer());
    RaycastHit hit;
    // The fraction is of the shortened ray. With direction (0,0,2) and a distance of 10, the ray
    // ends 10 units ahead, and a fraction of 0.25 gives 2.5, not 5.
    hit.distance = nearest.m_closestHitFraction * maxDistance;
    hit.point = origin + unit * hit.distance;
    const btVector3& n = nearest.m_hitNormalWorld;
    hit.normal = collider->HitNormal(glm::vec3(n.x(), n.y(), n.z()), nearest.m_TriangleIndex, unit);
    hit.collider = collider;
    hit.object = &collider->Object();
    hit.triangleIndex = nearest.m_TriangleIndex;
    return hit;
}

} // namespace Engine
