// The wash at the win.
#include "Game/WinWash.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Game/CameraFit.h"
#include "Game/GameManager.h"

#include <algorithm>

namespace {
// Fades the dirt left at the win through one material value. The game-over signal runs Start(),
// which zeroes the clock and places the sparkle; OnFrame() then hands SetWash() an eased share
// until it reaches 1. The next game start puts the value back to 0.
Engine::SceneObject* LevelObject() {
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->TargetObject() : nullptr;
}
} // namespace

void WinWash::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] {
        // Stops a wash still running, or the next frame would overwrite the 0 set here.
        m_Washing = false;
        SetWash(0);
    }));
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) { Start(); }));
}

void WinWash::OnDisable() {
    m_Subscriptions.clear();
}

void WinWash::Start() {
    // Set before the checks below, so the wash runs even when there is no sparkle to play.
    m_Washing = true;
    m_Seconds = 0;
    SetWash(0);
    Engine::SceneObject* object = LevelObject();
    Engine::ParticleEffect* effect = sparkle.Get();
    if (object == nullptr || effect == nullptr)
        return;
    // Spread over the whole object: its swept cylinder's centre and reach.
    const std::vector<glm::vec3> rims = CameraFit::SweptRims(*object);
    if (rims.empty())
        return;
    // Grows a box round all the rim points. With corners (0, 0, 0) and (2, 4, 4) the centre is (1,
    // 2, 2) and the diagonal 6, which gives a radius of 2.
    glm::vec3 lo = rims.front(), hi = rims.front();
    for (const glm::vec3& p : rims) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    effect->GetTransform().SetPosition((lo + hi) / 2.0f);
    effect->EditSettings().radius = glm::length(hi - lo) / 3;
    effect->Play();
}

void WinWash::SetWash(float wash) {
    m_Wash = wash;
    if (Engine::SceneObject* object = LevelObject())
        if (auto* renderer = object->GetComponent<Engine::MeshRenderer>();
            renderer && renderer->SharedMaterial())
            renderer->SharedMaterial()->SetFloat(Engine::Material::WASH, wash);
}

void WinWash::OnFrame() {
    if (!m_Washing)
        return;
    m_Seconds += GetRuntime().GetTime().DeltaTime();
    // Capped, so a long last frame still ends at exactly 1.
    const float share = static_cast<float>(std::min(1.0, m_Seconds / WASH_SECONDS));
    // After 0.2 seconds share is 0.25 and the wash about 0.16; at half the time both are 0.5.
    SetWash(share * share * (3 - 2 * share)); // eased in and out
    if (share >= 1)
        m_Washing = false;
}
