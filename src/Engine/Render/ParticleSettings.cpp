// The ready-made particle looks.
#include "Engine/Render/ParticleSettings.h"

namespace Engine {

ParticleSettings ParticleSettings::MudSpray() {
    ParticleSettings s;
    s.duration = 0.3f;
    s.emissionRate = 20;
    s.bursts = {{0, 10}};
    s.startSpeedMin = 1.5f;
    s.startSpeedMax = 3;
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.7f;
    s.startSizeMin = 0.06f;
    s.startSizeMax = 0.12f;
    s.endSizeFactor = 0.6f;
    s.startColors = {{0.36f, 0.24f, 0.12f, 1}, {0.45f, 0.31f, 0.16f, 1}, {0.28f, 0.19f, 0.10f, 1}};
    s.gravity = 1;
    s.coneAngle = 40;
    s.radius = 0.05f;
    s.maxParticles = 150;
    return s;
}

ParticleSettings ParticleSettings::WaterSplash() {
    ParticleSettings s;
    s.duration = 1;
    s.looping = true;
    s.emissionRate = 70;
    s.startSpeedMin = 1;
    s.startSpeedMax = 2.5f;
    s.lifetimeMin = 0.25f;
    s.lifetimeMax = 0.5f;
    s.startSizeMin = 0.04f;
    s.startSizeMax = 0.09f;
    s.endSizeFactor = 1.4f;
    s.startColors = {{0.80f, 0.92f, 1, 0.85f}, {0.62f, 0.82f, 1, 0.8f}, {1, 1, 1, 0.9f}};
    s.gravity = 1;
    s.coneAngle = 50;
    s.radius = 0.05f;
    s.maxParticles = 120;
    return s;
}

ParticleSettings ParticleSettings::Confetti() {
    ParticleSettings s;
    s.duration = 2;
    s.emissionRate = 0;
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
