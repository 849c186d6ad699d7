// The ready-made particle looks.
#include "Engine/Render/ParticleSettings.h"

namespace Engine {

// Fills in settings for five effects, each starting from the struct's defaults and overriding what
// differs, so a field not set here follows any change to those defaults. Rate, bursts, duration
// and lifetimes together decide how many particles live at once, and maxParticles has to stay
// above that or emissions are dropped. Two looks loop and the other three run a single cycle.
ParticleSettings ParticleSettings::MudSpray(const glm::vec4& dirt) {
    ParticleSettings s;
    s.duration = 0.3f;
    s.emissionRate = 24;
    s.bursts = {{0, 12}};
    s.startSpeedMin = 1.5f;
    s.startSpeedMax = 3.2f;
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.75f;
    s.startSizeMin = 0.05f;
    s.startSizeMax = 0.11f;
    s.endSizeFactor = 0.5f;
    // The shader's grime varies about its dirt colour; the flecks take the same shades, unlit.
    const glm::vec3 base(dirt);
    // Alpha is set to 1 whatever the dirt colour's alpha is. A red of 0.4 gives flecks of 0.3,
    // 0.38 and 0.46.
    s.startColors = {glm::vec4(base * 0.75f, 1), glm::vec4(base * 0.95f, 1), glm::vec4(base * 1.15f, 1)};
    s.endTint = {1, 1, 1, 0.3f};
    s.gravity = 1.2f;
    s.coneAngle = 45;
    s.radius = 0.05f;
    s.maxParticles = 150;
    return s;
}

ParticleSettings ParticleSettings::WaterSplash() {
    ParticleSettings s;
    s.duration = 1;
    s.looping = true;
    // At 90 per second and at most 0.55 s of life, about 50 droplets are alive at once, well under
    // the bound of 140.
    s.emissionRate = 90;
    s.startSpeedMin = 1.2f;
    s.startSpeedMax = 3;
    s.lifetimeMin = 0.3f;
    s.lifetimeMax = 0.55f;
    s.startSizeMin = 0.05f;
    s.startSizeMax = 0.12f;
    s.endSizeFactor = 0.5f;
    s.startColors = {{0.85f, 0.95f, 1, 0.75f}, {0.62f, 0.84f, 1, 0.7f}, {1, 1, 1, 0.85f}};
    s.gravity = 1.1f;
    s.coneAngle = 55;
    s.radius = 0.08f;
    s.maxParticles = 140;
    return s;
}

ParticleSettings ParticleSettings::FoamRing() {
    ParticleSettings s;
    s.duration = 1;
    s.looping = true;
    s.emissionRate = 60;
    s.startSpeedMin = 0.8f;
    s.startSpeedMax = 1.3f;
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.6f;
    s.startSizeMin = 0.12f;
    s.startSizeMax = 0.2f;
    // Above 1, so the foam grows as it fades: a particle of 0.2 ends at 0.32.
    s.endSizeFactor = 1.6f;
    s.startColors = {{1, 1, 1, 0.7f}, {0.9f, 0.97f, 1, 0.65f}};
    s.drag = 2.5f;
    s.shape = ParticleShape::Ring;
    s.radius = 0.15f;
    s.maxParticles = 90;
    return s;
}

ParticleSettings ParticleSettings::Confetti() {
    ParticleSettings s;
    s.duration = 2;
    // Replaces the default rate of 10, leaving the bursts as the only source.
    s.emissionRate = 0;
    // No piece dies before 1.5 s, so all 120 are alive together after the second burst; a bound
    // below that would cut it short.
    s.bursts = {{0, 80}, {0.25f, 40}};
    s.startSpeedMin = 3;
    s.startSpeedMax = 6;
    s.lifetimeMin = 1.5f;
    s.lifetimeMax = 2.5f;
    s.startSizeMin = 0.08f;
    s.startSizeMax = 0.14f;
    s.startColors = {{0.95f, 0.26f, 0.26f, 1},
                     {1, 0.84f, 0.2f, 1},
                     {0.3f, 0.85f, 0.35f, 1},
                     {0.25f, 0.55f, 1, 1},
                     {0.9f, 0.4f, 0.85f, 1}};
    s.endTint = {1, 1, 1, 0.2f};
    s.gravity = 0.5f;
    s.drag = 1.2f;
    s.spinMax = 540;
    s.coneAngle = 30;
    s.radius = 0.2f;
    s.maxParticles = 160;
    s.round = false;
    return s;
}

ParticleSettings ParticleSettings::DissolveSparkle() {
    ParticleSettings s;
    s.duration = 2;
    // Two seconds at this rate give 70 sparkles, 85 with the burst, so the bound of 120 drops
    // none.
    s.emissionRate = 35;
    s.bursts = {{0, 15}};
    s.startSpeedMin = 0.1f;
    s.startSpeedMax = 0.4f;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 1;
    s.startSizeMin = 0.03f;
    s.startSizeMax = 0.07f;
    s.endSizeFactor = 0.2f;
    s.startColors = {{1, 0.97f, 0.8f, 1}, {1, 0.85f, 0.45f, 1}, {0.85f, 0.95f, 1, 1}};
    s.gravity = -0.05f; // drifts upwards
    s.shape = ParticleShape::Sphere;
    s.radius = 0.6f;
    s.maxParticles = 120;
    return s;
}

} // namespace Engine
