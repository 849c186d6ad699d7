// Immediate-mode controls on Dear ImGui: each one places its box, takes an id from the call order, runs
// its behaviour, draws, and reports.
#include "Engine/Gui/Gui.h"

#include "Engine/Base/Logger.h"
#include "Engine/Gui/GuiSystem.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {
// The GUI system whose pass is open, made current; null outside a pass.
GuiSystem* Active() {
    GuiSystem* gui = GuiSystem::Current();
    // Outside a pass the controls get null and return without touching ImGui.
    if (gui == nullptr || !gui->InFrame())
        return nullptr;
    gui->MakeCurrent();
    return gui;
}

ImRect ToScreen(GuiSystem& gui, const Rect& r) {
    // Rects are relative to the top layer, so the same code works at the root, in a window or in a
    // scroll view. Negative sizes count as zero, which keeps Max from falling before Min.
    const glm::vec2 o = gui.TopLayer().origin;
    const float x = o.x + r.x, y = o.y + r.y;
    return ImRect(x, y, x + std::max(0.0f, r.width), y + std::max(0.0f, r.height));
}

ImU32 ToColor(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

glm::vec4 BackgroundTint(GuiSystem& gui, const GuiStyleState& state) {
    // Without a background image the tint is fully transparent, which makes DrawBackground skip
    // the draw.
    return state.background ? state.backgroundColor * gui.BackgroundColor() : glm::vec4(0.0f);
}

void DrawBackground(GuiSystem& gui, ImDrawList& list, const ImRect& bb, const GuiStyleState& state) {
    const glm::vec4 tint = BackgroundTint(gui, state);
    if (tint.a <= 0.0f)
        return;
    list.AddImage(state.background.get(), bb.Min, bb.Max, ImVec2(0, 0), ImVec2(1, 1), ToColor(tint));
}

void DrawText(GuiSystem& gui, ImDrawList& list, const ImRect& bb, const std::string& text,
              const GuiStyle& style, glm::vec4 colour, bool clip) {
    if (text.empty() || colour.a <= 0.0f)
        return;
    const float pixels = style.EffectiveFontSize();
    ImFont* font = gui.FontFor(pixels);
    const ImRect content(bb.Min.x + style.padding.left, bb.Min.y + style.padding.top,
                         bb.Max.x - style.padding.right, bb.Max.y - style.padding.bottom);
    // The alignment value is read as a cell of a 3 by 3 grid, row by row: 5 gives column 2 and row
    // 1, so right-aligned and vertically centred.
    const int column = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Measured over all lines at once, so the text is placed vertically as one block while each
    // line is aligned horizontally by itself.
    const float blockHeight = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, begin, end).y;
    float y = row == 0 ? content.Min.y
                       : (row == 1 ? (content.Min.y + content.Max.y - blockHeight) / 2
                                   : content.Max.y - blockHeight);
    const ImVec4 clipRect(bb.Min.x, bb.Min.y, bb.Max.x, bb.Max.y);
    const ImU32 col = ToColor(colour);
    // The <= lets an empty line after a final newline have its turn. When no newline is left,
    // lineEnd equals end and the step past it finishes the loop.
    for (const char* line = begin; line <= end;) {
        const char* lineEnd = std::find(line, end, '\n');
        const float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line, lineEnd).x;
        const float x =
            column == 0 ? content.Min.x
                        : (column == 1 ? (content.Min.x + content.Max.x - width) / 2 : content.Max.x - width);
        // Whole-pixel positions keep glyphs sharp. The wrap width of 0 means lines break only at
        // newlines.
        list.AddText(font, pixels, ImVec2(std::floor(x), std::floor(y)), col, line, lineEnd, 0.0f,
                     clip ? &clipRect : nullptr);
        y += pixels;
        line = lineEnd + 1;
    }
}

