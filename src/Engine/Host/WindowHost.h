// The window host: an SDL2 window in portrait with an OpenGL 3.3 core or OpenGL ES 3.0 context, a frame
// cap, mouse and touch mapped to one pointer, keys, focus loss or a hidden window as pause and closing
// as quit.
#pragma once

#include "Engine/Base/Clock.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Host/FrameFences.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;

namespace Engine {

enum class GlContextKind { Gl33Core, Gles30 };

struct WindowOptions {
    int width = 540;
    int height = 960;
    GlContextKind context = GlContextKind::Gl33Core;
    int frameCap = 60;   // frames per second; 0 for none
    int msaaSamples = 4; // 0 for none; dropped when the context does not offer it
    std::string title = "Spotless";
    // Drive the runtime from a virtual clock with a fixed frame time (autoplay, screenshots, tests).
    bool virtualTime = false;
    double frameSeconds = 1.0 / 60.0;
    // Draw only the frames that are saved as screenshots (an offline run that nobody watches).
    bool renderOnlyCaptures = false;
    // The page showing the frames paces them (a browser's animation frames): no frame cap, no fences,
    // and the swap interval is the page's.
    bool pacedByPage = false;
    // Only the page's own visibility event takes the game to the background and back (SetInBackground):
    // the window's focus and shown events are ignored. In a browser SDL reads those at the next animation
    // frame, after the page's event, and a stale focus loss would pause the game again once it had resumed;
    // the page's own text input taking the focus is no reason to pause either.
    bool backgroundFromPage = false;
};

class WindowHost {
public:
    // Opens the window and context; throws std::runtime_error with SDL's reason when it cannot.
    WindowHost(RuntimeOptions runtimeOptions, WindowOptions windowOptions);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    Runtime& GetRuntime() { return *m_Runtime; }
    const WindowOptions& Options() const { return m_Options; }
    GlContextKind ContextKind() const { return m_Options.context; }
    int DrawableWidth() const { return m_DrawableWidth; }
    int DrawableHeight() const { return m_DrawableHeight; }
    int MsaaSamples() const { return m_Samples; }

    // Handles window events, runs one frame and presents it. False once the application quit.
    bool Step();
    // Gives the window (and its drawable) a new size in pixels.
    void Resize(int width, int height);
    // The platform took the app to the background (focus lost, window or tab hidden), or back: the game
    // pauses, and its pause handlers save what must not be lost, at once.
    void SetInBackground(bool background);
    // The next Step runs its frame without drawing it (a frame simulated ahead on a virtual clock).
    void SkipNextDraw() { m_SkipDraw = true; }
    // Runs frames until quit (or `maxFrames` when positive). Returns frames run.
    int Run(int maxFrames = 0);
    // Saves the next presented frame (the one drawn by the next Step) as PNG.
    void RequestScreenshot(std::filesystem::path file) { m_ScreenshotFile = std::move(file); }
    // Reads the current back buffer into a PNG file now; false on failure, with the reason in
    // ScreenshotError (and the log).
    bool SaveScreenshot(const std::filesystem::path& file);
    // Why the last screenshot was not written ("" when it was).
    const std::string& ScreenshotError() const { return m_ScreenshotError; }
    // The virtual clock driving the runtime (virtual time only, else null).
    VirtualClock* GetVirtualClock() const { return m_VirtualClock.get(); }

    // The clear colour shown where nothing is drawn.
    static constexpr float CLEAR_COLOR[4] = {0.55f, 0.75f, 0.95f, 1.0f};

private:
    void PumpEvents();
    void CapFrameRate();

    RuntimeOptions m_RuntimeOptions;
    WindowOptions m_Options;
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    uint64_t m_GpuGeneration = 0; // the GpuContext generation of m_Context
    std::shared_ptr<VirtualClock> m_VirtualClock;
    std::unique_ptr<Runtime> m_Runtime;
    int m_DrawableWidth = 0;
    int m_DrawableHeight = 0;
    int m_Samples = 0;
    double m_LastPresent = 0;
    std::filesystem::path m_ScreenshotFile;
    std::string m_ScreenshotError;
    bool m_SkipDraw = false;
    std::unique_ptr<FrameFences> m_FrameFences; // released before the context
};

} // namespace Engine
