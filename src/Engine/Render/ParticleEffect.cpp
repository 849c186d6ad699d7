// Particle emission and CPU simulation.
#include "Engine/Render/ParticleEffect.h"

#include "Engine/Base/Random.h"
#include "Engine/Base/SteadyMath.h"
#include "Engine/Base/UniformDraw.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Emits particles and moves them on the CPU. OnFrame passes the frame time to Simulate, which ages
// and moves the live particles first and then walks the emission cycle, so particles born in a
// step start at age zero. The rate and the bursts both go through Emit to EmitOne, which draws its
// random values from the effect's own generator. Play and Stop switch the cycle state, while
// ageing runs whether or not the effect plays.
constexpr float GRAVITY = 9.81f;
constexpr float TWO_PI = 6.28318530718f;

// Takes its own copy, so the settings keep their order. The stable sort lets bursts with equal
// times fire in the order they were listed.
std::vector<ParticleBurst> SortedBursts(std::vector<ParticleBurst> bursts) {
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    return bursts;
}
} // namespace

ParticleEffect::ParticleEffect() : ParticleEffect(ParticleSettings{}) {}

// The shared generator only supplies a seed here; later draws come from m_Random, so effects don't
// disturb one another's sequences.
ParticleEffect::ParticleEffect(ParticleSettings settings)
    : m_Settings(std::move(settings)),
      m_Random(static_cast<uint32_t>(Random::Instance().Range(0, 0x7fffffff))) {}

void ParticleEffect::Play() {
    // Children are started before the early return, so a child that has stopped starts again even
    // while this effect is still playing. Each child's own Play carries the call further down.
    ForEachChildEffect([](ParticleEffect& child) { child.Play(); });
    if (m_Playing)
        return;
    m_Playing = true;
    m_Emitting = true;
    m_Time = 0;
    m_EmitDebt = 0;
    m_NextBurst = 0;
}

void ParticleEffect::Stop(bool clear) {
    ForEachChildEffect([clear](ParticleEffect& child) { child.Stop(clear); });
    m_Playing = false;
    m_Emitting = false;
    if (clear)
        m_Particles.clear();
}

void ParticleEffect::ForEachChildEffect(const std::function<void(ParticleEffect&)>& action) {
    for (const auto& child : Object().Children())
        if (child->IsLive())
            if (auto* effect = child->GetComponent<ParticleEffect>())
                action(*effect);
}

// An empty, reversed or NaN range returns lo without using up a draw, so settings with equal
// bounds change which random numbers the later fields get.
float ParticleEffect::Uniform(float lo, float hi) {
    if (!(hi > lo))
        return lo;
    const float x = lo + (hi - lo) * UniformUnitFloat(m_Random);
    return x < hi ? x : lo; // rounding may reach hi; the interval is half-open
}

void ParticleEffect::EmitOne() {
    const ParticleSettings& s = m_Settings;
    // A negative bound counts as zero; without the clamp the cast to size_t would turn it into a
    // huge limit.
    if (m_Particles.size() >= static_cast<size_t>(std::max(0, s.maxParticles)))
        return;
    glm::vec3 direction, offset;
    const float phi = Uniform(0, TWO_PI);
    if (s.shape == ParticleShape::Ring) {
        direction = {Steady::Cos(phi), Steady::Sin(phi), 0};
        offset = direction * s.radius;
    } else if (s.shape == ParticleShape::Sphere) {
        // Equal slices of height on a sphere have equal area, so a uniform z with a uniform phi
        // spreads directions evenly instead of crowding them at the poles.
        const float z = Uniform(-1, 1);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        direction = {r * Steady::Cos(phi), r * Steady::Sin(phi), z};
        offset = direction * s.radius;
    } else {
        // Uniform over the cap of directions within the cone's angle of +Z.
        const float cosMax = Steady::Cos(glm::radians(std::clamp(s.coneAngle, 0.0f, 180.0f)));
        // A cone angle of 60 gives cosMax 0.5 and so cosines from 0.5 to 1. Angle 0 leaves an
        // empty range, and Uniform returns 1: straight along the axis.
        const float cosTheta = Uniform(cosMax, 1);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        direction = {sinTheta * Steady::Cos(phi), sinTheta * Steady::Sin(phi), cosTheta};
        // The square root keeps the disc evenly filled: a draw of 0.25 lands at half the radius,
        // which encloses a quarter of the area.
        const float rho = s.radius * std::sqrt(Uniform(0, 1));
        const float psi = Uniform(0, TWO_PI);
        offset = {rho * Steady::Cos(psi), rho * Steady::Sin(psi), 0};
    }
    const Transform& t = GetTransform();
    const glm::quat rotation = t.Rotation();
    Particle p;
    p.position = t.Position() + rotation * offset;
    p.velocity = rotation * direction * Uniform(s.startSpeedMin, s.startSpeedMax);
    // The 0.001 keeps the truncated index below the size: three colours draw from 0 to 2.999,
    // giving index 0, 1 or 2.
    p.color = s.startColors.empty() ? glm::vec4(1)
                                    : s.startColors[static_cast<size_t>(
                                          Uniform(0, static_cast<float>(s.startColors.size()) - 0.001f))];
    p.size = Uniform(s.startSizeMin, s.startSizeMax);
    p.lifetime = std::max(1e-3f, Uniform(s.lifetimeMin, s.lifetimeMax));
    p.angle = Uniform(0, 360);
    p.spin = Uniform(-s.spinMax, s.spinMax);
    m_Particles.push_back(p);
}