// Draws with the style's font size until destroyed.
class FontScope {
public:
    // The font returned may be built at another size, and the window scale makes up the
    // difference: 24 pixels from a 16-pixel font gives a scale of 1.5.
    FontScope(GuiSystem& gui, float pixels) {
        ImFont* font = gui.FontFor(pixels);
        ImGui::PushFont(font);
        ImGui::SetWindowFontScale(pixels / font->FontSize);
    }
    ~FontScope() {
        // Goes back to 1, not to the earlier scale, so these scopes are not meant to be nested
        // within one window.
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;
};
} // namespace

bool Gui::Button(const Rect& rect, const std::string& text, const GuiStyle& style) {
    GuiSystem* gui = Active();
    if (gui == nullptr)
        return false;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImRect bb = ToScreen(*gui, rect);
    // The id comes from the control's place in the call order, so two buttons with the same text
    // stay distinct. Calls must keep their order between passes, or a press in progress is taken
    // for another control's. The number is used up even if the button is then clipped away.
    const ImGuiID id = window->GetID(gui->TopLayer().nextId++);
    // False when the box is clipped out of view: there is nothing to draw and it cannot be
    // pressed.
    if (!ImGui::ItemAdd(bb, id))
        return false;
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    // The active look needs the pointer still over the button; dragging off while holding shows
    // the normal look again.
    const GuiStyleState& state = held && hovered ? style.active : (hovered ? style.hover : style.normal);
    DrawBackground(*gui, *window->DrawList, bb, state);
    DrawText(*gui, *window->DrawList, bb, text, style, state.textColor, true);
    return pressed;
}

bool Gui::Button(const Rect& rect, const std::string& text) {
    return Button(rect, text, Skin().button);
}

bool Gui::TextField(const Rect& rect, std::string& text, const GuiStyle& style) {
    GuiSystem* gui = Active();
    if (gui == nullptr)
        return false;
    const ImRect bb = ToScreen(*gui, rect);
    const float pixels = style.EffectiveFontSize();
    // ImGui hides text after ## but still hashes it into the id, so the field has an identity and
    // no visible label.
    const std::string label = "##field" + std::to_string(gui->TopLayer().nextId++);
    ImGui::SetCursorScreenPos(bb.Min);
    // The vertical padding centres the line of text: a box 40 high with a 20-pixel font gets 10
    // above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(style.padding.left, std::max(0.0f, (bb.GetHeight() - pixels) / 2)));
    // ImGui draws the field's frame itself, so each state's tint is passed as a plain colour and
    // the background image is not drawn.
    auto bg = [&](const GuiStyleState& s) {
        const glm::vec4 c = BackgroundTint(*gui, s);
        return ImVec4(c.r, c.g, c.b, c.a);
    };
    const glm::vec4 textColour = style.normal.textColor;
    ImGui::PushStyleColor(ImGuiCol_FrameBg, bg(style.normal));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, bg(style.hover));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, bg(style.active));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(textColour.r, textColour.g, textColour.b, textColour.a));
    bool changed = false;
    // The box is passed in screen coordinates. A returned value means that the text was entered
    // outside ImGui and replaces the caller's.
    if (std::optional<std::string> entered =
            gui->PlaceTextField(Rect{bb.Min.x, bb.Min.y, bb.GetWidth(), bb.GetHeight()}, text)) {
        // The host's keyboard edits the field now: its own editing state here would show (and keep) the old
        // text.
        if (ImGui::GetActiveID() == ImGui::GetID(label.c_str()))
            ImGui::ClearActiveID();
        // Compared before the move, which overwrites the old text.
        changed = *entered != text;
        text = std::move(*entered);
    }
    {
        // The inner block ends the font scope right after the input, before the style stacks are
        // popped.
        FontScope font(*gui, pixels);
        ImGui::SetNextItemWidth(std::max(1.0f, bb.GetWidth()));
        // InputText stands first in the expression so that it runs even when the host has already
        // changed the text.
        changed = ImGui::InputText(label.c_str(), &text) || changed;
    }
    gui->SetLastFieldText(text);
    // The counts must match the four colours and one variable pushed above.
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(1);
    return changed;
}

