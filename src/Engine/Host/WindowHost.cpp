// The SDL2 window host.
#include "Engine/Host/WindowHost.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/WholeFile.h"
#include "Engine/Render/Gl.h"
#include "Engine/Render/GpuContext.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {

namespace {
// Opens an SDL window with a GL context and drives the runtime through it. The context comes
// first, then the fences and the runtime, and teardown releases the runtime and the fences while
// the context still exists. Each step feeds SDL's events to the runtime's input, advances the
// virtual clock if there is one, runs the frame, saves a requested screenshot, swaps and then
// paces. The drawable's size in pixels is shared by the pointer mapping, the viewport, the
// screenshots and the app's screen size, so it is read again whenever the window changes size.
bool OpenWindow(const WindowOptions& options, int samples, SDL_Window** window, SDL_GLContext* context) {
    // SDL keeps these attributes globally and uses them when the window and context are created,
    // so they are set before both, and a second attempt starts from the defaults.
    SDL_GL_ResetAttributes();
    if (options.context == GlContextKind::Gles30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    *window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (*window == nullptr)
        return false;
    *context = SDL_GL_CreateContext(*window);
    if (*context == nullptr) {
        // The window goes too, because the sample count belongs to its pixel format: a retry with
        // other samples needs a new window.
        SDL_DestroyWindow(*window);
        *window = nullptr;
        return false;
    }
    return true;
}

// "" when written, else the system's reason.
// The picture replaces an older one only once it is complete. Empty, or why it could not be written.
std::string WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // Only a FileError becomes text; another exception would pass on to the caller of
    // SaveScreenshot.
    try {
        WholeFile::Write(file, bytes);
        return {};
    } catch (const FileError& e) {
        return e.what();
    }
}

// Works on keycodes, which follow the keyboard's layout, not the key's position. Keys without a
// case give no value and PumpEvents drops them; typed characters come separately through
// SDL_TEXTINPUT.
std::optional<Key> MapKey(SDL_Keycode code) {
    switch (code) {
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_a:
        return Key::A;
    case SDLK_c:
        return Key::C;
    case SDLK_v:
        return Key::V;
    case SDLK_x:
        return Key::X;
    case SDLK_z:
        return Key::Z;
    default:
        return std::nullopt;
    }
}
} // namespace

WindowHost::WindowHost(RuntimeOptions runtimeOptions, WindowOptions windowOptions)
    : m_RuntimeOptions(std::move(runtimeOptions)), m_Options(std::move(windowOptions)) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches are handled as such, not twice
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());

    SDL_GLContext context = nullptr;
    m_Samples = m_Options.msaaSamples;
    if (!OpenWindow(m_Options, m_Samples, &m_Window, &context)) {
        m_Samples = 0; // the context may not offer multisampling
        if (!OpenWindow(m_Options, 0, &m_Window, &context)) {
            // The reason is copied before SDL is shut down, which could change it. A constructor
            // that throws gets no destructor call, so the subsystems are released here.
            std::string reason = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw std::runtime_error("cannot open a window with an OpenGL context: " + reason);
        }
    }
    m_Context = context;
    m_GpuGeneration = GpuContext::Open();
    // Virtual time turns off waiting for the display's refresh so that frames can run faster than
    // real time; the fences still bound the frames queued.
    if (!m_Options.pacedByPage) {
        m_FrameFences = std::make_unique<FrameFences>();
        SDL_GL_SetSwapInterval(m_Options.virtualTime ? 0 : 1);
    }
    SDL_GL_GetDrawableSize(m_Window, &m_DrawableWidth, &m_DrawableHeight);
    // SDL sends SDL_TEXTINPUT events only while text input is on.
    SDL_StartTextInput();

    if (m_Options.virtualTime) {
        m_VirtualClock = std::make_shared<VirtualClock>();
        // The clock has to be in the options before the runtime is built from them. The host keeps
        // its own pointer, since Step advances it.
        m_RuntimeOptions.clock = m_VirtualClock;
    }
    m_RuntimeOptions.headless = false;
    m_Runtime = std::make_unique<Runtime>(m_RuntimeOptions);
    m_Runtime->App().SetScreenSize(m_DrawableWidth, m_DrawableHeight);
    float dpi = 0;
    // When the display reports no density, the app keeps the value it already has.
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0)
        m_Runtime->App().SetDpi(dpi);
    Log(std::string("Window ") + std::to_string(m_DrawableWidth) + "x" + std::to_string(m_DrawableHeight) +
        ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", MSAA " +
        std::to_string(m_Samples));
    // In seconds of the performance counter, the scale CapFrameRate uses, so the first frame is
    // paced from here.
    m_LastPresent =
        static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

