// How the ad mediation stand-in simulates the network: delays, fill rate, ad lengths and the seed.
#pragma once

#include "Engine/Base/Json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Sdk {

struct MediationSettings {
    // Seconds from InitializeSdk to the initialised event.
    double initDelaySeconds = 1.0;
    // Seconds from a load request (interstitial, rewarded or banner) to its loaded or load-failed event.
    double loadLatencySeconds = 1.5;
    // Chance in [0, 1] that a load request is filled; the rest fail with the no-fill code.
    double fillRate = 0.9;
    // Chance in [0, 1] that showing a loaded full-screen ad fails to display.
    double displayFailRate = 0.0;
    // Length of a full-screen ad; a rewarded ad earns its reward when it has played this long.
    double interstitialSeconds = 5.0;
    double rewardedSeconds = 15.0;
    // Seed of the stand-in's own generator: one seed, one sequence of fills and failures.
    uint32_t seed = 1;
    std::string rewardLabel = "coins";
    int rewardAmount = 1;

    // The "mediation" section of a config file. A missing file or section gives the defaults; a
    // malformed file or a value out of range gives nullopt and a message naming the file and field.
    static std::optional<MediationSettings> FromConfigFile(const std::filesystem::path& file,
                                                           std::string* error);
    // Checks the ranges; the message names the first field out of range.
    bool Validate(std::string* error) const;
};

SPOTLESS_JSON_RECORD(MediationSettings, initDelaySeconds, loadLatencySeconds, fillRate, displayFailRate,
                     interstitialSeconds, rewardedSeconds, seed, rewardLabel, rewardAmount)

} // namespace Sdk