void ParticleEffect::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleEffect::Simulate(float seconds) {
    if (seconds < 0)
        seconds = 0;
    const ParticleSettings& s = m_Settings;

    // Existing particles age and move; the ones past their lifetime go.
    const glm::vec3 gravity(0, -GRAVITY * s.gravity, 0);
    // Exponential decay makes the drag factor independent of step length: two half-second steps
    // multiply to the same factor as one full second. A drag of 1 keeps about 37% of the speed
    // after a second.
    const float keep = s.drag > 0 ? Steady::Exp(-s.drag * seconds) : 1.0f;
    for (Particle& p : m_Particles) {
        p.age += seconds;
        // Velocity changes first, so the position below already moves with the new velocity.
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        p.angle += p.spin * seconds;
    }
    std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.lifetime; });

    // Placed after the ageing, so particles left by Stop still live out their time.
    if (!m_Playing)
        return;
    if (m_Emitting) {
        // m_NextBurst indexes this sorted list, not the list in the settings.
        const std::vector<ParticleBurst> bursts = SortedBursts(s.bursts);
        float remaining = seconds;
        const float duration = std::max(s.duration, 1e-3f);
        // Walk the cycle, wrapping for looping effects, firing bursts whose time has come.
        for (int guard = 0; guard < 1000; ++guard) {
            // A step never crosses the cycle's end. With a duration of 1, a time of 0.9 and 0.3
            // seconds to spend, a looping effect takes 0.1, wraps, then takes 0.2.
            const float step = std::min(remaining, duration - m_Time);
            // Carries fractions between frames: at rate 10 and steps of 0.016 the debt grows by
            // 0.16, reaches 1.12 on the seventh step, emits one particle and keeps 0.12.
            m_EmitDebt += s.emissionRate * step;
            const int due = static_cast<int>(m_EmitDebt);
            m_EmitDebt -= static_cast<float>(due);
            Emit(due);
            m_Time += step;
            remaining -= step;
            while (m_NextBurst < bursts.size() && bursts[m_NextBurst].time <= m_Time) {
                Emit(bursts[m_NextBurst].count);
                ++m_NextBurst;
            }
            if (m_Time < duration)
                break;
            if (!s.looping) {
                m_Time = duration;
                m_Emitting = false;
                break;
            }
            m_Time = 0;
            m_NextBurst = 0;
            while (m_NextBurst < bursts.size() && bursts[m_NextBurst].time <= 0) {
                Emit(bursts[m_NextBurst].count);
                ++m_NextBurst;
            }
            if (remaining <= 0)
                break;
        }
    }
    // A single cycle ends when nothing is left of it.
    if (!m_Emitting && m_Particles.empty())
        m_Playing = false;
}

void ParticleEffect::OnFrame() {
    Simulate(GetRuntime().GetTime().DeltaTime());
}

} // namespace Engine
