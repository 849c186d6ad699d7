// Reading the services configuration.
#include "Services/ServicesConfig.h"

#include "Engine/Core/ConfigFile.h"

namespace Tavo {

const std::vector<std::string>& ServicesConfig::RequiredFields() {
    static const std::vector<std::string> fields = {
        "bundleVersion",   "abTestConfigs",   "IsTestNoAnalytic", "IsNoAds",      "IsEditorAdsLoaded",
        "EcpmAds",         "EcpmAdsWaterfall", "ApplovinConfig",  "kochavaConfig"};
    return fields;
}

ServicesConfig ServicesConfig::Load(const std::filesystem::path& file) {
    const std::string text = Engine::ConfigFile::ReadText(file);
    std::string error;
    auto json = Engine::ParseJson(text, &error);
    if (!json)
        throw Engine::SettingsError(file.string() + ": not valid JSON: " + error);
    if (!json->is_object())
        throw Engine::SettingsError(file.string() + ": the top level must be an object");
    for (const std::string& field : RequiredFields())
        if (!json->contains(field))
            throw Engine::SettingsError(file.string() + ": field '" + field + "' is missing");
    auto config = Engine::FromJsonText<ServicesConfig>(text, &error);
    if (!config)
        throw Engine::SettingsError(file.string() + ": field " + error);
    return std::move(*config);
}

} // namespace Tavo
