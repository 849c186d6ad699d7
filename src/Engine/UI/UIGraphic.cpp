// Shared drawing helpers of UI graphics.
#include "Engine/UI/UIGraphic.h"

#include <imgui.h>

#include <algorithm>

namespace Engine {

// Prepares what graphics hand to ImGui: a clamped colour faded by the placement's alpha, a
// rectangle with its origin at the top left, and a packed colour.
glm::vec4 UIGraphic::DrawColor(const UIDrawContext& context) const {
    glm::vec4 c = glm::clamp(m_Color * m_Tint, glm::vec4(0.0f), glm::vec4(1.0f));
    c.a *= context.placement.alpha;
    return c;
}

void UIGraphic::GuiCorners(const UIDrawContext& context, ImVec2& min, ImVec2& max) {
    const Rect r = context.placement.ScreenRect();
    // Flipping y swaps the edges: on a screen 600 high, a rectangle at y 100 and 50 tall gets
    // min.y 450 and max.y 500.
    min = ImVec2(r.x, context.screenHeight - (r.y + r.height));
    max = ImVec2(r.x + r.width, context.screenHeight - r.y);
}

unsigned UIGraphic::PackColor(glm::vec4 colour) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(colour.r, colour.g, colour.b, colour.a));
}

} // namespace Engine
