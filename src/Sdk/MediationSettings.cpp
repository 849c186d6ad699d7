// Reading and checking the mediation stand-in's settings.
#include "Sdk/MediationSettings.h"

#include <fstream>
#include <sstream>

namespace Sdk {

namespace {

constexpr const char* SECTION = "mediation";
constexpr double MAX_WAIT_SECONDS = 60;
constexpr double MAX_AD_SECONDS = 600;
constexpr double MAX_REWARD_AMOUNT = 1000000;

// Returning false lets a range check store its message and fail in one expression. A null `error`
// drops the message but the result is the same.
bool Fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    return false;
}

} // namespace

bool MediationSettings::Validate(std::string* error) const {
    // Bounds a real network stays within; past them a wait or an ad would never end in a session.
    auto within = [&](double value, double max, const char* field) {
        // A NaN fails both comparisons and so is rejected. The cast prints the bound without
        // decimals: a fillRate of 1.5 gives "mediation.fillRate: must be between 0 and 1".
        return value >= 0 && value <= max
                   ? true
                   : Fail(error, std::string(SECTION) + "." + field + ": must be between 0 and " +
                                     std::to_string(static_cast<int>(max)));
    };
    // The && chain stops at the first failure, so a later field can't overwrite its message. seed
    // and rewardLabel have no range to keep.
    return within(initDelaySeconds, MAX_WAIT_SECONDS, "initDelaySeconds") &&
           within(loadLatencySeconds, MAX_WAIT_SECONDS, "loadLatencySeconds") &&
           within(fillRate, 1, "fillRate") && within(displayFailRate, 1, "displayFailRate") &&
           within(interstitialSeconds, MAX_AD_SECONDS, "interstitialSeconds") &&
           within(rewardedSeconds, MAX_AD_SECONDS, "rewardedSeconds") &&
           within(rewardAmount, MAX_REWARD_AMOUNT, "rewardAmount");
}

std::optional<MediationSettings> MediationSettings::FromConfigFile(const std::filesystem::path& file,
                                                                   std::string* error) {
    std::ifstream in(file, std::ios::binary);
    // Any failure to open the file ends here, not just its absence, and leaves `error` untouched.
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
        // The path is empty when the error has no field to name; the message then stops at the
        // section name, with no trailing dot.
        Fail(error,
             file.string() + ": " + SECTION + (e.Path().empty() ? "" : "." + e.Path()) + ": " + e.Message());
        return std::nullopt;
    }
    std::string rangeError;
    // Validate knows only the section and field, so its message goes to a local string first and
    // the file name is put in front.
    if (!settings.Validate(&rangeError)) {
        Fail(error, file.string() + ": " + rangeError);
        return std::nullopt;
    }
    return settings;
}

} // namespace Sdk
