// The water gun's kick.
#include "Game/GunRecoil.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"

#include <cmath>

void GunRecoil::OnWake() {
    m_Rest = GetTransform().LocalPosition();
}

void GunRecoil::OnFrame() {
    const Engine::SceneObject* jet = stream.Get();
    float target = 0;
    if (jet != nullptr && jet->ActiveInHierarchy()) {
        // Game time, so a paused or slowed game pauses the pulses too.
        const double phase = GetRuntime().GetTime().GameTime() * static_cast<double>(pulsesPerSecond);
        const float pulse = 0.5f + 0.5f * static_cast<float>(Engine::Steady::Sin(phase * 6.283185307179586));
        target = kick * (0.5f + 0.5f * pulse);
    }
    m_Offset += (target - m_Offset) * EASE;
    GetTransform().SetLocalPosition(m_Rest - glm::vec3(0, 0, m_Offset));
}
