// Transform math.
#include "Engine/Core/Transform.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/SceneObject.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

// Both conversions run in double precision and round once at the end, through the steady sine and arc
// tangent: C libraries differ in the last bits of theirs (float and double), and an object turned every
// frame would carry that difference on.
glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    // Yaw, pitch and roll take the Y, X and Z components, whatever their order in the vector.
    const glm::dvec3 r = glm::radians(glm::dvec3(degrees));
    const glm::dquat yaw = Steady::AngleAxis(r.y, glm::dvec3(0, 1, 0));
    const glm::dquat pitch = Steady::AngleAxis(r.x, glm::dvec3(1, 0, 0));
    const glm::dquat roll = Steady::AngleAxis(r.z, glm::dvec3(0, 0, 1));
    // Quaternion products apply from right to left, so an object rolls first, then pitches, then
    // yaws. ToEuler relies on this same order.
    return glm::quat(glm::normalize(yaw * pitch * roll));
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // Inverse of yaw(Y) * pitch(X) * roll(Z).
    const glm::dmat3 m = glm::mat3_cast(glm::dquat(q));
    // glm indexes by column, then row. In the combined matrix, column 2 is (sin yaw * cos pitch,
    // -sin pitch, cos yaw * cos pitch), so this element gives pitch on its own, and the ratios
    // used below cancel cos pitch.
    const double sinPitch = -m[2][1];
    double pitch, yaw, roll;
    if (std::abs(sinPitch) < 0.99999) {
        pitch = Steady::Asin(sinPitch);
        yaw = Steady::Atan2(m[2][0], m[2][2]);
        roll = Steady::Atan2(m[0][1], m[1][1]);
    } else {
        // Within about a quarter of a degree of straight up or down, cos pitch nearly vanishes,
        // and yaw and roll turn about the same axis. Roll is fixed at 0 and yaw takes the whole
        // turn: pitch 90, yaw 50, roll 20 reads back as yaw 30, roll 0, which is the same
        // rotation.
        pitch = sinPitch > 0 ? glm::half_pi<double>() : -glm::half_pi<double>();
        yaw = Steady::Atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    glm::dvec3 degrees = glm::degrees(glm::dvec3(pitch, yaw, roll));
    // Negative angles wrap up by a full turn, so a pitch of -10 is reported as 350.
    for (int i = 0; i < 3; ++i)
        if (degrees[i] < 0)
            degrees[i] += 360.0;
    return glm::vec3(degrees);
}

glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(m_LocalRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    m_LocalRotation = FromEuler(degrees);
}

// Null at the root, where local and world values are the same. World values are not cached: each
// query walks this chain again.
const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = m_Owner.Parent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    // Built as translate * rotate * scale, so a point is scaled first and moved last.
    glm::mat4 m = glm::translate(glm::mat4(1), m_LocalPosition);
    m *= glm::mat4_cast(m_LocalRotation);
    return glm::scale(m, m_LocalScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = ParentTransform();
    return parent != nullptr ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    // Needs an invertible matrix, so no scale on the way up may have a zero axis.
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    // The local position is a point in the parent's space, so it goes through the parent's matrix,
    // not this object's own.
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
    // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing
    // removes the rounding error of the product.
    m_LocalRotation = glm::normalize(parent != nullptr ? glm::inverse(parent->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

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

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    // Uses rotation alone: position and scale have no effect, so the vector keeps its length.
    return Rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 forward = target - Position();
    // A target at the object's own position gives no direction, and normalizing would divide by
    // zero, so the rotation stays as it is.
    if (glm::length(forward) < 1e-6f)
        return;
    // quatLookAtLH builds a rotation whose +Z axis points along `forward`.
    SetRotation(glm::quatLookAtLH(glm::normalize(forward), worldUp));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns the object about its own axes. Normalizing each time keeps
    // repeated turns from drifting off unit length.
    m_LocalRotation = glm::normalize(m_LocalRotation * FromEuler(eulerDegrees));
}

} // namespace Engine
