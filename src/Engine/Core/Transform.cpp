// Transform math.
#include "Engine/Core/Transform.h"

#include "Engine/Core/SceneObject.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(yaw * pitch * roll);
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // Inverse of yaw(Y) * pitch(X) * roll(Z).
    const glm::mat3 m = glm::mat3_cast(q);
    const float sinPitch = -m[2][1];
    float pitch, yaw, roll;
    if (std::abs(sinPitch) < 0.99999f) {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        pitch = sinPitch > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(pitch, yaw, roll));
    for (int i = 0; i < 3; ++i)
        if (degrees[i] < 0)
            degrees[i] += 360.0f;
    return degrees;
}

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(m_LocalRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { m_LocalRotation = FromEuler(degrees); }

const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = m_Owner.Parent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), m_LocalPosition);
    m *= glm::mat4_cast(m_LocalRotation);
    return glm::scale(m, m_LocalScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = ParentTransform();
    return parent != nullptr ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent != nullptr ? parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = ParentTransform();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(world) : world;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent != nullptr ? parent->Rotation() * m_LocalRotation : m_LocalRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = ParentTransform();
    m_LocalRotation = glm::normalize(parent != nullptr ? glm::inverse(parent->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent != nullptr ? parent->LossyScale() * m_LocalScale : m_LocalScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 forward = target - Position();
    if (glm::length(forward) < 1e-6f)
        return;
    // quatLookAtLH builds a rotation whose +Z axis points along `forward`.
    SetRotation(glm::quatLookAtLH(glm::normalize(forward), worldUp));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    m_LocalRotation = glm::normalize(m_LocalRotation * FromEuler(eulerDegrees));
}

} // namespace Engine
