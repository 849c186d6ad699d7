// The frame-time overlay: smoothing every frame, an outlined label in every GUI pass.
#include "Modules/ShowFPS.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Gui/GuiSystem.h"

#include <cstdio>

namespace TavoModules {

std::string ShowFPS::Text() const {
    // Before the first frame there is no frame time: show 0 fps rather than an infinite rate.
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(deltaTime * 1000.0f),
                  static_cast<double>(fps));
    return text;
}

void ShowFPS::OnFrame() {
    deltaTime += (GetRuntime().GetTime().UnscaledDeltaTime() - deltaTime) * 0.1f;
}

void ShowFPS::OnGui() {
    GetRuntime().EnsureSystem<Engine::GuiSystem>();
    const int w = GetRuntime().App().ScreenWidth(), h = GetRuntime().App().ScreenHeight();
    const float height = static_cast<float>(h * 2 / 100);
    Engine::GuiStyle style;
    style.alignment = Engine::TextAnchor::UpperLeft;
    style.fontSize = height;
    const std::string text = Text();
    // A one-pixel black outline: the text drawn at every offset of the ring around its place, then white.
    style.normal.textColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                Engine::Gui::Label(Engine::Rect{static_cast<float>(dx), static_cast<float>(dy),
                                                static_cast<float>(w), height},
                                   text, style);
    style.normal.textColor = glm::vec4(1.0f);
    Engine::Gui::Label(Engine::Rect{0, 0, static_cast<float>(w), height}, text, style);
}

} // namespace TavoModules
