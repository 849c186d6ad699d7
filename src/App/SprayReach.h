// How much of a level's object the water gun's spray can reach from where the game lets it aim while the
// turntable turns. Measured at load, so that a level that can never be won is refused before anyone plays it.
#pragma once

#include "Levels/LevelCatalogue.h"
#include "Levels/MeshData.h"

#include <filesystem>

namespace App {

struct SprayReach {
    // A phone held upright, as the game's default window is.
    static constexpr float PHONE_ASPECT = 9.0f / 16.0f;
    // The turntable angles aimed from (one for a turntable that stands still).
    static constexpr int TURNTABLE_ANGLES = 24;
    // The measurement's own noise: the share moves by up to 0.2 points with how the turntable is sampled
    // (24 or 96 angles, or turned by half a step). A share beyond it is real: those vertices can never be
    // cleaned, and the win needs that much more of the rest.
    static constexpr float NOISE_SHARE = 0.005f;

    size_t vertices = 0;
    size_t reached = 0;

    float UnreachableShare() const {
        return vertices == 0 ? 0.0f : static_cast<float>(vertices - reached) / static_cast<float>(vertices);
    }
    // Whether the win (nine tenths of the vertices clean) is within the spray's reach.
    bool Winnable() const;
    // Whether the share out of reach is more than `accepted` (a level's outOfReach) and the noise.
    bool WorthAWarning(float accepted = 0) const { return UnreachableShare() > accepted + NOISE_SHARE; }

    // `mesh` is a level mesh as the game builds it (standing on the ground, centred, with normals). Every
    // vertex facing the camera at one of the turntable's angles is aimed at, as a finger would: the camera
    // drifts towards the finger, the finger's ray from the camera finds the aim point, the gun turns to it
    // and its spray's ray from the muzzle finds where the water lands (the ground takes what it reaches
    // first). A vertex is reached when its own aim lands within the cleaning radius of it, or another aim
    // lands within half that radius (the spray's edge cleans slowly).
    static SprayReach Measure(const MeshData& mesh, float rotationSpeed, float aspect = PHONE_ASPECT);

    // Measures every model level (and every shape on a turntable that stands still) of `levels`, read from
    // `file`: throws Engine::SettingsError naming the field, the model and the unreachable share when the win
    // is out of reach; logs a warning for a share WorthAWarning beyond the level's outOfReach.
    static void CheckLevels(const LevelCatalogue& levels, const std::filesystem::path& file);
    // "30.7% of its 20000 vertices are out of the spray's reach"
    std::string Describe() const;
    // Describe(), then ", so it can never be 90.0% clean": why a level that is not Winnable() is refused.
    std::string Refusal() const;
    // "the win needs 93.6% of what the spray reaches": what a share WorthAWarning costs.
    std::string Cost() const;
};

} // namespace App
