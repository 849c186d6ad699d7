// Fuzz target: the SDK stand-ins' settings file, read by each stand-in's loader. Reading never
// crashes; the Facebook and Kochava loaders refuse with a SettingsError, the mediation one with a
// message; accepted mediation settings pass their own range check.
#include "Engine/Base/Logger.h"
#include "Engine/Base/Settings.h"
#include "FuzzInput.h"
#include "Sdk/FacebookSettings.h"
#include "Sdk/KochavaSettings.h"
#include "Sdk/MediationSettings.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Logger::Instance().SetEnabled(false);
    const auto file = FuzzInput::WriteFile(FuzzInput::Text(data, size), "sdk.json");
    try {
        const auto facebook = Sdk::FacebookSettings::Load(file);
        if (!(facebook.initDelaySeconds >= 0 && facebook.initDelaySeconds <= 86400))
            __builtin_trap();
    } catch (const Engine::SettingsError&) {
    }
    try {
        Sdk::KochavaSettings::Load(file);
    } catch (const Engine::SettingsError&) {
    }
    std::string error;
    const auto mediation = Sdk::MediationSettings::FromConfigFile(file, &error);
    if (mediation ? !mediation->Validate(nullptr) : error.empty())
        __builtin_trap();
    return 0;
}
