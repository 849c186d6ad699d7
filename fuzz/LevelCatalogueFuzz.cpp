// Fuzz target: the level list. Loading never crashes; a refusal is a SettingsError; an accepted list
// has 1 to 1,000 levels, each with a known shape, a name, and a size and turning speed in range.
#include "Engine/Base/Logger.h"
#include "Engine/Base/Settings.h"
#include "FuzzInput.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/LevelShapes.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Logger::Instance().SetEnabled(false);
    try {
        const auto catalogue =
            App::LevelCatalogue::Load(FuzzInput::WriteFile(FuzzInput::Text(data, size), "levels.json"));
        if (catalogue.levels.empty() || catalogue.levels.size() > 1000)
            __builtin_trap();
        const auto& shapes = App::LevelShapes::Names();
        for (const App::LevelEntry& level : catalogue.levels)
            if (level.name.empty() || std::find(shapes.begin(), shapes.end(), level.shape) == shapes.end() ||
                !(level.size > 0.5f && level.size < 50.0f) ||
                !(level.rotationSpeed >= -720 && level.rotationSpeed <= 720))
                __builtin_trap();
    } catch (const Engine::SettingsError&) {
    }
    return 0;
}
