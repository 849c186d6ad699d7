// The immediate-mode GUI: controls placed by absolute pixel rectangles (origin at the top left of the
// screen), called from components' GUI pass. Controls keep their identity by call order within their
// window or scroll view, so a control that is drawn every pass keeps its press or its text focus.
// Outside a GUI pass (or with no GuiSystem) the calls draw nothing and report nothing.
#pragma once

#include "Engine/Core/Application.h"
#include "Engine/Gui/GuiSkin.h"
#include "Engine/Gui/GuiStyle.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace Engine {

class Gui {
public:
    // True on the pass in which a press that began on the button is released over it.
    static bool Button(const Rect& rect, const std::string& text, const GuiStyle& style);
    static bool Button(const Rect& rect, const std::string& text);
    // Edits `text` in place; true when this pass changed it.
    static bool TextField(const Rect& rect, std::string& text, const GuiStyle& style);
    static bool TextField(const Rect& rect, std::string& text);
    static void Label(const Rect& rect, const std::string& text, const GuiStyle& style);
    static void Label(const Rect& rect, const std::string& text);
    static void Box(const Rect& rect, const std::string& text, const GuiStyle& style);
    static void Box(const Rect& rect, const std::string& text);

    // A window drawn above everything else drawn with this GUI, whatever the call order; it takes the
    // pointer over its rectangle. `draw(id)` places its controls relative to the window's top-left corner.
    // `rect` is in screen pixels, also when called inside a scroll view. Returns the rectangle used.
    static Rect Window(int id, const Rect& rect, const std::function<void(int)>& draw,
                       const std::string& title = "");

    // A clipped viewport `position` onto content `view`: controls between Begin and End are placed in the
    // content's coordinates, shifted by `scroll` (updated here from the scroll bar). Content taller than
    // the viewport gets a vertical scroll bar of the skin's width.
    static void BeginScrollView(const Rect& position, glm::vec2& scroll, const Rect& view);
    static void EndScrollView();

    // Multiplies every background drawn from now on (buttons, fields, boxes).
    static glm::vec4 BackgroundColor();
    static void SetBackgroundColor(glm::vec4 colour);
    // The current GUI system's skin (a default skin when there is none).
    static GuiSkin& Skin();
};

} // namespace Engine
