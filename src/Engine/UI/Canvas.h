// The root of a retained UI tree: covers the screen and scales its units from a portrait reference
// resolution. Canvases draw in ascending sort order (then scene order); inside one, children draw over
// their parents and later siblings over earlier ones. The same order decides which element is on top for
// the pointer.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/UI/UIPlacement.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

struct ImDrawList;

namespace Engine {

class GuiSystem;
class Runtime;
class SceneObject;

class Canvas : public Component {
public:
    static constexpr glm::vec2 DEFAULT_REFERENCE{1080.0f, 1920.0f};

    glm::vec2 ReferenceResolution() const { return m_Reference; }
    void SetReferenceResolution(glm::vec2 reference) { m_Reference = reference; }
    // 0 matches the screen's width to the reference width, 1 its height, between: a blend of both.
    float MatchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float match);
    int SortOrder() const { return m_SortOrder; }
    void SetSortOrder(int order) { m_SortOrder = order; }

    // Screen pixels per canvas unit, from the current screen size.
    float ScaleFactor() const;
    // The whole screen in canvas units, mapped to pixels.
    UIPlacement RootPlacement() const;

    // Visits the canvas object and its active descendants in drawing order with their placements.
    void Walk(const std::function<void(SceneObject&, const UIPlacement&)>& visit) const;
    // Active, enabled canvases that are not inside another canvas, in drawing order.
    static std::vector<Canvas*> RootCanvases(const Runtime& runtime);
    // Draws every canvas's graphics into `list` (GUI coordinates: origin top left).
    static void DrawAll(Runtime& runtime, ImDrawList& list, GuiSystem& gui);

protected:
    void OnWake() override;

private:
    glm::vec2 m_Reference = DEFAULT_REFERENCE;
    float m_Match = 0.5f;
    int m_SortOrder = 0;
};

} // namespace Engine
