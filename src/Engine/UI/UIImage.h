// An image of the retained UI: a colour over an optional texture (plain colour without one), filled
// horizontally from the left by a fill amount.
#pragma once

#include "Engine/UI/Texture2D.h"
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

    void Draw(ImDrawList& list, const UIDrawContext& context) override;

private:
    std::shared_ptr<Texture2D> m_Texture;
    float m_Fill = 1.0f;
};

} // namespace Engine
