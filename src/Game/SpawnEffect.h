// A looping dissolve-in: the object's material cutoff follows a curve over the effect's time while a
// particle effect plays, then after a pause it starts again.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Game/AnimationCurve.h"

class SpawnEffect : public Engine::Component {
public:
    float spawnEffectTime = 2.0f; // seconds
    float pause = 1.0f;           // seconds
    AnimationCurve fadeIn = AnimationCurve::Linear01();

    float Timer() const { return m_Timer; }
    Engine::ParticleEffect* Particles() const { return m_Ps.Get(); }

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    Engine::Handle<Engine::ParticleEffect> m_Ps;
    float m_Timer = 0;
    Engine::Handle<Engine::MeshRenderer> m_Renderer;
    int m_ShaderProperty = 0; // id of "_cutoff"
};
