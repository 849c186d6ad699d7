// The browser host: the game on the page's canvas. SDL's window there is the canvas with a WebGL 2
// (OpenGL ES 3.0) context; the page's animation frames drive the frames; the canvas's drawing buffer
// follows the size the page lays it out at; a hidden tab (the page's event, not SDL's focus) pauses the
// game. The GUI's text fields are shared with the page, whose input takes a phone's keyboard for them.
#pragma once

#include "Engine/Host/WindowHost.h"

#include <functional>
#include <memory>
#include <string>

struct EmscriptenVisibilityChangeEvent;

namespace Engine {

class BrowserHost {
public:
    // The canvas at the page's size (WindowOptions' size is used only where the page gives none).
    BrowserHost(RuntimeOptions runtimeOptions, WindowOptions windowOptions);
    ~BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    Runtime& GetRuntime() { return m_Window->GetRuntime(); }
    VirtualClock* GetVirtualClock() const { return m_Window->GetVirtualClock(); }

    // Follows the canvas's size, runs one frame, then the jobs workers started. False once the app quit.
    bool Step();

    // Hands the frames to the page and returns at once: `frame` (which steps this host) runs once per
    // animation frame until it returns false; then `done` runs and the loop ends. On a virtual clock the
    // frames are simulated ahead, undrawn, for part of each animation frame, and the last one is drawn:
    // the run is the same, only sooner.
    void RunMainLoop(std::function<bool()> frame, std::function<void()> done);

private:
    static void OnAnimationFrame(void* host);
    static int OnVisibilityChange(int eventType, const EmscriptenVisibilityChangeEvent* event, void* host);
    void FollowCanvasSize();
    // The page's text for a field goes to the GUI before the frame; the fields' places and texts go to
    // the page (Module.onTextFields) after it, when they changed.
    void TakeFieldEdit();
    void ShareTextFields();
    bool RunFrames();

    std::unique_ptr<WindowHost> m_Window;
    int m_SharedLayout = -1;
    std::string m_SharedFields;
    std::function<bool()> m_Frame;
    std::function<void()> m_Done;
};

} // namespace Engine
