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

    // The model's level mesh, read and prepared by Load, which checks the file at start-up; null for a shape,
    // and for a model Load left to the level's build (ModelReading::WhenBuilt).
    std::shared_ptr<const MeshData> modelMesh;
    // The model's file inside the level folder, as Load found it; empty for a shape.
    std::filesystem::path modelFile;
};
SPOTLESS_JSON_RECORD(LevelEntry, name, shape, model, size, rotationSpeed, outOfReach)

// When the model files a level list names are read: all at once by Load, which so refuses a list with a
// broken model at start-up; or each by its level's build, when the list was checked before (the page's,
// when it was published) and the start should not wait for levels nobody plays yet.
enum class ModelReading { AtLoad, WhenBuilt };

struct LevelCatalogue {
    std::vector<LevelEntry> levels;

    // Reads and checks the file and (with ModelReading::AtLoad) the model files it names, and prepares their
    // meshes; throws Engine::SettingsError naming the file and the field (and for a broken model, the model's
    // file and what is wrong with it).
    static LevelCatalogue Load(const std::filesystem::path& file, ModelReading models = ModelReading::AtLoad);
    // A model level's mesh: the one Load prepared, else read and prepared now from the entry's file; throws
    // Engine::SettingsError naming the model's file and what is wrong with it.
    static MeshData ModelMesh(const LevelEntry& level);
};
SPOTLESS_JSON_RECORD(LevelCatalogue, levels)

} // namespace App
