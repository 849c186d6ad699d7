// The glow of the last patches.
#include "Game/DirtGlow.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace {
// Null when the manager, its target, the renderer or the material is absent; SetGlow then only
// records the value.
Engine::Material* LevelMaterial() {
    GameManager* manager = GameManager::Instance();
    Engine::SceneObject* target = manager != nullptr ? manager->TargetObject() : nullptr;
    auto* renderer = target != nullptr ? target->GetComponent<Engine::MeshRenderer>() : nullptr;
    return renderer != nullptr ? renderer->SharedMaterial().get() : nullptr;
}
} // namespace

void DirtGlow::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { Reset(true); }));
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) { Reset(false); }));
}

void DirtGlow::OnDisable() {
    m_Subscriptions.clear();
    // Puts the glow back to 0, so the material isn't left partway through a pulse. Play also
    // counts as over, so after re-enabling nothing pulses until the next game start.
    Reset(false);
}

void DirtGlow::Reset(bool playing) {
    m_Playing = playing;
    m_Glowing = false;
    m_StillSeconds = 0;
    // The cleaner still holds the last level's fraction until the new level's first step.
    m_BestClean = playing ? 0.0f : m_BestClean;
    SetGlow(0);
}

void DirtGlow::SetGlow(float glow) {
    m_Glow = glow;
    if (Engine::Material* material = LevelMaterial())
        material->SetFloat(Engine::Material::GLOW, glow);
}

void DirtGlow::OnFrame() {
    if (!m_Playing)
        return;
    const double dt = GetRuntime().GetTime().DeltaTime();
    const float clean = Cleaner::Clean();
    // Small rises leave m_BestClean alone, so they add up: from 0.5, a reading of 0.5004 still
    // counts as waiting, while 0.5006 restarts the wait. A drop is followed down at once;
    // otherwise a fraction left from the last level would hide the new level's progress.
    if (clean > m_BestClean + PROGRESS || clean < m_BestClean) {
        m_BestClean = clean;
        m_StillSeconds = 0;
        if (m_Glowing) {
            m_Glowing = false;
            SetGlow(0);
        }
        return;
    }
    m_StillSeconds += dt;
    if (!m_Glowing && m_StillSeconds >= DELAY_SECONDS) {
        m_Glowing = true;
        m_GlowSeconds = 0;
    }
    if (m_Glowing) {
        m_GlowSeconds += dt;
        // From nothing up to full and back, PULSES_PER_SECOND times a second.
        const double phase = m_GlowSeconds * PULSES_PER_SECOND * glm::two_pi<double>();
        // The cosine starts at 1, so the pulse begins dark: 0 at phase 0, 1 at half a turn (about
        // 0.42 s), 0 again after about 0.83 s.
        SetGlow(static_cast<float>(0.5 - 0.5 * Engine::Steady::Cos(phase)));
    }
}
