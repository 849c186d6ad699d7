// Reading the engine's settings.
#include "Engine/Host/HostSettings.h"

namespace Engine {

HostSettings HostSettings::Read(const Settings& settings) {
    HostSettings out;
    out.window.width = settings.Integer("window.width", out.window.width);
    out.window.height = settings.Integer("window.height", out.window.height);
    out.window.frameCap = settings.Integer("window.frameCap", out.window.frameCap);
    out.window.msaaSamples = settings.Integer("window.msaaSamples", out.window.msaaSamples);
    if (out.window.width <= 0 || out.window.height <= 0)
        throw SettingsError(settings.File().string() + ": field 'window.width'/'window.height' must be positive");
    const std::string context = settings.String("window.context", "gl33");
    if (context == "gl33")
        out.window.context = GlContextKind::Gl33Core;
    else if (context == "gles3")
        out.window.context = GlContextKind::Gles30;
    else
        throw SettingsError(settings.File().string() + ": field 'window.context' must be \"gl33\" or \"gles3\"");
    bool ok = false;
    out.platform = Application::ParsePlatform(settings.String("app.platform", "desktop"), &ok);
    if (!ok)
        throw SettingsError(settings.File().string() +
                            ": field 'app.platform' must be \"desktop\", \"android\" or \"ios\"");
    out.dpi = static_cast<float>(settings.Number("app.dpi", out.dpi));
    out.dataDir = settings.String("dataDir", "");
    return out;
}

} // namespace Engine
