// A perspective camera at its scene object's pose, with conversions between screen pixels (origin at the
// bottom left), the viewport (0..1 from the bottom left) and the world. Points given in screen or viewport
// space carry in z their depth: the distance in world units in front of the camera along its forward axis.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Render/Ray.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

// What the camera shows where nothing is drawn.
enum class CameraClear {
    Sky,        // the sky gradient
    SolidColor, // the background colour
    Nothing,    // whatever the host cleared to
};

struct SkyGradient {
    glm::vec4 top{0.30f, 0.52f, 0.86f, 1};
    glm::vec4 horizon{0.78f, 0.88f, 0.97f, 1};
    glm::vec4 bottom{0.62f, 0.66f, 0.70f, 1};
    // Meshes fade into the horizon colour between these distances behind fogCentre (as seen from the
    // camera), so a floor ends in the sky without a hard line while what stands at the centre stays clear
    // however far the camera is; no fading while fogEnd <= fogStart.
    float fogStart = 0;
    float fogEnd = 0;
    glm::vec3 fogCentre{0};
};

class Camera : public Component {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The first active camera on an object tagged "MainCamera", else the first active camera; null if none.
    static Camera* Main();

    // Vertical field of view in degrees, kept within 1..179.
    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClip() const { return m_Near; }
    float FarClip() const { return m_Far; }
    // near > 0 and far > near; std::invalid_argument otherwise.
    void SetClipPlanes(float nearClip, float farClip);

    CameraClear ClearMode() const { return m_Clear; }
    void SetClearMode(CameraClear mode) { m_Clear = mode; }
    const glm::vec4& Background() const { return m_Background; }
    void SetBackground(const glm::vec4& color) { m_Background = color; }
    const SkyGradient& Sky() const { return m_Sky; }
    void SetSky(const SkyGradient& sky) { m_Sky = sky; }

    // The screen the camera draws to: the application's screen size in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // WorldToViewportPoint for many points while the camera stands still: its pose and lens read once.
    class ViewportProjection {
    public:
        explicit ViewportProjection(const Camera& camera);
        glm::vec3 operator()(const glm::vec3& world) const;

    private:
        glm::quat m_ToLocal;
        glm::vec3 m_Eye;
        float m_HalfHeight;
        float m_Aspect;
    };
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through the screen point, directed away from the camera.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

private:
    float m_FieldOfView = 60;
    float m_Near = 0.3f;
    float m_Far = 1000;
    CameraClear m_Clear = CameraClear::Sky;
    glm::vec4 m_Background{0.55f, 0.75f, 0.95f, 1};
    SkyGradient m_Sky;
};

} // namespace Engine
