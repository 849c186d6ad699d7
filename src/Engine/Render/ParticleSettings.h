// Plain settings of a particle effect, with ready-made looks for the game's effects.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace Engine {

enum class ParticleShape {
    Cone,   // around the effect's forward axis, from a disc of `radius`
    Sphere, // outwards in every direction, from a sphere of `radius`
    Ring,   // outwards in the plane across the forward axis, from a circle of `radius`
};

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 10;
};

struct ParticleSettings {
    float duration = 1;      // seconds of one cycle
    bool looping = false;    // cycles again at the end instead of stopping
    float emissionRate = 10; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float startSpeedMin = 1; // world units per second
    float startSpeedMax = 2;
    float lifetimeMin = 1; // seconds
    float lifetimeMax = 1;
    float startSizeMin = 0.1f; // world units across
    float startSizeMax = 0.1f;
    float endSizeFactor = 1; // size at the end of a particle's life, relative to its start size
    // Each particle picks one of these at random.
    std::vector<glm::vec4> startColors{glm::vec4(1)};
    // Multiplies the particle's colour by the end of its life (the default fades it out).
    glm::vec4 endTint{1, 1, 1, 0};
    float gravity = 0; // times 9.81 units per second squared, downwards
    float drag = 0;    // share of velocity lost per second
    float spinMax = 0; // degrees per second, either way
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25; // degrees off the axis
    float radius = 0;
    int maxParticles = 200; // emissions past this are dropped
    bool round = true;      // soft discs; squares when false

    // Flecks of grime thrown off the object where the spray hits dirt, in shades of `dirt` (the grime
    // shader's dirt colour); plays once.
    static ParticleSettings MudSpray(const glm::vec4& dirt);
    // A steady spray of soft water droplets at the hit point, thrown back along the effect's forward
    // axis; loops while it plays.
    static ParticleSettings WaterSplash();
    // White foam spreading in a ring across the effect's forward axis; loops while it plays.
    static ParticleSettings FoamRing();
    // A burst of many-coloured squares for a won level.
    static ParticleSettings Confetti();
    // Sparkles around an object that dissolves into view; plays once per dissolve.
    static ParticleSettings DissolveSparkle();
};

} // namespace Engine
