// A text label of the retained UI: text, font size in canvas units, colour, alignment in its rectangle
// and an optional outline drawn around the glyphs.
#pragma once

#include "Engine/Gui/GuiStyle.h"
#include "Engine/UI/UIGraphic.h"

#include <string>

namespace Engine {

class UIText : public UIGraphic {
public:
    UIText() : UIGraphic(false) {}
    explicit UIText(std::string text) : UIGraphic(false), m_Text(std::move(text)) {}

    const std::string& Text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size > 0 ? size : 1.0f; }
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment) { m_Alignment = alignment; }
    // Outline width in screen pixels (0: none).
    int OutlineWidth() const { return m_OutlineWidth; }
    glm::vec4 OutlineColor() const { return m_OutlineColor; }
    void SetOutline(int widthPixels, glm::vec4 colour = {0, 0, 0, 1});

    void Draw(ImDrawList& list, const UIDrawContext& context) override;

private:
    std::string m_Text;
    float m_FontSize = 40.0f;
    TextAnchor m_Alignment = TextAnchor::MiddleCenter;
    int m_OutlineWidth = 0;
    glm::vec4 m_OutlineColor{0, 0, 0, 1};
};

} // namespace Engine
