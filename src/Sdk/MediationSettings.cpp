// Reading and checking the mediation stand-in's settings.
#include "Sdk/MediationSettings.h"

#include <fstream>
#include <sstream>

namespace Sdk {

namespace {

constexpr const char* SECTION = "mediation";

bool Fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    return false;
}

} // namespace

bool MediationSettings::Validate(std::string* error) const {
    auto nonNegative = [&](double value, const char* field) {
        return value >= 0 ? true : Fail(error, std::string(SECTION) + "." + field + ": must not be negative");
    };
    auto fraction = [&](double value, const char* field) {
        return value >= 0 && value <= 1
                   ? true
                   : Fail(error, std::string(SECTION) + "." + field + ": must be between 0 and 1");
    };
    return nonNegative(initDelaySeconds, "initDelaySeconds") &&
           nonNegative(loadLatencySeconds, "loadLatencySeconds") && fraction(fillRate, "fillRate") &&
           fraction(displayFailRate, "displayFailRate") &&
           nonNegative(interstitialSeconds, "interstitialSeconds") &&
           nonNegative(rewardedSeconds, "rewardedSeconds") &&
           (rewardAmount >= 0 ? true
                              : Fail(error, std::string(SECTION) + ".rewardAmount: must not be negative"));
}

std::optional<MediationSettings> MediationSettings::FromConfigFile(const std::filesystem::path& file,
                                                                   std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return MediationSettings{};
    std::stringstream text;
    text << in.rdbuf();
    std::string parseError;
    const std::optional<Engine::Json> json = Engine::ParseJson(text.str(), &parseError);
    if (!json) {
        Fail(error, file.string() + ": " + parseError);
        return std::nullopt;
    }
    if (!json->is_object()) {
        Fail(error, file.string() + ": the file must hold an object");
        return std::nullopt;
    }
    auto section = json->find(SECTION);
    if (section == json->end())
        return MediationSettings{};
    MediationSettings settings;
    try {
        section->get_to(settings);
    } catch (const Engine::JsonError& e) {
        Fail(error,
             file.string() + ": " + SECTION + (e.Path().empty() ? "" : "." + e.Path()) + ": " + e.Message());
        return std::nullopt;
    }
    std::string rangeError;
    if (!settings.Validate(&rangeError)) {
        Fail(error, file.string() + ": " + rangeError);
        return std::nullopt;
    }
    return settings;
}

} // namespace Sdk
