// Laying the screen out for the window's shape.
#include "Game/ScreenLayout.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIRect.h"
#include "Game/CameraFit.h"
#include "Sdk/MediationSdk.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PHONE_BANNER_POINTS = 50, TABLET_BANNER_POINTS = 90;
// Where the gun's origin stands, in shares of the screen: right of the object's centre and low, above
// the banner strip (landscape: further right, since the object's room starts right of the HUD column). On
// a 9:16 phone this is where the level check measures the spray's reach from.
constexpr float GUN_X_PORTRAIT = 0.81f, GUN_X_LANDSCAPE = 0.88f;
constexpr float GUN_Y = 0.19f;
constexpr float GUN_ABOVE_STRIP = 0.13f;

// The enum's values are the indices into m_Regions, so a new region needs a larger array and a
// rectangle set in Apply.
size_t Index(ScreenLayout::Region region) {
    return static_cast<size_t>(region);
}

} // namespace

Engine::Rect ScreenLayout::BannerStrip(const Engine::Application& app) {
    const float points = Sdk::MediationSdk::IsTabletScreen(app) ? TABLET_BANNER_POINTS : PHONE_BANNER_POINTS;
    // The height is counted from the screen's bottom edge and so includes the safe area's inset.
    // With 2 pixels a point and no inset, a phone's strip is (50 + 8) * 2 = 116 pixels high.
    const float top = std::max(0.0f, app.SafeArea().y) + (points + BANNER_GAP_POINTS) * PixelsPerPoint(app);
    return Engine::Rect{0, 0, static_cast<float>(app.ScreenWidth()), top};
}

void ScreenLayout::Place(Engine::SceneObject& node, Region region) {
    // A node placed twice keeps both entries; they are applied in order, so the later region wins.
    m_Placed.emplace_back(region, node.GetHandle());
    Apply();
}

Engine::Rect ScreenLayout::RegionRect(Region region) const {
    return m_Regions[Index(region)];
}

