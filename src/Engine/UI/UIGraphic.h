// Something a canvas draws (text, image, raw image): a colour, a tint that controls may set, and whether
// it catches the pointer (a catching element on top hides what lies beneath it from the pointer).
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/UI/UIPlacement.h"

#include <glm/glm.hpp>

struct ImDrawList;
struct ImVec2;

namespace Engine {

class GuiSystem;

struct UIDrawContext {
    GuiSystem& gui;
    const UIPlacement& placement;
    float screenHeight; // pixels; GUI drawing runs top-down from here
};

class UIGraphic : public Component {
public:
    glm::vec4 Color() const { return m_Color; }
    void SetColor(glm::vec4 colour) { m_Color = colour; }
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool catches) { m_RaycastTarget = catches; }
    glm::vec4 Tint() const { return m_Tint; }
    void SetTint(glm::vec4 tint) { m_Tint = tint; }

    virtual void Draw(ImDrawList& list, const UIDrawContext& context) = 0;

protected:
    explicit UIGraphic(bool raycastTarget) : m_RaycastTarget(raycastTarget) {}
    // Colour × tint, with alpha × the placement's alpha.
    glm::vec4 DrawColor(const UIDrawContext& context) const;
    // The screen rectangle in GUI coordinates (origin top left): min and max corners.
    static void GuiCorners(const UIDrawContext& context, ImVec2& min, ImVec2& max);
    static unsigned PackColor(glm::vec4 colour);

private:
    glm::vec4 m_Color{1.0f};
    glm::vec4 m_Tint{1.0f};
    bool m_RaycastTarget;
};

} // namespace Engine
