// The water gun's kick while it sprays: its model jolts back along the gun's axis in quick pulses
// while the stream is on and settles back to rest when it stops. Looks only; the muzzle does not move.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <glm/glm.hpp>

namespace Engine {
class SceneObject;
}

class GunRecoil : public Engine::Component {
public:
    static constexpr float EASE = 0.35f; // share of the way to the target pose, per frame

    Engine::Handle<Engine::SceneObject> stream; // the gun kicks while this is active
    float kick = 0.05f;                         // deepest pull back, in the object's parent units
    float pulsesPerSecond = 7.0f;

    // How far back the model sits now (0 at rest).
    float Offset() const { return m_Offset; }

protected:
    void OnWake() override;
    void OnFrame() override;

private:
    glm::vec3 m_Rest{0};
    float m_Offset = 0;
};
