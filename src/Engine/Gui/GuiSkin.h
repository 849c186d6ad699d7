// The immediate-mode GUI's default styles and the scroll bar's width; one skin per GUI system.
#pragma once

#include "Engine/Gui/GuiStyle.h"

namespace Engine {

struct GuiSkin {
    static constexpr float DEFAULT_FONT_SIZE = 16.0f;

    GuiStyle button;
    GuiStyle textField;
    GuiStyle label;
    GuiStyle box;
    GuiStyle window;
    // Width in pixels of the vertical scroll bar of scroll views.
    float verticalScrollbarWidth = 15.0f;
    glm::vec4 scrollbarColor{0.45f, 0.45f, 0.45f, 0.9f};
    glm::vec4 scrollbarTrackColor{0.1f, 0.1f, 0.1f, 0.5f};

    // The built-in look: grey buttons, dark text fields and boxes, light labels; `white` is the plain
    // texture the backgrounds are tinted from.
    static GuiSkin Default(const std::shared_ptr<Texture2D>& white);
};

} // namespace Engine
