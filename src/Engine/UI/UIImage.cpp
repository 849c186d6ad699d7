// Drawing images with a horizontal fill.
#include "Engine/UI/UIImage.h"

#include "Engine/Gui/GuiSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Engine {

void UIImage::SetFillAmount(float amount) {
    m_Fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void UIImage::Draw(ImDrawList& list, const UIDrawContext& context) {
    const glm::vec4 colour = DrawColor(context);
    if (colour.a <= 0.0f || m_Fill <= 0.0f)
        return;
    ImVec2 min, max;
    GuiCorners(context, min, max);
    max.x = min.x + (max.x - min.x) * m_Fill;
    Texture2D* texture = m_Texture ? m_Texture.get() : context.gui.WhiteTexture().get();
    list.AddImage(texture, min, max, ImVec2(0, 0), ImVec2(m_Fill, 1), PackColor(colour));
}

} // namespace Engine
