// Where the program finds its assets and keeps its data.
#pragma once

#include <filesystem>

namespace Engine {

class AssetPaths {
public:
    // SPOTLESS_ASSETS_DIR, else assets/ next to the executable, else the source tree's assets/.
    static std::filesystem::path FindAssetsDir();
    // SPOTLESS_DATA_DIR, else $XDG_DATA_HOME/spotless, else ~/.local/share/spotless.
    static std::filesystem::path DefaultDataDir();
};

} // namespace Engine
