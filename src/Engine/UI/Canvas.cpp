// Canvas scaling, traversal and drawing.
#include "Engine/UI/Canvas.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/UI/UIGraphic.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UISystem.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>

namespace Engine {

namespace {
// Turns the screen size into a canvas scale, hands placements down the object tree and draws the
// graphics it meets. RootPlacement divides the pixel size by ScaleFactor, Walk starts from that
// placement, and WalkNode derives a child's placement from its parent's before going deeper.
// Parents are visited before their children and siblings in order, so in DrawAll later visits
// paint over earlier ones. An inactive descendant cuts off its whole subtree.
void WalkNode(SceneObject& object, const UIPlacement& parent,
              const std::function<void(SceneObject&, const UIPlacement&)>& visit) {
    if (!object.IsLive() || !object.ActiveSelf())
        return;
    const UIPlacement placement = UIRect::Place(parent, object);
    visit(object, placement);
    for (const auto& child : object.Children())
        WalkNode(*child, placement, visit);
}
} // namespace

void Canvas::OnWake() {
    GetRuntime().EnsureSystem<UISystem>();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    // Clamping alone would let NaN through and from there into the scale; infinities also become
    // 0.5 rather than an end of the range.
    m_Match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
}

float Canvas::ScaleFactor() const {
    const Application& app = GetRuntime().App();
    // At least one pixel, because the logarithm of a zero size would be minus infinity.
    const float w = static_cast<float>(std::max(1, app.ScreenWidth()));
    const float h = static_cast<float>(std::max(1, app.ScreenHeight()));
    if (m_Reference.x <= 0 || m_Reference.y <= 0)
        return 1.0f;
    // Blending in log space keeps the scale symmetric: halfway between ×2 and ×0.5 is ×1.
    const float logW = std::log2(w / m_Reference.x), logH = std::log2(h / m_Reference.y);
    // With reference 1080x1920 on a 2160x1920 screen, logW is 1 and logH is 0: match 0 gives 2,
    // match 1 gives 1, match 0.5 about 1.41.
    return std::exp2(logW + (logH - logW) * m_Match);
}

UIPlacement Canvas::RootPlacement() const {
    const Application& app = GetRuntime().App();
    const float s = ScaleFactor();
    UIPlacement placement;
    placement.rect =
        Rect{0, 0, static_cast<float>(app.ScreenWidth()) / s, static_cast<float>(app.ScreenHeight()) / s};
    placement.scale = glm::vec2(s);
    // Only the opacity of the canvas object's own UIRect counts here; the rect itself is the full
    // screen.
    if (const UIRect* rect = Object().GetComponent<UIRect>())
        placement.alpha = rect->Alpha();
    return placement;
}

void Canvas::Walk(const std::function<void(SceneObject&, const UIPlacement&)>& visit) const {
    const UIPlacement root = RootPlacement();
    visit(Object(), root);
    for (const auto& child : Object().Children())
        WalkNode(*child, root, visit);
}

std::vector<Canvas*> Canvas::RootCanvases(const Runtime& runtime) {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : runtime.FindComponents<Canvas>()) {
        if (!canvas->IsActiveAndEnabled())
            continue;
        bool nested = false;
        // The outer canvas's walk already reaches a nested one, so listing it as a root too would
        // visit its objects twice.
        for (const SceneObject* up = canvas->Object().Parent(); up != nullptr && !nested; up = up->Parent())
            nested = up->GetComponent<Canvas>() != nullptr;
        if (!nested)
            roots.push_back(canvas);
    }
    // Stable, so canvases with equal sort order keep the order in which they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return roots;
}

void Canvas::DrawAll(Runtime& runtime, ImDrawList& list, GuiSystem& gui) {
    const float screenHeight = static_cast<float>(runtime.App().ScreenHeight());
    for (Canvas* canvas : RootCanvases(runtime))
        canvas->Walk([&](SceneObject& object, const UIPlacement& placement) {
            // Skips only this object's graphics; its children are still visited with their own
            // placements.
            if (placement.alpha <= 0.0f)
                return;
            // On a 1000 pixel high screen, a clip with y 100 and height 200 runs from 700 to 900
            // here.
            if (placement.clipped) // ImGui's clip rectangles have their origin at the top left
                list.PushClipRect(
                    ImVec2(placement.clip.x, screenHeight - placement.clip.y - placement.clip.height),
                    ImVec2(placement.clip.x + placement.clip.width, screenHeight - placement.clip.y), true);
            for (const auto& component : object.Components())
                if (auto* graphic = ComponentAs<UIGraphic>(component.get()))
                    if (graphic->IsLive() && graphic->IsActiveAndEnabled())
                        graphic->Draw(list, UIDrawContext{gui, placement, screenHeight});
            if (placement.clipped)
                list.PopClipRect();
        });
}

} // namespace Engine
