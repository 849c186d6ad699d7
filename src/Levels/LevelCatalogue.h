// The level list (assets/levels/levels.json): which object each level shows, how big, how fast it turns.
#pragma once

#include "Engine/Base/Json.h"
#include "Levels/ModelData.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace App {

struct LevelEntry {
    std::string name;        // shown on the result screen
    std::string shape;       // one of LevelShapes::Names(); or else
    std::string model;       // a .gltf, .glb or .obj file beside the level file
    float size = 4.5f;       // world units across
    float rotationSpeed = 5; // degrees per second on the turntable
    // The share of the vertices out of the spray's reach that the level's author accepts (0 to 0.1): the
    // loader warns only of a share beyond it.
    float outOfReach = 0;

    // The model's level mesh, read and prepared by Load, which checks the file at start-up; null for a shape.
    std::shared_ptr<const MeshData> modelMesh;
};
SPOTLESS_JSON_RECORD(LevelEntry, name, shape, model, size, rotationSpeed, outOfReach)

struct LevelCatalogue {
    std::vector<LevelEntry> levels;

    // Reads and checks the file and the model files it names, and prepares their meshes; throws
    // Engine::SettingsError naming the file and the field (and for a broken model, the model's file and what
    // is wrong with it).
    static LevelCatalogue Load(const std::filesystem::path& file);
};
SPOTLESS_JSON_RECORD(LevelCatalogue, levels)

} // namespace App
