// How the Kochava stand-in behaves: the "kochava" section of assets/config/sdk.json.
#pragma once

#include <filesystem>

namespace Sdk {

struct KochavaSettings {
    // Whether the tracker starts when initialised with an app guid (false simulates a tracker that
    // cannot start, so no event may be sent).
    bool initSucceeds = true;

    // Reads the "kochava" section of the SDK configuration file; absent fields keep their defaults.
    // Throws Engine::SettingsError naming the file and the field when the file is missing or malformed.
    static KochavaSettings Load(const std::filesystem::path& sdkConfigFile);
};

} // namespace Sdk
