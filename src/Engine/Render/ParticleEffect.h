// A particle effect: emits particles from its scene object's pose (a rate and timed bursts over a cycle of
// `duration` seconds, looping or once), moves them on the CPU with scaled frame time and hands them to the
// renderer, which draws them as camera-facing quads after the opaque meshes.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Render/ParticleSettings.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace Engine {

struct Particle {
    glm::vec3 position{0}; // world space
    glm::vec3 velocity{0};
    glm::vec4 color{1}; // start colour; the tint over life is applied when drawn
    float size = 0.1f;  // start size
    float age = 0;
    float lifetime = 1;
    float angle = 0; // degrees, about the view axis
    float spin = 0;  // degrees per second
};

class ParticleEffect : public Component {
public:
    ParticleEffect();
    explicit ParticleEffect(ParticleSettings settings);

    const ParticleSettings& Settings() const { return m_Settings; }
    // Changes apply to particles emitted from now on.
    ParticleSettings& EditSettings() { return m_Settings; }
    float Duration() const { return m_Settings.duration; }
    void SetDuration(float seconds) { m_Settings.duration = seconds > 0 ? seconds : 0; }

    // Starts a cycle from its beginning. Does nothing while already playing. Effects on the object's
    // children play and stop with it (an effect made of layers).
    void Play();
    // Stops emitting; live particles finish their lives unless `clear` is set.
    void Stop(bool clear = false);
    void Clear() { m_Particles.clear(); }
    // Playing from Play until Stop, or (once, not looping) until its cycle is over and its last particle
    // died.
    bool IsPlaying() const { return m_Playing; }
    bool IsStopped() const { return !m_Playing; }
    // Playing and within the cycle: new particles still appear.
    bool IsEmitting() const { return m_Playing && m_Emitting; }
    // Seconds into the current cycle.
    float CycleTime() const { return m_Time; }

    // Emits `count` particles now (within the particle bound), playing or not.
    void Emit(int count);
    // Ages, moves and removes particles, then emits for `seconds` of cycle time. The frame step calls it
    // with the scaled frame time.
    void Simulate(float seconds);

    const std::vector<Particle>& Particles() const { return m_Particles; }
    size_t ParticleCount() const { return m_Particles.size(); }
    void SetRandomSeed(uint32_t seed) { m_Random.seed(seed); }

protected:
    void OnFrame() override;

private:
    void EmitOne();
    void ForEachChildEffect(const std::function<void(ParticleEffect&)>& action);
    float Uniform(float lo, float hi);

    ParticleSettings m_Settings;
    std::vector<Particle> m_Particles;
    std::mt19937 m_Random;
    float m_Time = 0;
    float m_EmitDebt = 0; // fractional particles owed by the rate
    size_t m_NextBurst = 0;
    bool m_Playing = false;
    bool m_Emitting = false;
};

} // namespace Engine
