// Draws what the mediation stand-in shows (banner strips, full-screen placeholder ads) over the frame.
#pragma once

namespace Engine {
class Application;
}

namespace Sdk {

class MediationSdk;

class MediationOverlay {
public:
    // Draws into Dear ImGui's foreground list when a Dear ImGui frame is open; returns whether it drew.
    static bool Draw(const MediationSdk& sdk, const Engine::Application& app);
};

} // namespace Sdk
