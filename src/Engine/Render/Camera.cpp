// Camera matrices and the screen, viewport and world conversions (left-handed, +Z forward).
#include "Engine/Render/Camera.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

// Stops at the first active, enabled camera tagged MAIN_CAMERA_TAG; if none carries the tag, the
// first active one found stands in. Null without a current runtime or an active camera, so callers
// must check.
Camera* Camera::Main() {
    Runtime* runtime = Runtime::TryCurrent();
    if (runtime == nullptr)
        return nullptr;
    Camera* first = nullptr;
    for (Camera* camera : runtime->FindComponents<Camera>()) {
        if (!camera->IsActiveAndEnabled())
            continue;
        if (camera->Object().CompareTag(MAIN_CAMERA_TAG))
            return camera;
        if (first == nullptr)
            first = camera;
    }
    return first;
}

// The limits keep the half angle between 0.5 and 89.5 degrees, where its tangent is positive and
// finite; the projections divide by it.
void Camera::SetFieldOfView(float degrees) {
    m_FieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    // Written as negated comparisons so that NaN fails too. Both planes are checked before either
    // is stored, so a throw leaves the old pair in place, and far > near keeps ProjectionMatrix
    // from dividing by zero.
    if (!(nearClip > 0) || !(farClip > nearClip))
        throw std::invalid_argument("camera clip planes need 0 < near < far");
    m_Near = nearClip;
    m_Far = farClip;
}

int Camera::PixelWidth() const {
    // At least 1, so that Aspect and ScreenToViewportPoint never divide by zero when the screen
    // has no size.
    return std::max(1, GetRuntime().App().ScreenWidth());
}
int Camera::PixelHeight() const {
    return std::max(1, GetRuntime().App().ScreenHeight());
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    // GL clip space: depth -1..1. glm::perspectiveLH_NO's matrix, with the steady tangent.
    const float tanHalf = Steady::Tan(glm::radians(m_FieldOfView) / 2);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (Aspect() * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    // With near 1 and far 3 this is 2 and the offset below is -3: depth 1 gives -1 / 1 = -1, depth
    // 3 gives 3 / 3 = 1.
    m[2][2] = (m_Far + m_Near) / (m_Far - m_Near);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * m_Far * m_Near) / (m_Far - m_Near);
    return m;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    return ViewportProjection(*this)(world);
}

// Takes the pose, tangent and aspect once, so one object can project many points; it does not
// follow later changes to the camera.
Camera::ViewportProjection::ViewportProjection(const Camera& camera)
    : m_ToLocal(glm::inverse(camera.GetTransform().Rotation())), m_Eye(camera.GetTransform().Position()),
      m_HalfHeight(Steady::Tan(glm::radians(camera.m_FieldOfView) * 0.5f)), m_Aspect(camera.Aspect()) {}

glm::vec3 Camera::ViewportProjection::operator()(const glm::vec3& world) const {
    const glm::vec3 local = m_ToLocal * (world - m_Eye);
    // A point in the camera's plane has no image; keep the division finite and on the right side.
    float depth = local.z;
    if (std::abs(depth) < 1e-6f)
        depth = depth < 0 ? -1e-6f : 1e-6f;
    const float x = local.x / (depth * m_HalfHeight * m_Aspect);
    const float y = local.y / (depth * m_HalfHeight);
    // Returns the true depth, not the adjusted one: negative means behind the camera. At 90
    // degrees and aspect 2, local (2, 1, 2) gives (0.75, 0.75, 2).
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = GetTransform();
    const float halfHeight = Steady::Tan(glm::radians(m_FieldOfView) * 0.5f);
    const float depth = viewport.z;
    // Undoes ViewportProjection: in the same example (0.75, 0.75, 2) returns to local (2, 1, 2).
    // At depth 0 every point falls on the eye.
    const glm::vec3 local((viewport.x * 2 - 1) * halfHeight * Aspect() * depth,
                          (viewport.y * 2 - 1) * halfHeight * depth, depth);
    return t.Position() + t.Rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()),
            screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    // The ray starts on the near plane, so distances along it count from there, not from the eye.
    // The near distance must be above zero, or the direction would be a zero vector normalized.
    const glm::vec3 origin = ViewportToWorldPoint(glm::vec3(viewport, m_Near));
    return {origin, glm::normalize(origin - GetTransform().Position())};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint(glm::vec3(screen, 0))));
}

} // namespace Engine
