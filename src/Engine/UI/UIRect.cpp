// UI layout arithmetic.
#include "Engine/UI/UIRect.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIMask.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Finds where a UI object lies by climbing to its root and placing each ancestor on the way back
// down. PlacementOf does the climbing, Place adds one object to its parent's placement, and Layout
// supplies the unscaled rectangle. Scale stays out of the rectangle and travels as an offset and a
// factor, together with alpha and the clip. Nothing is cached, so every query walks the ancestors
// again.
Rect UIRect::Layout(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                    glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    const glm::vec2 origin(parent.x, parent.y), size(parent.width, parent.height);
    const glm::vec2 lo = origin + size * anchorMin;
    const glm::vec2 hi = origin + size * anchorMax;
    const glm::vec2 own = (hi - lo) + sizeDelta;
    // In a parent 800 wide at x 0, with anchors and pivot at 0.5, position 10 and size 100, the
    // pivot lands at 410 and the left edge at 360.
    const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - own * pivot;
    return Rect{min.x, min.y, own.x, own.y};
}

void UIRect::Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                 glm::vec2 sizeDelta) {
    m_AnchorMin = anchorMin;
    m_AnchorMax = anchorMax;
    m_Pivot = pivot;
    m_AnchoredPosition = anchoredPosition;
    m_SizeDelta = sizeDelta;
}

void UIRect::Stretch() {
    Set(glm::vec2(0), glm::vec2(1), glm::vec2(0.5f), glm::vec2(0), glm::vec2(0));
}

void UIRect::SetAlpha(float alpha) {
    // NaN and both infinities give 0, so a broken value hides the element.
    m_Alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
}

UIPlacement UIRect::Place(const UIPlacement& parent, const SceneObject& object) {
    // Starting from the parent's values lets an object without a UIRect keep its rectangle, and
    // passes alpha and clip down.
    UIPlacement placement = parent;
    const UIRect* rect = object.GetComponent<UIRect>();
    glm::vec2 pivot(0.5f);
    if (rect != nullptr) {
        placement.rect = Layout(parent.rect, rect->m_AnchorMin, rect->m_AnchorMax, rect->m_Pivot,
                                rect->m_AnchoredPosition, rect->m_SizeDelta);
        pivot = rect->m_Pivot;
        placement.alpha *= rect->m_Alpha;
    }
    // Scaling about the pivot: p -> pivot + (p - pivot) × s, then the parent's mapping.
    const glm::vec3 localScale = object.GetTransform().LocalScale();
    const glm::vec2 s(localScale.x, localScale.y);
    const glm::vec2 pivotAt = glm::vec2(placement.rect.x, placement.rect.y) +
                              glm::vec2(placement.rect.width, placement.rect.height) * pivot;
    // Keeps the pivot fixed on screen: under an identity parent, pivot 100 and scale 2 give offset
    // -100, so 100 maps to 100 and 110 to 120.
    placement.offset = parent.offset + parent.scale * (pivotAt - pivotAt * s);
    placement.scale = parent.scale * s;
    if (object.GetComponent<UIMask>() != nullptr) {
        // Needs the offset and scale set above, since the clip is in screen pixels.
        const Rect own = placement.ScreenRect();
        if (placement.clipped) {
            const float x0 = std::max(own.x, placement.clip.x), y0 = std::max(own.y, placement.clip.y);
            const float x1 = std::min(own.x + own.width, placement.clip.x + placement.clip.width);
            const float y1 = std::min(own.y + own.height, placement.clip.y + placement.clip.height);
            // Nested masks intersect; when they don't overlap the size becomes 0, not negative.
            placement.clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        } else {
            placement.clip = own;
        }
        placement.clipped = true;
    }
    return placement;
}

UIPlacement UIRect::PlacementOf(const SceneObject& object) {
    // The canvas ends the climb with its own root placement, so a UIRect on the canvas object
    // itself is not applied here.
    if (const Canvas* canvas = object.GetComponent<Canvas>())
        return canvas->RootPlacement();
    if (object.Parent() != nullptr)
        return Place(PlacementOf(*object.Parent()), object);
    // Not under a canvas: the screen in pixels is the parent.
    UIPlacement screen;
    if (Runtime* runtime = Runtime::TryCurrent())
        screen.rect = Rect{0, 0, static_cast<float>(runtime->App().ScreenWidth()),
                           static_cast<float>(runtime->App().ScreenHeight())};
    return Place(screen, object);
}

} // namespace Engine
