// A raw image of the retained UI: a texture drawn through a texture-coordinate rectangle. Coordinates
// beyond 0..1 repeat a repeating texture, so moving the rectangle scrolls the picture.
#pragma once

#include "Engine/Render/Texture2D.h"
#include "Engine/UI/UIGraphic.h"

#include <memory>

namespace Engine {

class UIRawImage : public UIGraphic {
public:
    UIRawImage() : UIGraphic(true) {}
    explicit UIRawImage(std::shared_ptr<Texture2D> texture)
        : UIGraphic(true), m_Texture(std::move(texture)) {}

    const std::shared_ptr<Texture2D>& Texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { m_Texture = std::move(texture); }
    // In texture widths and heights; (0, 0) is the texture's top-left corner.
    Rect UvRect() const { return m_UvRect; }
    void SetUvRect(Rect uv) { m_UvRect = uv; }

    void Draw(ImDrawList& list, const UIDrawContext& context) override;

private:
    std::shared_ptr<Texture2D> m_Texture;
    Rect m_UvRect{0, 0, 1, 1};
};

} // namespace Engine
