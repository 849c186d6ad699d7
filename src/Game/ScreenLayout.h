// Places the game's screen for the window's shape, every frame: a strip along the bottom is kept for the
// banner ad (no button, text or play area enters it, so a tap meant for one never reaches the other); the
// HUD sits in a column across the top in portrait and down the left side in landscape, its buttons in a row
// below it (the bottom of the screen in portrait, of the column in landscape); the level's object gets the
// room that is left (the camera's fit) and the water gun stands in that room's lower right, clear of the
// strip.
//
// Elements are placed inside regions: a node registered for a region is stretched over it each frame, so
// what its children anchor to (the region's top-left corner, its bottom edge...) follows the window. The
// top row of the HUD column (CORNER_ROW tall) is for small corner buttons: the sound switch at the left.
#pragma once

#include "Engine/Core/Application.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace Engine {
class Camera;
class Canvas;
class SceneObject;
} // namespace Engine
class CameraFit;

class ScreenLayout : public Engine::Component {
public:
    enum class Region {
        Screen,    // everything above the banner strip, inside the safe area
        HudColumn, // portrait: the top of the screen, HUD_HEIGHT tall; landscape: the left, COLUMN_WIDTH wide
        ButtonRow, // portrait: the bottom of the screen; landscape: the bottom of the column; BUTTON_ROW tall
        View,      // the room left for the object
    };

    // Canvas units.
    static constexpr float CORNER_ROW = 180;
    static constexpr float HUD_HEIGHT = 530;
    static constexpr float COLUMN_WIDTH = 860;
    static constexpr float BUTTON_ROW = 280;
    // The least height of a button, in points (CSS pixels in a browser): a thumb's size.
    static constexpr float MIN_BUTTON_POINTS = 44;
    // Points between the banner and the strip's top, so a finger aimed at the one does not reach the other.
    static constexpr float BANNER_GAP_POINTS = 8;
    // The object's room in portrait lies within these shares of the screen's height (the gun stands below);
    // on a 9:16 phone it is exactly that band.
    static constexpr float PORTRAIT_VIEW_BOTTOM = 0.28f, PORTRAIT_VIEW_TOP = 0.72f;

    // Scene data.
    Engine::Handle<CameraFit> cameraFit;
    Engine::Handle<Engine::SceneObject> waterGun; // below the camera
    float gunDepth = 1.5f;                        // the gun's distance in front of the camera
    float gunFieldOfView = 55;                    // degrees: the camera's field of view at rest

    // Stretches `node` (a UI element below this canvas) over `region` from now on.
    void Place(Engine::SceneObject& node, Region region);
    // Lays the screen out now (also done every frame).
    void Apply();

    // The strip kept free for the banner ad: the screen's full width from its bottom (or the safe area's)
    // up to the banner's height plus the gap. Screen pixels, origin at the bottom left.
    static Engine::Rect BannerStrip(const Engine::Application& app);
    static bool IsLandscape(const Engine::Application& app) { return app.ScreenWidth() > app.ScreenHeight(); }
    // Screen pixels of one point (1/160 inch; a CSS pixel in a browser).
    static float PixelsPerPoint(const Engine::Application& app) { return app.Dpi() / 160.0f; }
    // A region's rectangle in screen pixels (origin at the bottom left), as laid out last.
    Engine::Rect RegionRect(Region region) const;

protected:
    void OnStart() override { Apply(); }
    void OnFrame() override { Apply(); }

private:
    void PlaceGun();

    std::vector<std::pair<Region, Engine::Handle<Engine::SceneObject>>> m_Placed;
    Engine::Rect m_Regions[4];
};
