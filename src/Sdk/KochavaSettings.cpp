// Reading the Kochava stand-in's settings.
#include "Sdk/KochavaSettings.h"

#include "Engine/Base/Settings.h"

namespace Sdk {

// Reads kochava.initSucceeds with the struct's own initial value as the fallback, so that default
// is written in one place.
KochavaSettings KochavaSettings::Load(const std::filesystem::path& sdkConfigFile) {
    const Engine::Settings file = Engine::Settings::Load(sdkConfigFile);
    KochavaSettings settings;
    settings.initSucceeds = file.Bool("kochava.initSucceeds", settings.initSucceeds);
    return settings;
}

} // namespace Sdk
