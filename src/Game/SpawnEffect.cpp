// The dissolve-in.
#include "Game/SpawnEffect.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"

#include <algorithm>

// OnStart looks up the renderer and the particle effect once and starts the first burst. OnFrame
// then runs one timer through effect and pause, restarts the particles when it wraps, and writes
// the curve's value to the cutoff. Either part may be absent.
void SpawnEffect::OnStart() {
    m_ShaderProperty = Engine::Material::PropertyToId(Engine::Material::CUTOFF);
    auto* renderer = Object().GetComponent<Engine::MeshRenderer>();
    m_Renderer = renderer != nullptr ? renderer->GetHandle<Engine::MeshRenderer>()
                                     : Engine::Handle<Engine::MeshRenderer>();
    auto* ps = Object().GetComponentInChildren<Engine::ParticleEffect>();
    m_Ps = ps != nullptr ? ps->GetHandle<Engine::ParticleEffect>() : Engine::Handle<Engine::ParticleEffect>();
    if (ps != nullptr) {
        ps->SetDuration(spawnEffectTime);
        ps->Play();
    }
}

void SpawnEffect::OnFrame() {
    // With 2 s of effect and 1 s of pause, a timer of 1 reads the curve at 0.5, and from 2 on it
    // holds at the end.
    if (m_Timer < spawnEffectTime + pause) {
        m_Timer += GetRuntime().GetTime().DeltaTime();
    } else {
        if (Engine::ParticleEffect* ps = m_Ps.Get())
            ps->Play();
        m_Timer = 0;
    }
    // Where the timer stands between 0 and the effect's time, clamped; a zero effect time counts as done.
    const float position = spawnEffectTime > 0 ? std::clamp(m_Timer / spawnEffectTime, 0.0f, 1.0f) : 1.0f;
    if (Engine::MeshRenderer* renderer = m_Renderer.Get())
        renderer->OwnMaterial()->SetFloat(m_ShaderProperty, fadeIn.Evaluate(position));
}
