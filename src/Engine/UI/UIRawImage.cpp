// Drawing raw images.
#include "Engine/UI/UIRawImage.h"

#include "Engine/Gui/GuiSystem.h"

#include <imgui.h>

namespace Engine {

// Draws the full placed rectangle with the part of the texture that the coordinate rectangle
// selects, or in plain colour without a texture.
void UIRawImage::Draw(ImDrawList& list, const UIDrawContext& context) {
    const glm::vec4 colour = DrawColor(context);
    if (colour.a <= 0.0f)
        return;
    ImVec2 min, max;
    GuiCorners(context, min, max);
    Texture2D* texture = m_Texture ? m_Texture.get() : context.gui.WhiteTexture().get();
    // Coordinates go through unclamped: x 0.5 with width 1 samples from 0.5 to 1.5.
    list.AddImage(texture, min, max, ImVec2(m_UvRect.x, m_UvRect.y),
                  ImVec2(m_UvRect.x + m_UvRect.width, m_UvRect.y + m_UvRect.height), PackColor(colour));
}

} // namespace Engine
