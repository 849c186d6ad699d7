// The built-in GUI skin.
#include "Engine/Gui/GuiSkin.h"

namespace Engine {

namespace {
GuiStyleState State(glm::vec4 text, const std::shared_ptr<Texture2D>& background, glm::vec4 tint) {
    return GuiStyleState{text, background, tint};
}
} // namespace

GuiSkin GuiSkin::Default(const std::shared_ptr<Texture2D>& white) {
    GuiSkin skin;
    const glm::vec4 light{0.92f, 0.92f, 0.92f, 1.0f};

    skin.button.normal = State(light, white, {0.32f, 0.32f, 0.34f, 0.95f});
    skin.button.hover = State(glm::vec4(1.0f), white, {0.42f, 0.42f, 0.45f, 0.95f});
    // Pressing darkens the button and hovering lightens it: the red channel goes from 0.32 to 0.42
    // under the pointer and to 0.22 while held.
    skin.button.active = State(glm::vec4(1.0f), white, {0.22f, 0.22f, 0.24f, 0.95f});
    skin.button.alignment = TextAnchor::MiddleCenter;
    // The order is left, right, top, bottom, so this is 6 at the sides and 3 above and below.
    skin.button.padding = {6, 6, 3, 3};

    skin.textField.normal = State(light, white, {0.1f, 0.1f, 0.11f, 0.95f});
    skin.textField.hover = State(glm::vec4(1.0f), white, {0.14f, 0.14f, 0.15f, 0.95f});
    skin.textField.active = State(glm::vec4(1.0f), white, {0.06f, 0.06f, 0.07f, 0.95f});
    skin.textField.alignment = TextAnchor::MiddleLeft;
    skin.textField.padding = {3, 3, 3, 3};

    // With no texture the background is never drawn, so the white tint has no effect until someone
    // sets one.
    skin.label.normal = State(light, nullptr, glm::vec4(1.0f));
    skin.label.hover = skin.label.normal;
    skin.label.active = skin.label.normal;
    skin.label.alignment = TextAnchor::UpperLeft;
    skin.label.padding = {2, 2, 2, 2};

    skin.box.normal = State(light, white, {0.1f, 0.1f, 0.1f, 0.6f});
    skin.box.hover = skin.box.normal;
    skin.box.active = skin.box.normal;
    skin.box.alignment = TextAnchor::UpperCenter;
    skin.box.padding = {4, 4, 4, 4};

    skin.window = skin.box;
    // Only the normal state gets its own tint; hover and active stay copies of the box's, and
    // Gui::Window reads just the normal one.
    skin.window.normal.backgroundColor = {0.15f, 0.15f, 0.16f, 0.95f};
    return skin;
}

} // namespace Engine
