// Frames the level's object whole at every angle of its turntable: moves its own scene object (the camera's
// rig, which holds the camera's resting pose) so that the cylinder the turning object sweeps fits a region
// of the viewport, at the camera's resting field of view and the screen's shape.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Render/Camera.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace Engine {
class SceneObject;
}

class CameraFit : public Engine::Component {
public:
    // Points on the rims of the swept cylinder; the polygon they make is widened to hold the circle.
    static constexpr int RIM_POINTS = 48;

    // Scene data.
    Engine::Handle<Engine::Camera> camera; // the camera below this object
    float fieldOfView = 60.0f;             // degrees: the camera's field of view at rest
    // The viewport region (0..1 from the bottom left) the object stays within: what the HUD leaves free.
    glm::vec2 viewportMin{0.05f, 0.2f};
    glm::vec2 viewportMax{0.95f, 0.8f};

    // Places this object for the game manager's current level object; nothing without one.
    void Fit();
    // The rims (bottom and top) of the cylinder `object` sweeps turning about its own vertical axis.
    static std::vector<glm::vec3> SweptRims(const Engine::SceneObject& object);
    // The same for the points `positions` of an object at the origin turning about the vertical axis.
    static std::vector<glm::vec3> SweptRims(const std::vector<glm::vec3>& positions);
    // Where a camera turned by `rotation` stands so that every point of `rims` lies within the viewport
    // region `viewportMin`..`viewportMax` at the vertical field of view `fieldOfView` (degrees) and `aspect`.
    static glm::vec3 FramingPosition(const std::vector<glm::vec3>& rims, const glm::quat& rotation,
                                     float fieldOfView, float aspect, glm::vec2 viewportMin,
                                     glm::vec2 viewportMax);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Fits again when the screen changes shape (a window resized or turned) or the region does.
    void OnFrame() override;

private:
    float m_FittedAspect = 0;
    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
    glm::vec2 m_FittedMin{0}, m_FittedMax{0};
};
