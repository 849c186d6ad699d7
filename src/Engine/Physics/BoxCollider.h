// A box collider: a box with a centre and size in its object's local space, posed and scaled like the object.
#pragma once

#include "Engine/Physics/Collider.h"

#include <memory>

class btBoxShape;

namespace Engine {

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const glm::vec3& centre = glm::vec3(0), const glm::vec3& size = glm::vec3(1));
    ~BoxCollider() override;

    const glm::vec3& Centre() const { return m_Centre; }
    void SetCentre(const glm::vec3& centre);
    const glm::vec3& Size() const { return m_Size; }
    void SetSize(const glm::vec3& size);

protected:
    btCollisionShape* ShapeFor(const glm::vec3& lossyScale) override;
    glm::vec3 LocalCentre() const override { return m_Centre; }

private:
    glm::vec3 m_Centre;
    glm::vec3 m_Size;
    glm::vec3 m_HalfExtents{0};
    std::unique_ptr<btBoxShape> m_Shape;
};

} // namespace Engine
