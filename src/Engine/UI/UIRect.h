// Layout of a UI element inside its parent's rectangle: anchors (fractions of the parent), pivot (a
// fraction of the element), position of the pivot from the anchors, and size beyond the anchors' span.
// The object's local scale (x, y) scales the element and its children about the pivot. An object with
// no UIRect below a canvas fills its parent.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/UI/UIPlacement.h"

#include <glm/glm.hpp>

namespace Engine {

class SceneObject;

class UIRect : public Component {
public:
    // The layout rectangle for a parent rectangle, in the parent's units.
    static Rect Layout(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                       glm::vec2 anchoredPosition, glm::vec2 sizeDelta);
    // `object` placed inside `parent` (the placement of its parent object).
    static UIPlacement Place(const UIPlacement& parent, const SceneObject& object);
    // `object` placed through its ancestors up to its canvas; without a canvas the screen is the root.
    static UIPlacement PlacementOf(const SceneObject& object);

    glm::vec2 AnchorMin() const { return m_AnchorMin; }
    glm::vec2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
        m_AnchorMin = anchorMin;
        m_AnchorMax = anchorMax;
    }
    glm::vec2 Pivot() const { return m_Pivot; }
    void SetPivot(glm::vec2 pivot) { m_Pivot = pivot; }
    glm::vec2 AnchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(glm::vec2 position) { m_AnchoredPosition = position; }
    glm::vec2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(glm::vec2 size) { m_SizeDelta = size; }
    // Everything at once.
    void Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
             glm::vec2 sizeDelta);
    // Anchors at 0 and 1 with no margins: the element covers its parent.
    void Stretch();
    // Opacity of the element and its children, 0..1 (animations fade through it).
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha);

    UIPlacement Placement() const { return PlacementOf(Object()); }
    Rect LocalRect() const { return Placement().rect; }
    // Screen pixels, origin at the bottom left.
    Rect ScreenRect() const { return Placement().ScreenRect(); }

private:
    glm::vec2 m_AnchorMin{0.5f};
    glm::vec2 m_AnchorMax{0.5f};
    glm::vec2 m_Pivot{0.5f};
    glm::vec2 m_AnchoredPosition{0.0f};
    glm::vec2 m_SizeDelta{100.0f};
    float m_Alpha = 1.0f;
};

} // namespace Engine
