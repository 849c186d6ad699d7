// Reading the Facebook stand-in's settings.
#include "Sdk/FacebookSettings.h"

#include "Engine/Base/Settings.h"

namespace Sdk {

FacebookSettings FacebookSettings::Load(const std::filesystem::path& sdkConfigFile) {
    const Engine::Settings file = Engine::Settings::Load(sdkConfigFile);
    FacebookSettings settings;
    settings.initDelaySeconds = file.Number("facebook.initDelaySeconds", settings.initDelaySeconds);
    settings.initSucceeds = file.Bool("facebook.initSucceeds", settings.initSucceeds);
    // A delay must be a finite duration the worker can wait for (at most a day).
    if (!(settings.initDelaySeconds >= 0 && settings.initDelaySeconds <= 86400))
        throw Engine::SettingsError(sdkConfigFile.string() +
                                    ": field 'facebook.initDelaySeconds' must be between 0 and 86400");
    return settings;
}

} // namespace Sdk
