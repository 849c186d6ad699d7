// How the Facebook stand-in behaves: the "facebook" section of assets/config/sdk.json.
#pragma once

#include <filesystem>

namespace Sdk {

struct FacebookSettings {
    // Seconds between Init and its completion on the SDK's worker thread.
    double initDelaySeconds = 1.0;
    // Whether the initialisation succeeds (false simulates a device where the SDK cannot start).
    bool initSucceeds = true;

    // Reads the "facebook" section of the SDK configuration file; absent fields keep their defaults.
    // Throws Engine::SettingsError naming the file and the field when the file is missing or malformed
    // or a value is out of range.
    static FacebookSettings Load(const std::filesystem::path& sdkConfigFile);
};

} // namespace Sdk
