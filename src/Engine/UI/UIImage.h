// An image of the retained UI: a colour over an optional texture (plain colour without one), filled
// horizontally from the left by a fill amount.
#pragma once

#include "Engine/Render/Texture2D.h"
#include "Engine/UI/UIGraphic.h"

#include <memory>

namespace Engine {

class UIImage : public UIGraphic {
public:
    UIImage() : UIGraphic(true) {}
    explicit UIImage(std::shared_ptr<Texture2D> texture) : UIGraphic(true), m_Texture(std::move(texture)) {}

    const std::shared_ptr<Texture2D>& Texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { m_Texture = std::move(texture); }
    // 0..1; values outside are clamped, a value that is not a number counts as 0.
    float FillAmount() const { return m_Fill; }
    void SetFillAmount(float amount);
    // Rounded corners, in canvas units (0: square).
    float CornerRadius() const { return m_CornerRadius; }
    void SetCornerRadius(float radius) { m_CornerRadius = radius > 0 ? radius : 0.0f; }
    // A copy in `colour` drawn first, `offset` canvas units away (y up): a drop shadow or a button's lip.
    void SetShadow(glm::vec2 offset, glm::vec4 colour) {
        m_ShadowOffset = offset;
        m_ShadowColor = colour;
    }

    void Draw(ImDrawList& list, const UIDrawContext& context) override;

private:
    std::shared_ptr<Texture2D> m_Texture;
    float m_Fill = 1.0f;
    float m_CornerRadius = 0.0f;
    glm::vec2 m_ShadowOffset{0.0f};
    glm::vec4 m_ShadowColor{0.0f};
};

} // namespace Engine