bool Gui::TextField(const Rect& rect, std::string& text) {
    return TextField(rect, text, Skin().textField);
}

void Gui::Label(const Rect& rect, const std::string& text, const GuiStyle& style) {
    GuiSystem* gui = Active();
    if (gui == nullptr)
        return;
    // A label has no id, but it still uses up a number, so swapping it for a button or a field
    // leaves the ids of later controls unchanged.
    ++gui->TopLayer().nextId;
    // Drawn without clipping to its rect, so long text runs past the box, unlike in Button and
    // Box.
    DrawText(*gui, *ImGui::GetWindowDrawList(), ToScreen(*gui, rect), text, style, style.normal.textColor,
             false);
}

void Gui::Label(const Rect& rect, const std::string& text) {
    Label(rect, text, Skin().label);
}

void Gui::Box(const Rect& rect, const std::string& text, const GuiStyle& style) {
    GuiSystem* gui = Active();
    if (gui == nullptr)
        return;
    // Counts in the call order like a label, though a box takes no input.
    ++gui->TopLayer().nextId;
    const ImRect bb = ToScreen(*gui, rect);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    DrawBackground(*gui, list, bb, style.normal);
    DrawText(*gui, list, bb, text, style, style.normal.textColor, true);
}

void Gui::Box(const Rect& rect, const std::string& text) {
    Box(rect, text, Skin().box);
}

Rect Gui::Window(int id, const Rect& rect, const std::function<void(int)>& draw, const std::string& title) {
    GuiSystem* gui = Active();
    if (gui == nullptr)
        return rect;
    // The caller's rect decides place and size on every pass, so resizing, moving, collapsing and
    // saved settings are turned off. That is also why the rect is returned unchanged.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                             ImGuiWindowFlags_NoNav;
    if (title.empty())
        flags |= ImGuiWindowFlags_NoTitleBar;
    const glm::vec4 bg = BackgroundTint(*gui, gui->Skin().window.normal);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(bg.r, bg.g, bg.b, bg.a));
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    // ImGui reads a size of 0 as a request to fit the content, hence the minimum of 1.
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, rect.width), std::max(1.0f, rect.height)));
    // Only the part from ### on makes up the window's identity, so the title can change between
    // passes and it remains the same window. Two windows in a pass need different ids.
    const std::string name = title + "###GuiWindow" + std::to_string(id);
    ImGui::Begin(name.c_str(), nullptr, flags);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Above everything, every pass, without taking the keyboard focus from a field elsewhere.
    ImGui::BringWindowToDisplayFront(window);
    // Moves the layer's origin below the title bar, so (0, 0) inside draw is the top left of the
    // content area.
    const float titleHeight = title.empty() ? 0.0f : window->TitleBarHeight();
    gui->PushLayer(GuiSystem::LayerKind::Window, glm::vec2(window->Pos.x, window->Pos.y + titleHeight), 0, 1);
    // Taken with the window's own layer on top, so close can tell which layers draw left open
    // above it. These must go before End, because ImGui needs its Begin and End calls nested.
    const size_t depth = gui->LayerDepth();
    auto close = [&] {
        gui->CloseLayers(depth);
        ImGui::End();
        ImGui::PopStyleColor(1);
        gui->PopLayer();
    };
    // An exception from draw still closes the window before it travels on; otherwise ImGui's
    // window and style stacks would stay unbalanced for later controls.
    try {
        if (draw)
            draw(id);
    } catch (...) {
        close();
        throw;
    }
    close();
    return rect;
}

