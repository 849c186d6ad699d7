// The engine's own settings, read from the settings file (each overridable from the environment).
#pragma once

#include "Engine/Base/Settings.h"
#include "Engine/Core/Application.h"
#include "Engine/Host/WindowHost.h"

#include <string>

namespace Engine {

struct HostSettings {
    WindowOptions window;
    Platform platform = Platform::Desktop;
    float dpi = 160;
    std::string dataDir; // empty: the platform's per-user data folder

    // Throws SettingsError naming the file and field when a value is malformed.
    static HostSettings Read(const Settings& settings);
};

} // namespace Engine
