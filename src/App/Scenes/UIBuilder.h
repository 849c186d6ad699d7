// Small helpers that build the game's retained UI from code: panels, labels, images and buttons on a
// 1080x1920 portrait canvas (origin at the bottom left).
#pragma once

#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/GuiStyle.h"
#include "Engine/Render/Texture2D.h"
#include "Game/ScreenLayout.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace Engine {
class Canvas;
class Scene;
class UIButton;
class UIImage;
class UIRawImage;
class UIText;
} // namespace Engine

namespace App {

struct Anchor {
    glm::vec2 min{0.5f};
    glm::vec2 max{0.5f};
    glm::vec2 pivot{0.5f};

    static Anchor Centre() { return {}; }
    static Anchor Top() { return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}; }
    static Anchor Bottom() { return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}; }
    static Anchor TopRight() { return {{1, 1}, {1, 1}, {1, 1}}; }
    static Anchor TopLeft() { return {{0, 1}, {0, 1}, {0, 1}}; }
    static Anchor BottomLeft() { return {{0, 0}, {0, 0}, {0, 0}}; }
    static Anchor Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}}; }
};

// The game's UI colours.
namespace Palette {
inline const glm::vec4 SKY_BLUE(0.23f, 0.55f, 0.93f, 1);
inline const glm::vec4 WHITE(1);
inline const glm::vec4 DARK(0.06f, 0.1f, 0.2f, 0.78f);
inline const glm::vec4 GOLD(1.0f, 0.82f, 0.15f, 1);
inline const glm::vec4 GREEN_BUTTON(0.18f, 0.72f, 0.36f, 1);
inline const glm::vec4 BLUE_BUTTON(0.16f, 0.3f, 0.58f, 0.95f);
// A panel over play: its card, and the screen dimmed behind it.
inline const glm::vec4 PANEL_CARD(0.06f, 0.12f, 0.26f, 0.96f);
inline const glm::vec4 SCREEN_DIM(0, 0, 0, 0.55f);
} // namespace Palette

class UIBuilder {
public:
    // A button's least height in canvas units: 44 points on the smallest phone the layout serves.
    static constexpr float THUMB = 150;

    // A canvas object at the scene's top, laid out for the 1080x1920 reference resolution.
    static Engine::Canvas& Canvas(Engine::Scene& scene, const char* name);
    static Engine::SceneObject& Node(Engine::SceneObject& parent, std::string name, Anchor anchor,
                                     glm::vec2 position, glm::vec2 size);
    static Engine::UIText& Text(Engine::SceneObject& parent, std::string name, std::string text,
                                Anchor anchor, glm::vec2 position, glm::vec2 size, float fontSize,
                                glm::vec4 colour = glm::vec4(1), bool outline = true);
    static Engine::UIImage& Image(Engine::SceneObject& parent, std::string name,
                                  std::shared_ptr<Engine::Texture2D> texture, glm::vec4 colour, Anchor anchor,
                                  glm::vec2 position, glm::vec2 size);
    // A rounded button: a coloured plate on a darker lip, with a label; the plate takes the press (and
    // shrinks a little while held). An empty label leaves the plate bare, for an icon.
    static Engine::UIButton& Button(Engine::SceneObject& parent, std::string name, std::string label,
                                    std::function<void()> action, glm::vec4 colour, Anchor anchor,
                                    glm::vec2 position, glm::vec2 size, float fontSize = 56);
    // A plate with rounded corners (a card behind other elements).
    static Engine::UIImage& Plate(Engine::SceneObject& parent, std::string name, glm::vec4 colour,
                                  Anchor anchor, glm::vec2 position, glm::vec2 size, float cornerRadius);
    // A node the screen's layout stretches over one of its regions (what its children anchor to follows
    // the window).
    static Engine::SceneObject& RegionNode(ScreenLayout& layout, Engine::SceneObject& parent,
                                           std::string name, ScreenLayout::Region region);
};

} // namespace App