void Gui::BeginScrollView(const Rect& position, glm::vec2& scroll, const Rect& view) {
    GuiSystem* gui = Active();
    if (gui == nullptr)
        return;
    const ImRect bb = ToScreen(*gui, position);
    const GuiSkin& skin = gui->Skin();
    // The number comes from the outer layer. Controls inside count in the layer pushed below, so a
    // varying number of them does not shift ids outside the view.
    const std::string name = "##scroll" + std::to_string(gui->TopLayer().nextId++);
    ImGui::SetCursorScreenPos(bb.Min);
    // The controls are placed by absolute position, so ImGui is told the content size in advance
    // to work out the scroll range.
    ImGui::SetNextWindowContentSize(ImVec2(std::max(0.0f, view.width), std::max(0.0f, view.height)));
    // The caller's offset is applied on each pass and read back after BeginChild, so the caller
    // must keep the same variable between passes.
    ImGui::SetNextWindowScroll(ImVec2(std::max(0.0f, scroll.x), std::max(0.0f, scroll.y)));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, std::max(1.0f, skin.verticalScrollbarWidth));
    auto vec = [](glm::vec4 c) { return ImVec4(c.r, c.g, c.b, c.a); };
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, vec(skin.scrollbarTrackColor));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, vec(skin.scrollbarColor));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered,
                          vec(skin.scrollbarColor * glm::vec4(1.2f, 1.2f, 1.2f, 1)));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive,
                          vec(skin.scrollbarColor * glm::vec4(0.8f, 0.8f, 0.8f, 1)));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoNav;
    // Content wider than the view needs this flag, as ImGui child windows have no horizontal bar
    // by default.
    if (view.width > position.width)
        flags |= ImGuiWindowFlags_HorizontalScrollbar;
    // A size of 0 would make ImGui use the remaining space, so each side is at least 1.
    ImGui::BeginChild(name.c_str(), ImVec2(std::max(1.0f, bb.GetWidth()), std::max(1.0f, bb.GetHeight())),
                      false, flags);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The scroll bar may have moved the content during this pass; the caller keeps the offset.
    scroll = glm::vec2(window->Scroll.x, window->Scroll.y);
    // Maps content coordinates to the screen: with the child at x 100, view.x 10 and a scroll of
    // 30, the origin is 60, and a control at x 50 appears at 110.
    const glm::vec2 origin(window->Pos.x - view.x - scroll.x, window->Pos.y - view.y - scroll.y);
    // Records the one style variable and five colours pushed above, which EndScrollView pops. They
    // stay pushed while the content is drawn.
    gui->PushLayer(GuiSystem::LayerKind::ScrollView, origin, 1, 5);
}

void Gui::EndScrollView() {
    GuiSystem* gui = Active();
    if (gui == nullptr)
        return;
    // Checked first because EndChild without an open child would upset ImGui's window stack. A
    // window opened inside the view must end before the view does.
    if (gui->TopLayer().kind != GuiSystem::LayerKind::ScrollView) {
        LogError("GUI EndScrollView without a matching BeginScrollView");
        return;
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(gui->TopLayer().styleVars);
    ImGui::PopStyleColor(gui->TopLayer().styleColors);
    // Goes last, since the pop counts above are read from this layer.
    gui->PopLayer();
}

glm::vec4 Gui::BackgroundColor() {
    const GuiSystem* gui = GuiSystem::Current();
    // White stands in when there is no GUI system, as multiplying by it changes no colour. This
    // and the setter need no open pass.
    return gui ? gui->BackgroundColor() : glm::vec4(1.0f);
}

void Gui::SetBackgroundColor(glm::vec4 colour) {
    if (GuiSystem* gui = GuiSystem::Current())
        gui->SetBackgroundColor(colour);
}

GuiSkin& Gui::Skin() {
    GuiSystem* gui = GuiSystem::Current();
    // A reference has to refer to something, so this throws where the controls would return
    // quietly. The overloads without a style argument call it first and throw too if there is no
    // GUI system.
    if (gui == nullptr)
        throw std::logic_error("the GUI skin needs a GuiSystem in the running runtime");
    return gui->Skin();
}

} // namespace Engine
