// Reading the services configuration.
#include "Services/ServicesConfig.h"

#include "Engine/Base/ConfigFile.h"
#include "Services/Analytics/AnalyticABTestModule.h"

#include <set>

namespace Tavo {

// Reads the services settings and refuses a file the hub could not start with. Load checks in
// steps that build on each other: JSON syntax, an object at the top level, the required fields,
// the typed conversion, the A/B tests and the ad ids. The first fault found is thrown as a
// SettingsError that begins with the file name.
const std::vector<std::string>& ServicesConfig::RequiredFields() {
    static const std::vector<std::string> fields = {
        "bundleVersion", "abTestConfigs",    "IsTestNoAnalytic", "IsNoAds",      "IsEditorAdsLoaded",
        "EcpmAds",       "EcpmAdsWaterfall", "ApplovinConfig",   "kochavaConfig"};
    return fields;
}

namespace {

// True only when all four ids are empty, so a single filled one is enough to pass.
bool HasNoId(const AdsPlatformConfig& ids) {
    return ids.appID.empty() && ids.interstitialID.empty() && ids.bannerID.empty() && ids.rewardID.empty();
}

// What the A/B controller would refuse (and end the application for) at its start is refused here.
void CheckAbTests(const ServicesConfig& config, const std::string& file) {
    std::set<std::string> keys;
    for (size_t i = 0; i < config.abTestConfigs.size(); ++i) {
        const ABTestConfig& test = config.abTestConfigs[i];
        std::string first;
        // Keeps the first fault should CheckConfig report several, so the message names one cause.
        AnalyticABTestModule::CheckConfig(test, [&](const std::string& fault) {
            if (first.empty())
                first = fault;
        });
        // The set holds the names of the tests already passed; insert reports false for a repeat,
        // so of two tests with one name the later is blamed.
        if (first.empty() && !keys.insert(test.KeyName).second)
            first = "Duplicate key name";
        if (!first.empty())
            throw Engine::SettingsError(file + ": field 'abTestConfigs[" + std::to_string(i) + "]' (\"" +
                                        test.KeyName + "\") is not a valid A/B test: " + first);
    }
}

} // namespace

ServicesConfig ServicesConfig::Load(const std::filesystem::path& file) {
    const std::string text = Engine::ConfigFile::ReadText(file);
    std::string error;
    auto json = Engine::ParseJson(text, &error);
    if (!json)
        throw Engine::SettingsError(file.string() + ": not valid JSON: " + error);
    if (!json->is_object())
        throw Engine::SettingsError(file.string() + ": the top level must be an object");
    // Looked up in the parsed JSON because the struct gives its fields defaults: after conversion,
    // an absent IsNoAds could look the same as one set to false.
    for (const std::string& field : RequiredFields())
        if (!json->contains(field))
            throw Engine::SettingsError(file.string() + ": field '" + field + "' is missing");
    auto config = Engine::FromJsonText<ServicesConfig>(text, &error);
    if (!config)
        throw Engine::SettingsError(file.string() + ": field " + error);
    CheckAbTests(*config, file.string());
    // Ids for one platform are enough, and with IsNoAds true none are needed.
    if (!config->IsNoAds && HasNoId(config->ApplovinConfig.android) && HasNoId(config->ApplovinConfig.ios))
        throw Engine::SettingsError(
            file.string() +
            ": field 'ApplovinConfig' holds no ad id at all: set the ids, or IsNoAds to true");
    // `*config` is a value inside the optional and not a local variable, so without std::move it
    // would be copied.
    return std::move(*config);
}

} // namespace Tavo
