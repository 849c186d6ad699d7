// How an immediate-mode GUI control looks: font size, text colours, background per state, alignment, padding.
#pragma once

#include "Engine/Render/Texture2D.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>

namespace Engine {

// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The look of one state (normal, hovered, held). The background is drawn only when a texture is set,
// tinted by `backgroundColor` and by the GUI's background colour.
struct GuiStyleState {
    glm::vec4 textColor{1.0f};
    std::shared_ptr<Texture2D> background;
    glm::vec4 backgroundColor{1.0f};
};

struct GuiOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

struct GuiStyle {
    GuiStyleState normal;
    GuiStyleState hover;
    GuiStyleState active;
    // Pixels; 0 takes the skin's default size.
    float fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    GuiOffset padding;

    // The font size in pixels that this style draws with.
    float EffectiveFontSize() const;
    // The size of `text` drawn in this style, padding included (lines split at '\n').
    glm::vec2 CalcSize(std::string_view text) const;
};

} // namespace Engine
