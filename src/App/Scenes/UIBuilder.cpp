// Building retained UI from code.
#include "App/Scenes/UIBuilder.h"

#include "Engine/Core/Scene.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"

#include <algorithm>

namespace App {

// Assembles the game's UI from a few stacked helpers, each of which returns a reference to what it
// made, so the caller can adjust it or hang more nodes on it. Node creates a child object and
// gives it its rectangle; Text, Image and RegionNode start from such a node, Plate is an Image
// without a texture, and Button is a Plate with a press action and perhaps a label. A screen
// begins with Canvas and grows downwards through the parent references. The helpers keep no state
// of their own.
Engine::Canvas& UIBuilder::Canvas(Engine::Scene& scene, const char* name) {
    Engine::SceneObject& object = scene.CreateObject(name);
    auto& canvas = object.AddComponent<Engine::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(0.5f);
    return canvas;
}

Engine::SceneObject& UIBuilder::Node(Engine::SceneObject& parent, std::string name, Anchor anchor,
                                     glm::vec2 position, glm::vec2 size) {
    Engine::SceneObject& node = parent.CreateChild(std::move(name));
    node.AddComponent<Engine::UIRect>().Set(anchor.min, anchor.max, anchor.pivot, position, size);
    return node;
}

Engine::UIText& UIBuilder::Text(Engine::SceneObject& parent, std::string name, std::string text,
                                Anchor anchor, glm::vec2 position, glm::vec2 size, float fontSize,
                                glm::vec4 colour, bool outline) {
    Engine::SceneObject& node = Node(parent, std::move(name), anchor, position, size);
    auto& label = node.AddComponent<Engine::UIText>(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(colour);
    if (outline)
        label.SetOutline(2, glm::vec4(0.05f, 0.1f, 0.2f, 0.9f));
    return label;
}

Engine::UIImage& UIBuilder::Image(Engine::SceneObject& parent, std::string name,
                                  std::shared_ptr<Engine::Texture2D> texture, glm::vec4 colour, Anchor anchor,
                                  glm::vec2 position, glm::vec2 size) {
    Engine::SceneObject& node = Node(parent, std::move(name), anchor, position, size);
    auto& image = node.AddComponent<Engine::UIImage>(std::move(texture));
    image.SetColor(colour);
    return image;
}

Engine::UIButton& UIBuilder::Button(Engine::SceneObject& parent, std::string name, std::string label,
                                    std::function<void()> action, glm::vec4 colour, Anchor anchor,
                                    glm::vec2 position, glm::vec2 size, float fontSize) {
    constexpr float LIP = 12.0f;
    // Half the shorter side as the corner radius turns the ends into half circles: a 400x150
    // button gets 75.
    Engine::UIImage& plate =
        Plate(parent, std::move(name), colour, anchor, position, size, std::min(size.x, size.y) / 2);
    // The lip is the plate's own shadow, moved 12 units down (y grows upwards) and darkened to
    // 55%: a green of 0.72 becomes 0.396. Its alpha is fixed at 1, so the lip stays opaque under a
    // translucent plate.
    plate.SetShadow({0, -LIP}, glm::vec4(glm::vec3(colour) * 0.55f, 1.0f));
    auto& button = plate.Object().AddComponent<Engine::UIButton>(std::move(action));
    if (!label.empty())
        Text(plate.Object(), "Label", std::move(label), Anchor::Fill(), {0, 0}, {0, 0}, fontSize);
    return button;
}

Engine::UIImage& UIBuilder::Plate(Engine::SceneObject& parent, std::string name, glm::vec4 colour,
                                  Anchor anchor, glm::vec2 position, glm::vec2 size, float cornerRadius) {
    Engine::UIImage& plate = Image(parent, std::move(name), nullptr, colour, anchor, position, size);
    plate.SetCornerRadius(cornerRadius);
    return plate;
}

Engine::SceneObject& UIBuilder::RegionNode(ScreenLayout& layout, Engine::SceneObject& parent,
                                           std::string name, ScreenLayout::Region region) {
    Engine::SceneObject& node = Node(parent, std::move(name), Anchor::Fill(), {0, 0}, {0, 0});
    // The node fills its parent only until the layout places it; its UIRect already exists when
    // Place receives it.
    layout.Place(node, region);
    return node;
}

} // namespace App
