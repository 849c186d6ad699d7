// Facts about the running application: version, platform, development mode, screen, quit and abort.
#pragma once

#include <functional>
#include <string>

namespace Engine {

enum class Platform { Desktop, Android, IPhone };

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

class Application {
public:
    // From the build.
    static std::string Version();

    Platform GetPlatform() const { return m_Platform; }
    void SetPlatform(Platform platform) { m_Platform = platform; }
    // Development mode: stands for running inside the editor (mocks instead of vendor services, all logs).
    bool IsEditor() const { return m_IsEditor; }
    void SetEditor(bool editor) { m_IsEditor = editor; }

    int ScreenWidth() const { return m_Width; }
    int ScreenHeight() const { return m_Height; }
    void SetScreenSize(int width, int height);
    float Dpi() const { return m_Dpi; }
    void SetDpi(float dpi) { m_Dpi = dpi; }
    // The part of the screen not covered by notches or rounded corners, bottom-left origin.
    Rect SafeArea() const { return m_SafeArea; }
    void SetSafeArea(Rect area) { m_SafeArea = area; }
    bool IsFocused() const { return m_Focused; }
    void SetFocused(bool focused) { m_Focused = focused; }

    // Asks the host to end the application after this frame.
    void Quit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }
    // Ends the process at once, as a crash would (logged first). For broken set-ups outside development mode.
    [[noreturn]] static void ForceAbort(const std::string& reason);

    static Platform ParsePlatform(const std::string& name, bool* ok = nullptr);
    static std::string PlatformName(Platform platform);

private:
    Platform m_Platform = Platform::Desktop;
    bool m_IsEditor = false;
    int m_Width = 540;
    int m_Height = 960;
    float m_Dpi = 160;
    Rect m_SafeArea{0, 0, 540, 960};
    bool m_Focused = true;
    bool m_QuitRequested = false;
};

} // namespace Engine
