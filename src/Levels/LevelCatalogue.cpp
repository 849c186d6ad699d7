// Reading and checking the level list.
#include "Levels/LevelCatalogue.h"

#include "Levels/LevelShapes.h"
#include "Levels/ModelImporter.h"
#include "Engine/Base/ConfigFile.h"

#include <algorithm>

namespace App {

namespace {

// More levels than a player meets in years of play; each one costs memory while the game runs.
constexpr size_t MAX_LEVELS = 1000;
// Two turns a second either way: faster, and the object is a blur the player cannot aim at.
constexpr float MAX_ROTATION_SPEED = 720;

std::shared_ptr<const MeshData> PrepareModel(const std::filesystem::path& file, float size, const std::string& field) {
    try {
        ModelData model = ModelImporter::Read(file); // its errors name the file
        try {
            return std::make_shared<const MeshData>(ModelImporter::Prepare(std::move(model), size));
        } catch (const ModelError& e) {
            throw ModelError(file.string() + ": " + e.what());
        }
    } catch (const ModelError& e) {
        throw Engine::SettingsError(field + ": " + e.what());
    }
}
} // namespace

LevelCatalogue LevelCatalogue::Load(const std::filesystem::path& file) {
    auto catalogue = Engine::ConfigFile::LoadRecord<LevelCatalogue>(file);
    if (catalogue.levels.empty())
        throw Engine::SettingsError(file.string() + ": field 'levels' must list at least one level");
    if (catalogue.levels.size() > MAX_LEVELS)
        throw Engine::SettingsError(file.string() + ": field 'levels' lists " + std::to_string(catalogue.levels.size()) +
                                    " levels; at most " + std::to_string(MAX_LEVELS) + " are allowed");
    const auto& shapes = LevelShapes::Names();
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        LevelEntry& level = catalogue.levels[i];
        const std::string where = file.string() + ": field 'levels[" + std::to_string(i) + "].";
        if (level.shape.empty() == level.model.empty())
            throw Engine::SettingsError(where + "shape' or 'model': give exactly one of the two");
        if (level.model.empty() && std::find(shapes.begin(), shapes.end(), level.shape) == shapes.end())
            throw Engine::SettingsError(where + "shape' is \"" + level.shape + "\", not a known shape");
        if (!(level.size > 0.5f && level.size < 50.0f))
            throw Engine::SettingsError(where + "size' must be between 0.5 and 50");
        if (!(level.rotationSpeed >= -MAX_ROTATION_SPEED && level.rotationSpeed <= MAX_ROTATION_SPEED))
            throw Engine::SettingsError(where + "rotationSpeed' must be between -720 and 720 (degrees a second)");
        if (level.name.empty())
            throw Engine::SettingsError(where + "name' must not be empty");
        if (!level.model.empty())
            level.modelMesh = PrepareModel(file.parent_path() / level.model, level.size, where + "model'");
    }
    return catalogue;
}

} // namespace App
