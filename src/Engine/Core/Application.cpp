// Application facts.
#include "Engine/Core/Application.h"

#include "Engine/Base/Logger.h"

#include <cstdlib>

#ifndef SPOTLESS_VERSION
// Used only when the build does not define the version itself.
#define SPOTLESS_VERSION "0.0.0"
#endif

namespace Engine {

std::string Application::Version() {
    return SPOTLESS_VERSION;
}

void Application::SetScreenSize(int width, int height) {
    // Tested against the old size, before it is overwritten: a safe area that covered the whole
    // screen goes on covering it (540x960 resized to 1080x1920 gives 0, 0, 1080, 1920), while an
    // inset one keeps its old values.
    const bool safeAreaWasFull = m_SafeArea.x == 0 && m_SafeArea.y == 0 &&
                                 m_SafeArea.width == static_cast<float>(m_Width) &&
                                 m_SafeArea.height == static_cast<float>(m_Height);
    m_Width = width;
    m_Height = height;
    if (safeAreaWasFull)
        m_SafeArea = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void Application::ForceAbort(const std::string& reason) {
    LogException("Forced abort: " + reason);
    std::abort();
}

// Matching is exact and case-sensitive. An unknown name gives Desktop, so only `ok` tells it from
// a real "desktop".
Platform Application::ParsePlatform(const std::string& name, bool* ok) {
    if (ok)
        *ok = true;
    if (name == "desktop")
        return Platform::Desktop;
    if (name == "android")
        return Platform::Android;
    if (name == "ios")
        return Platform::IPhone;
    if (ok)
        *ok = false;
    return Platform::Desktop;
}

std::string Application::PlatformName(Platform platform) {
    switch (platform) {
    case Platform::Desktop:
        return "desktop";
    case Platform::Android:
        return "android";
    case Platform::IPhone:
        return "ios";
    }
    return "desktop";
}

} // namespace Engine
