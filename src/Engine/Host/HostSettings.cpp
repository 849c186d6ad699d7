// Reading the engine's settings.
#include "Engine/Host/HostSettings.h"

#include "Engine/Render/Renderer.h"

namespace Engine {

namespace {

// Turns the settings into the options the hosts start with. Read passes each number's default from
// the struct along with the limits here, then matches the named choices and throws when one is
// unknown.
constexpr int MIN_WINDOW_PIXELS = 64;
constexpr int MAX_WINDOW_PIXELS = 8192;
constexpr int MAX_FRAME_CAP = 240;
constexpr int MAX_MSAA_SAMPLES = 16;
constexpr double MIN_DPI = 50;
constexpr double MAX_DPI = 1000;

} // namespace

HostSettings HostSettings::Read(const Settings& settings) {
    HostSettings out;
    const std::string file = settings.File().string();
    out.window.width =
        settings.Integer("window.width", out.window.width, MIN_WINDOW_PIXELS, MAX_WINDOW_PIXELS);
    out.window.height =
        settings.Integer("window.height", out.window.height, MIN_WINDOW_PIXELS, MAX_WINDOW_PIXELS);
    // The lower limit of 1 leaves no way to ask here for an uncapped run, which WindowOptions
    // writes as 0.
    out.window.frameCap = settings.Integer("window.frameCap", out.window.frameCap, 1, MAX_FRAME_CAP);
    // Read before the anti-aliasing mode is looked at, so the limits apply to the value even when
    // it is then set to 0.
    out.window.msaaSamples =
        settings.Integer("window.msaaSamples", out.window.msaaSamples, 0, MAX_MSAA_SAMPLES);
    // Samples only for the anti-aliasing that uses them: the others draw the scene without.
    if (RenderQuality::Read(settings).antiAliasing != AntiAliasing::Msaa)
        out.window.msaaSamples = 0;
    const std::string context = settings.String("window.context", "gl33");
    if (context == "gl33")
        out.window.context = GlContextKind::Gl33Core;
    else if (context == "gles3")
        out.window.context = GlContextKind::Gles30;
    else
        throw SettingsError(file + ": field 'window.context' must be \"gl33\" or \"gles3\"");
    // ParsePlatform reports an unknown name through the flag, and the error is thrown here, where
    // the file is known.
    bool ok = false;
    out.platform = Application::ParsePlatform(settings.String("app.platform", "desktop"), &ok);
    if (!ok)
        throw SettingsError(file + ": field 'app.platform' must be \"desktop\", \"android\" or \"ios\"");
    out.dpi = static_cast<float>(settings.Number("app.dpi", out.dpi, MIN_DPI, MAX_DPI));
    out.dataDir = settings.String("dataDir", "");
    return out;
}

} // namespace Engine
