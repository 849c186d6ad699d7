// A box collider on Bullet's box shape, rebuilt when its world size changes.
#include "Engine/Physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace Engine {

namespace {

constexpr float MIN_HALF_EXTENT = 1e-6f;

} // namespace

BoxCollider::BoxCollider(const glm::vec3& centre, const glm::vec3& size) : m_Centre(centre), m_Size(size) {}

BoxCollider::~BoxCollider() = default;

void BoxCollider::SetCentre(const glm::vec3& centre) {
    m_Centre = centre;
    MarkDirty();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    m_Size = size;
    MarkDirty();
}

btCollisionShape* BoxCollider::ShapeFor(const glm::vec3& lossyScale) {
    const glm::vec3 half = glm::abs(lossyScale * m_Size) * 0.5f;
    if (half.x < MIN_HALF_EXTENT || half.y < MIN_HALF_EXTENT || half.z < MIN_HALF_EXTENT)
        return nullptr;
    // Bullet's box rescaling divides by the previous scale, so a fresh shape per size is the safe way.
    if (!m_Shape || half != m_HalfExtents) {
        auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        // No rounding margin: the box is hit at its faces and corners exactly.
        shape->setMargin(0);
        m_Shape = std::move(shape);
        m_HalfExtents = half;
    }
    return m_Shape.get();
}

} // namespace Engine