void ScreenLayout::Apply() {
    const Engine::Application& app = GetRuntime().App();
    // At least 1, since both sizes are divisors further down.
    const float width = static_cast<float>(std::max(1, app.ScreenWidth()));
    const float height = static_cast<float>(std::max(1, app.ScreenHeight()));
    const Engine::Canvas* canvas = Object().GetComponent<Engine::Canvas>();
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;

    // The screen above the strip and inside the safe area.
    const Engine::Rect safe = app.SafeArea();
    const float bottom = BannerStrip(app).height;
    // Leaves at least one pixel above the strip, even when the strip is taller than the window.
    // The clamps below do the same for the width, and keep their lower bound from passing the
    // upper one.
    const float top = std::max(bottom + 1, std::min(height, safe.y + safe.height));
    const float left = std::clamp(safe.x, 0.0f, width - 1);
    const float right = std::clamp(safe.x + safe.width, left + 1, width);
    const Engine::Rect screen{left, bottom, right - left, top - bottom};

    Engine::Rect column, row, view;
    if (IsLandscape(app)) {
        // Canvas units times the scale give pixels. At a scale of 0.5 the column wants 430 pixels,
        // but a screen 800 wide caps it at 400.
        const float columnWidth = std::min(COLUMN_WIDTH * scale, screen.width / 2);
        column = {screen.x, screen.y, columnWidth, screen.height};
        row = {screen.x, screen.y, columnWidth, std::min(BUTTON_ROW * scale, screen.height)};
        const float viewLeft = column.x + column.width + 0.02f * width;
        const float viewBottom = screen.y + 0.04f * height;
        view = {viewLeft, viewBottom, screen.x + screen.width - 0.03f * width - viewLeft,
                top - 0.05f * height - viewBottom};
    } else {
        const float columnHeight = std::min(HUD_HEIGHT * scale, screen.height / 2);
        column = {screen.x, top - columnHeight, screen.width, columnHeight};
        // The HUD takes at most half of the height and the buttons at most a quarter, so at least
        // a quarter stays free between them.
        row = {screen.x, screen.y, screen.width, std::min(BUTTON_ROW * scale, screen.height / 4)};
        // The band gives way to the buttons and the HUD where they reach into it. In a window 1920
        // high it runs from about 538 to 1382 when neither does.
        const float viewBottom = std::max(row.y + row.height, PORTRAIT_VIEW_BOTTOM * height);
        const float viewTop = std::min(column.y, PORTRAIT_VIEW_TOP * height);
        view = {screen.x + 0.06f * screen.width, viewBottom, 0.88f * screen.width,
                std::max(1.0f, viewTop - viewBottom)};
    }
    m_Regions[Index(Region::Screen)] = screen;
    m_Regions[Index(Region::HudColumn)] = column;
    m_Regions[Index(Region::ButtonRow)] = row;
    m_Regions[Index(Region::View)] = view;

    // Each placed node covers its region, in its parent's canvas units.
    std::erase_if(m_Placed, [](const auto& placed) { return !placed.second.IsLive(); });
    for (const auto& [region, handle] : m_Placed) {
        // Dead handles were removed just above, so this pointer needs no null test.
        Engine::SceneObject* node = handle.Get();
        auto* rect = node->GetComponent<Engine::UIRect>();
        // Such a node is only passed over; it stays in the list and is laid out once it has both.
        if (rect == nullptr || node->Parent() == nullptr)
            continue;
        const Engine::UIPlacement parent = Engine::UIRect::PlacementOf(*node->Parent());
        const Engine::Rect r = m_Regions[Index(region)];
        // Both corners are converted, so the size comes out in canvas units too: pixels 100 to 500
        // at scale 2 and offset 0 become 50 to 250, a size of 200.
        const glm::vec2 lo = (glm::vec2(r.x, r.y) - parent.offset) / parent.scale;
        const glm::vec2 hi = (glm::vec2(r.x + r.width, r.y + r.height) - parent.offset) / parent.scale;
        rect->Set(glm::vec2(0), glm::vec2(0), glm::vec2(0), lo - glm::vec2(parent.rect.x, parent.rect.y),
                  hi - lo);
    }

    if (CameraFit* fit = cameraFit.Get()) {
        const glm::vec2 lo(view.x / width, view.y / height);
        const glm::vec2 hi((view.x + view.width) / width, (view.y + view.height) / height);
        // The camera is fitted again only when its room has changed, although this runs every
        // frame.
        if (lo != fit->viewportMin || hi != fit->viewportMax) {
            fit->viewportMin = lo;
            fit->viewportMax = hi;
            fit->Fit(); // in this frame, not the next
        }
    }
    PlaceGun();
}

void ScreenLayout::PlaceGun() {
    Engine::SceneObject* gun = waterGun.Get();
    if (gun == nullptr)
        return;
    const Engine::Application& app = GetRuntime().App();
    const float width = static_cast<float>(std::max(1, app.ScreenWidth()));
    const float height = static_cast<float>(std::max(1, app.ScreenHeight()));
    const float vx = IsLandscape(app) ? GUN_X_LANDSCAPE : GUN_X_PORTRAIT;
    // The strip lifts the gun once it takes more than 6% of the height: at 4% the gun stays at
    // 0.19, at 20% it goes up to 0.33.
    const float vy = std::max(GUN_Y, BannerStrip(app).height / height + GUN_ABOVE_STRIP);
    // The point at that viewport position, gunDepth in front of the camera at its resting field of view.
    const float tanHalf = Engine::Steady::Tan(glm::radians(gunFieldOfView) / 2);
    // Half the view's height at that depth is gunDepth * tanHalf, about 0.78 for 1.5 and 55
    // degrees; a viewport y of 0.19 is -0.62 of it, about -0.48. The x part is also multiplied by
    // the aspect ratio. The resting angle is used, not the camera's current one, so the gun does
    // not shift while the view narrows.
    gun->GetTransform().SetLocalPosition(
        {(2 * vx - 1) * gunDepth * tanHalf * width / height, (2 * vy - 1) * gunDepth * tanHalf, gunDepth});
}