WindowHost::~WindowHost() {
    m_Runtime.reset(); // components may release GL objects
    // FrameFences deletes its sync objects through GL. Left to the member's own destruction it
    // would run after this body, when the context is already gone.
    m_FrameFences.reset();
    GpuContext::Close(m_GpuGeneration);
    SDL_StopTextInput();
    if (m_Context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Converts SDL's positions, with y running down, to drawable pixels with y running up. With a
// 540x960 window and a 1080x1920 drawable both scales are 2, so the mouse at (100, 200) becomes
// (200, 1520).
void WindowHost::PumpEvents() {
    Input& input = m_Runtime->GetInput();
    const float height = static_cast<float>(m_DrawableHeight);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
    // A window without width or height gets a scale of 1, which avoids dividing by zero.
    const float sx =
        windowWidth > 0 ? static_cast<float>(m_DrawableWidth) / static_cast<float>(windowWidth) : 1;
    const float sy =
        windowHeight > 0 ? static_cast<float>(m_DrawableHeight) / static_cast<float>(windowHeight) : 1;
    auto mouse = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) * sx, height - static_cast<float>(y) * sy);
    };
    // SDL gives touches as fractions of the window, so they need no window scale: (0.5, 0.25) on a
    // 1080x1920 drawable is (540, 1440).
    auto finger = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(m_DrawableWidth), height - y * height);
    };
    // SDL stamps its events in milliseconds of its own clock: moved onto the runtime's, so that a long
    // frame's steps take each pointer event at its moment. A virtual clock has no such moments.
    const double clockNow = m_Runtime->Clock().NowSeconds();
    const double ticksNow = static_cast<double>(SDL_GetTicks()) / 1000.0;
    auto at = [&](Uint32 timestamp) -> std::optional<double> {
        if (m_VirtualClock)
            return std::nullopt;
        // The event's age is taken off the runtime's time: stamped 5000 ms, with SDL at 5020 ms
        // and the runtime at 12.5 s, it lands at 12.48 s. Events that arrive during the loop can
        // be stamped later than ticksNow; the lower bound of 0 keeps them from lying in the
        // future.
        return clockNow - std::max(0.0, ticksNow - static_cast<double>(timestamp) / 1000.0);
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // The loop goes on through the remaining events; Step checks for the quit once the
            // queue is empty.
            m_Runtime->Quit();
            break;
        case SDL_MOUSEMOTION:
            input.MovePointer(mouse(event.motion.x, event.motion.y), at(event.motion.timestamp));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                input.PressPointer(mouse(event.button.x, event.button.y), at(event.button.timestamp));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                input.ReleasePointer(mouse(event.button.x, event.button.y), at(event.button.timestamp));
            break;
        case SDL_FINGERDOWN:
            input.PressPointer(finger(event.tfinger.x, event.tfinger.y), at(event.tfinger.timestamp));
            break;
        case SDL_FINGERMOTION:
            input.MovePointer(finger(event.tfinger.x, event.tfinger.y), at(event.tfinger.timestamp));
            break;
        case SDL_FINGERUP:
            input.ReleasePointer(finger(event.tfinger.x, event.tfinger.y), at(event.tfinger.timestamp));
            break;
        case SDL_KEYDOWN:
            // SDL repeats this event while a key is held, and the repeats are passed on as presses
            // too.
            if (auto key = MapKey(event.key.keysym.sym))
                input.PressKey(*key);
            break;
        case SDL_KEYUP:
            if (auto key = MapKey(event.key.keysym.sym))
                input.ReleaseKey(*key);
            break;
        case SDL_TEXTINPUT:
            input.EnterText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!m_Options.backgroundFromPage)
                    SetInBackground(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_SHOWN:
                if (!m_Options.backgroundFromPage)
                    SetInBackground(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                SDL_GL_GetDrawableSize(m_Window, &m_DrawableWidth, &m_DrawableHeight);
                m_Runtime->App().SetScreenSize(m_DrawableWidth, m_DrawableHeight);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

// The runtime's target rate counts when it is positive and within the option's cap; otherwise the
// option's cap does. With a cap of 60, a target of 30 gives 30, while 120 or 0 gives 60. With a
// cap of 0, a target of 120 stands and 0 means no wait.
void WindowHost::CapFrameRate() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    int cap = m_Runtime->GetTime().TargetFrameRate();
    if (cap <= 0 || (m_Options.frameCap > 0 && cap > m_Options.frameCap))
        cap = m_Options.frameCap;
    if (cap > 0 && !m_Options.virtualTime) {
        const double target = m_LastPresent + 1.0 / cap;
        double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
        // The cast drops the fraction: at 60 frames a second and 10 ms after the last present,
        // 6.67 ms remain and 6 are asked for.
        if (now < target)
            SDL_Delay(static_cast<Uint32>((target - now) * 1000.0));
    }
    // Measured after the wait, so the next target counts from the real moment and a late frame is
    // not made up for by shorter ones.
    m_LastPresent = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

bool WindowHost::Step() {
    if (m_Runtime->HasQuit() || m_Runtime->App().QuitRequested())
        return false;
    PumpEvents();
    // Closing the window quits during the pump; leaving here keeps the clock where it is and runs
    // no further frame.
    if (m_Runtime->HasQuit())
        return false;
    if (m_VirtualClock)
        m_VirtualClock->Advance(m_Options.frameSeconds);

    // The exchange clears the skip as it reads it, so one request leaves out one frame that would
    // otherwise be drawn.
    const bool draw =
        (!m_Options.renderOnlyCaptures || !m_ScreenshotFile.empty()) && !std::exchange(m_SkipDraw, false);
    m_Runtime->SetRenderEnabled(draw);
    if (draw) {
        glViewport(0, 0, m_DrawableWidth, m_DrawableHeight);
        glClearColor(CLEAR_COLOR[0], CLEAR_COLOR[1], CLEAR_COLOR[2], CLEAR_COLOR[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Runs whether or not the frame is drawn, so the simulation goes on either way.
    m_Runtime->Frame();
    // Must come before the swap, after which the back buffer's contents are undefined.
    if (!m_ScreenshotFile.empty()) {
        SaveScreenshot(m_ScreenshotFile);
        m_ScreenshotFile.clear();
    }
    if (draw) {
        SDL_GL_SwapWindow(m_Window);
        if (m_FrameFences)
            m_FrameFences->FramePresented();
    }
    if (!m_Options.pacedByPage)
        CapFrameRate();
    return !m_Runtime->App().QuitRequested();
}

void WindowHost::SetInBackground(bool background) {
    // The focus flag changes first, so whatever SetPaused sets off already finds it updated.
    m_Runtime->App().SetFocused(!background);
    m_Runtime->SetPaused(background);
}

void WindowHost::Resize(int width, int height) {
    SDL_SetWindowSize(m_Window, width, height);
    // The size is read back, as the system may grant another than the one asked for, and at once,
    // so the next frame does not depend on the resize event.
    SDL_GL_GetDrawableSize(m_Window, &m_DrawableWidth, &m_DrawableHeight);
    m_Runtime->App().SetScreenSize(m_DrawableWidth, m_DrawableHeight);
}

// The limit is tested before Step, so no extra frame runs. A frame in which the application asks
// to quit is run but not counted, since Step then returns false.
int WindowHost::Run(int maxFrames) {
    int frames = 0;
    while ((maxFrames <= 0 || frames < maxFrames) && Step())
        ++frames;
    return frames;
}

bool WindowHost::SaveScreenshot(const std::filesystem::path& file) {
    const int w = m_DrawableWidth, h = m_DrawableHeight;
    // Four bytes a pixel: 540x960 takes 2,073,600. The sizes are widened before multiplying so
    // that the product is not computed in int.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Rows are read without padding, to match the stride of w * 4 given to the encoder.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up, PNG rows top-down. Encoded in memory, so a failed write can say why.
    std::string png;
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // The flip is a global setting of stb, so it is put back to 0 straight after encoding and
    // other image writes are not turned over.
    stbi_flip_vertically_on_write(1);
    const int encoded = stbi_write_png_to_func(append, &png, w, h, 4, pixels.data(), w * 4);
    stbi_flip_vertically_on_write(0);
    // A successful write returns an empty string, which also clears the error of an earlier
    // attempt.
    m_ScreenshotError = encoded ? WriteFile(file, png) : "the frame could not be encoded as PNG";
    if (!m_ScreenshotError.empty()) {
        LogError("Cannot write the screenshot " + file.string() + ": " + m_ScreenshotError);
        return false;
    }
    Log("Screenshot saved to " + file.string());
    return true;
}

} // namespace Engine
