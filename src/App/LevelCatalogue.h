// The level list (assets/levels/levels.json): which object each level shows, how big, how fast it turns.
#pragma once

#include "Engine/Core/Json.h"

#include <filesystem>
#include <string>
#include <vector>

namespace App {

struct LevelEntry {
    std::string name;          // shown on the result screen
    std::string shape;         // one of LevelShapes::Names()
    float size = 4.5f;         // world units across
    float rotationSpeed = 5;   // degrees per second on the turntable
};
SPOTLESS_JSON_RECORD(LevelEntry, name, shape, size, rotationSpeed)

struct LevelCatalogue {
    std::vector<LevelEntry> levels;

    // Reads and checks the file; throws Engine::SettingsError naming the file and the field.
    static LevelCatalogue Load(const std::filesystem::path& file);
};
SPOTLESS_JSON_RECORD(LevelCatalogue, levels)

} // namespace App
