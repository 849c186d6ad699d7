// The browser host.
#include "Engine/Host/BrowserHost.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/Worker.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Engine {

namespace {

constexpr const char* CANVAS = "#canvas";
// Past this many device pixels per CSS pixel the picture looks no sharper on a phone, and costs more.
constexpr double MAX_PIXEL_RATIO = 2.0;
// A CSS pixel is a phone's density-independent pixel: a 160th of an inch.
constexpr double CSS_PIXELS_PER_INCH = 160.0;

double PixelRatio() {
    return std::clamp(emscripten_get_device_pixel_ratio(), 1.0, MAX_PIXEL_RATIO);
}

// The canvas's laid-out size in device pixels; false when the page has not laid it out.
bool CanvasPixels(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth < 1 || cssHeight < 1)
        return false;
    width = static_cast<int>(std::lround(cssWidth * PixelRatio()));
    height = static_cast<int>(std::lround(cssHeight * PixelRatio()));
    return true;
}

// On a virtual clock, the share of an animation frame (in milliseconds) spent simulating frames ahead.
constexpr double SIMULATE_AHEAD_MS = 12.0;

} // namespace

BrowserHost::BrowserHost(RuntimeOptions runtimeOptions, WindowOptions windowOptions) {
    CanvasPixels(windowOptions.width, windowOptions.height);
    windowOptions.pacedByPage = true;
    windowOptions.backgroundFromPage = true;
    // Keys reach the game only while its canvas has the focus: what is typed into the page's own input
    // for a text field is not typed twice.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, CANVAS);
    windowOptions.context = GlContextKind::Gles30;
    m_Window = std::make_unique<WindowHost>(std::move(runtimeOptions), std::move(windowOptions));
    // What SDL reports here is a desktop monitor's density; the page's is known.
    GetRuntime().App().SetDpi(static_cast<float>(CSS_PIXELS_PER_INCH * PixelRatio()));
    // The animation frames stop while the tab is hidden, and a phone may discard a hidden tab: the pause
    // (and the save it brings) happens in the page's event, not at the next frame.
    emscripten_set_visibilitychange_callback(this, false, OnVisibilityChange);
}

BrowserHost::~BrowserHost() {
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
}

int BrowserHost::OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* host) {
    static_cast<BrowserHost*>(host)->m_Window->SetInBackground(event->hidden != 0);
    return 0;
}

void BrowserHost::FollowCanvasSize() {
    int width = 0, height = 0;
    // SDL sizes the canvas's drawing buffer only; the page keeps laying it out at its own size.
    if (CanvasPixels(width, height) &&
        (width != m_Window->DrawableWidth() || height != m_Window->DrawableHeight()))
        m_Window->Resize(width, height);
}

bool BrowserHost::Step() {
    // The jobs the last frame started run first: the page shows a frame once its animation-frame callback
    // returns, so the frame that starts a job (a level built behind play) is on screen before the job runs.
    Worker::RunPendingJobs();
    FollowCanvasSize();
    TakeFieldEdit();
    const bool running = m_Window->Step();
    ShareTextFields();
    return running;
}

void BrowserHost::TakeFieldEdit() {
    // clang-format off
    const int bytes = EM_ASM_INT({
        const edit = Module.fieldEdit;
        return edit ? lengthBytesUTF8(edit.text) + 1 : 0;
    });
    if (bytes <= 0)
        return;
    std::string text(static_cast<size_t>(bytes), '\0');
    const int layout = EM_ASM_INT({ return Module.fieldEdit.generation; });
    const int index = EM_ASM_INT({ return Module.fieldEdit.index; });
    EM_ASM({
        stringToUTF8(Module.fieldEdit.text, $0, $1);
        Module.fieldEdit = null;
    }, text.data(), bytes);
    // clang-format on
    text.resize(std::strlen(text.c_str()));
    GetRuntime().GetInput().EnterFieldText(layout, index, std::move(text));
}

void BrowserHost::ShareTextFields() {
    const Input& input = GetRuntime().GetInput();
    nlohmann::json fields = nlohmann::json::array();
    for (const TextFieldPlace& field : input.TextFields())
        fields.push_back({{"x", field.position.x},
                          {"y", field.position.y},
                          {"width", field.size.x},
                          {"height", field.size.y},
                          {"text", field.text}});
    std::string shared = fields.dump();
    if (input.TextFieldLayout() == m_SharedLayout && shared == m_SharedFields)
        return;
    m_SharedLayout = input.TextFieldLayout();
    m_SharedFields = std::move(shared);
    // clang-format off
    EM_ASM({
        if (Module.onTextFields)
            Module.onTextFields($0, JSON.parse(UTF8ToString($1)));
    }, m_SharedLayout, m_SharedFields.c_str());
    // clang-format on
}

void BrowserHost::RunMainLoop(std::function<bool()> frame, std::function<void()> done) {
    m_Frame = std::move(frame);
    m_Done = std::move(done);
    // Zero frames per second: once per animation frame, which the browser stops while the tab is hidden.
    emscripten_set_main_loop_arg(OnAnimationFrame, this, 0, false);
}

void BrowserHost::OnAnimationFrame(void* host) {
    auto* self = static_cast<BrowserHost*>(host);
    if (self->RunFrames())
        return;
    emscripten_cancel_main_loop();
    if (self->m_Done)
        self->m_Done();
}

bool BrowserHost::RunFrames() {
    if (m_Window->GetVirtualClock() != nullptr) {
        const double start = emscripten_get_now();
        while (emscripten_get_now() - start < SIMULATE_AHEAD_MS) {
            m_Window->SkipNextDraw();
            if (!m_Frame())
                return false;
        }
    }
    return m_Frame();
}

} // namespace Engine
