// Drawing images with a horizontal fill.
#include "Engine/UI/UIImage.h"

#include "Engine/Gui/GuiSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Engine {

// Limits the fill to 0..1 and draws the image as one or two rounded quads, the shadow first so
// that the image covers it, both cut to the same fill.
void UIImage::SetFillAmount(float amount) {
    m_Fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void UIImage::Draw(ImDrawList& list, const UIDrawContext& context) {
    const glm::vec4 colour = DrawColor(context);
    if (colour.a <= 0.0f || m_Fill <= 0.0f)
        return;
    ImVec2 min, max;
    GuiCorners(context, min, max);
    // The right texture coordinate shrinks by the same fraction, so the picture is cropped, not
    // squeezed: a 200-pixel width at fill 0.25 shows the texture's left quarter in 50 pixels.
    max.x = min.x + (max.x - min.x) * m_Fill;
    const float rounding = std::min(m_CornerRadius * context.placement.scale.y, (max.y - min.y) / 2);
    Texture2D* texture = m_Texture ? m_Texture.get() : context.gui.WhiteTexture().get();
    if (m_ShadowColor.a > 0.0f) {
        // Y is negated because the offset points up while GUI coordinates run down.
        const ImVec2 shift(m_ShadowOffset.x * context.placement.scale.x,
                           -m_ShadowOffset.y * context.placement.scale.y);
        glm::vec4 shadow = m_ShadowColor;
        shadow.a *= colour.a;
        list.AddImageRounded(texture, ImVec2(min.x + shift.x, min.y + shift.y),
                             ImVec2(max.x + shift.x, max.y + shift.y), ImVec2(0, 0), ImVec2(m_Fill, 1),
                             PackColor(shadow), rounding);
    }
    list.AddImageRounded(texture, min, max, ImVec2(0, 0), ImVec2(m_Fill, 1), PackColor(colour), rounding);
}

} // namespace Engine
