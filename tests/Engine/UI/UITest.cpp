// Retained UI: layout from anchors, pointer routing through the event system, play area, fill, animator.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/PlayArea.h"
#include "Engine/UI/UIAnimator.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIEventSystem.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using Engine::Rect;
using glm::vec2;

// Compares the four fields one by one with a tolerance of 0.001, because layout goes through float
// fractions and scales. The label is printed with each failing field, which is how a failure in a
// table of cases is traced to its row.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// One row of the layout table. The fields from anchorMin to size stand in the order in which
// UIRect::Layout takes them after the parent, so an aggregate row reads like a call.
struct LayoutCase {
    const char* name;
    vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
};

// Each expected rectangle follows from two steps per axis. The extent is the parent's extent times
// (anchorMax - anchorMin) plus size. The origin is the parent's origin plus the point between the
// anchors at the pivot's fraction, plus position, minus pivot times extent. For the stretched row
// the width is 1080 - 20 = 1060 and x is 540 - 530 = 10. The y axis points up, so y is the bottom
// edge.
TEST(UILayoutTest, AnchorsPivotAndPositionGiveTheRectangle) {
    const Rect parent{0, 0, 1080, 1920};
    const LayoutCase cases[] = {
        {"centred", vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(0), vec2(100, 50), {490, 935, 100, 50}},
        {"bottom-left corner", vec2(0), vec2(0), vec2(0), vec2(10, 20), vec2(100, 50), {10, 20, 100, 50}},
        {"top-right corner", vec2(1), vec2(1), vec2(1), vec2(-10, -20), vec2(100, 50), {970, 1850, 100, 50}},
        {"stretched with margins",
         vec2(0),
         vec2(1),
         vec2(0.5f),
         vec2(0),
         vec2(-20, -40),
         {10, 20, 1060, 1880}},
        {"bottom strip", vec2(0), vec2(1, 0), vec2(0.5f, 0), vec2(0, 30), vec2(0, 100), {0, 30, 1080, 100}},
        {"slid left of centre",
         vec2(0.5f),
         vec2(0.5f),
         vec2(0.5f),
         vec2(-612, 0),
         vec2(1224, 40),
         {-684, 940, 1224, 40}},
        {"pivot off centre",
         vec2(0.5f),
         vec2(0.5f),
         vec2(0.25f, 1),
         vec2(0),
         vec2(200, 100),
         {490, 860, 200, 100}},
    };
    for (const auto& c : cases)
        ExpectRect(Engine::UIRect::Layout(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size),
                   c.expected, c.name);
    // Inside an offset parent the anchors are fractions of that parent.
    ExpectRect(Engine::UIRect::Layout(Rect{100, 200, 400, 300}, vec2(0.5f, 0), vec2(0.5f, 0), vec2(0.5f, 0),
                                      vec2(0, 10), vec2(50, 20)),
               Rect{275, 210, 50, 20}, "offset parent");
}

// On a square 1080 screen the two ratios to the 1080×1920 reference differ: 1 for the width and
// 0.5625 for the height. Match 0 takes the first and match 1 the second.
TEST(UILayoutTest, CanvasScaleMatchesWidthOrHeight) {
    Testing::TestWorld world;
    Engine::Canvas* canvas = nullptr;
    world.AddScene(
        0, [&](Engine::Scene& s) { canvas = &s.CreateObject("Canvas").AddComponent<Engine::Canvas>(); });
    world.Runtime().App().SetScreenSize(1080, 1080);
    // Match 0.5 expects the geometric mean, sqrt(1 × 0.5625) = 0.75. A plain average would give
    // 0.78125, so this row fixes that the blend is made on a logarithmic scale.
    const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {1.0f, 0.5625f}, {0.5f, 0.75f}};
    for (auto [match, scale] : cases) {
        canvas->SetMatchWidthOrHeight(match);
        EXPECT_NEAR(canvas->ScaleFactor(), scale, 1e-5f) << "match " << match;
    }
}

// Checks the whole chain from canvas units to pixels. The panel's 400×200 units become 200×100
// pixels hung from the top-right corner (540, 960), so its origin is (340, 860).
TEST(UILayoutTest, ScreenRectFollowsCanvasScaleParentsAndLocalScale) {
    Testing::TestWorld world; // 540×960 screen: half the reference resolution
    Engine::SceneObject* panel = nullptr;
    Engine::UIRect* inner = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        panel = &canvas.CreateChild("Panel");
        panel->AddComponent<Engine::UIRect>().Set(vec2(1), vec2(1), vec2(1), vec2(0), vec2(400, 200));
        inner = &panel->CreateChild("Inner").AddComponent<Engine::UIRect>();
        // Stretched over the panel with 40 units taken off each extent, which the centred pivot
        // splits into 20 units, or 10 pixels, per side: 340 + 10 = 350 and 200 - 20 = 180.
        inner->Set(vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(-40, -40));
    });
    ExpectRect(panel->GetComponent<Engine::UIRect>()->ScreenRect(), Rect{340, 860, 200, 100}, "panel");
    ExpectRect(inner->ScreenRect(), Rect{350, 870, 180, 80}, "inner");
    // Halving the panel's scale shrinks it and its children towards its pivot, the top-right corner.
    panel->GetTransform().SetLocalScale(glm::vec3(0.5f, 0.5f, 1));
    ExpectRect(panel->GetComponent<Engine::UIRect>()->ScreenRect(), Rect{440, 910, 100, 50}, "scaled panel");
    ExpectRect(inner->ScreenRect(), Rect{445, 915, 90, 40}, "inner of scaled panel");
}

// A canvas with an event system; elements are placed by their bottom-left corner in canvas units
// (the 540×960 test screen shows them at half size).
class UIRoutingTest : public ::testing::Test {
protected:
    // Build is called from SetUp and not from a constructor, because a virtual call made while the
    // base is being constructed would not reach the derived fixture's override. AddScene runs the
    // builder before it returns, so the pointers are set when a test body starts.
    void SetUp() override {
        world.AddScene(0, [&](Engine::Scene& s) {
            events = &s.CreateObject("EventSystem").AddComponent<Engine::UIEventSystem>();
            canvas = &s.CreateObject("Canvas");
            canvas->AddComponent<Engine::Canvas>();
            Build(s, *canvas);
        });
    }
    virtual void Build(Engine::Scene&, Engine::SceneObject&) {}

    // With both anchors and the pivot at zero, the position is the element's bottom-left corner
    // relative to its parent, and size is its full extent. That lets the tests reckon hit points
    // by plain addition.
    static Engine::SceneObject& Element(Engine::SceneObject& parent, const char* name, vec2 corner,
                                        vec2 size) {
        auto& object = parent.CreateChild(name);
        object.AddComponent<Engine::UIRect>().Set(vec2(0), vec2(0), vec2(0), corner, size);
        return object;
    }
    // The counter is captured by reference, so it has to outlive the button; the fixtures pass
    // their own members. The image gives the button something to draw and to be hit by the
    // pointer.
    static Engine::UIButton& Button(Engine::SceneObject& parent, const char* name, vec2 corner, vec2 size,
                                    int& clicks) {
        auto& object = Element(parent, name, corner, size);
        object.AddComponent<Engine::UIImage>();
        return object.AddComponent<Engine::UIButton>([&clicks] { ++clicks; });
    }
    // A press and, a frame later, a release; positions in canvas units.
    void Tap(vec2 at, vec2 releaseAt) {
        Engine::Input& input = world.Runtime().GetInput();
        input.PressPointer(at * 0.5f);
        world.Step();
        input.ReleasePointer(releaseAt * 0.5f);
        world.Step();
    }
    void Tap(vec2 at) { Tap(at, at); }

    Testing::TestWorld world;
    Engine::UIEventSystem* events = nullptr;
    Engine::SceneObject* canvas = nullptr;
};

// Lays out three separate groups in canvas units. Beneath covers 100 to 500 and OnTop 300 to 700
// on both axes, so they share 300 to 500. Covered spans x 100 to 500 with Blocker over its left
// half. Front and Back fill the same square on two canvases.
class UIButtonRoutingTest : public UIRoutingTest {
protected:
    void Build(Engine::Scene& s, Engine::SceneObject& c) override {
        Button(c, "Beneath", vec2(100, 100), vec2(400, 400), beneath);
        Button(c, "OnTop", vec2(300, 300), vec2(400, 400), onTop);
        // Cover has a rectangle but no image or button, so it merely carries Covered. Blocker is a
        // later sibling of Cover and therefore lies above Cover's child too: order among siblings
        // decides for their whole subtrees.
        auto& cover = Element(c, "Cover", vec2(100, 1000), vec2(400, 400));
        Button(cover, "Covered", vec2(0, 0), vec2(400, 400), covered);
        blocker = &Element(c, "Blocker", vec2(100, 1000), vec2(200, 400)).AddComponent<Engine::UIImage>();
        auto& front = s.CreateObject("FrontCanvas");
        front.AddComponent<Engine::Canvas>().SetSortOrder(5);
        Button(front, "Front", vec2(700, 100), vec2(300, 300), frontClicks);
        // A later canvas with a lower sort order lies beneath the front one.
        auto& back = s.CreateObject("BackCanvas");
        back.AddComponent<Engine::Canvas>().SetSortOrder(-1);
        Button(back, "Back", vec2(700, 100), vec2(300, 300), backClicks);
    }
    int beneath = 0, onTop = 0, covered = 0, frontClicks = 0, backClicks = 0;
    Engine::UIImage* blocker = nullptr;
};

TEST_F(UIButtonRoutingTest, ClickReachesOnlyTheTopmostButton) {
    Tap(vec2(400, 400)); // where both overlap
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(beneath, 0);
    Tap(vec2(150, 150)); // the lower button alone
    EXPECT_EQ(beneath, 1);
    EXPECT_EQ(onTop, 1);
    Tap(vec2(800, 200)); // canvases by sort order, not scene order
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
}

TEST_F(UIButtonRoutingTest, ReleaseAwayFromTheButtonDoesNotClick) {
    Tap(vec2(400, 400), vec2(1000, 1800));
    EXPECT_EQ(onTop, 0);
    EXPECT_EQ(beneath, 0);
    // Released over another button: neither the pressed nor that one clicks.
    Tap(vec2(600, 600), vec2(150, 150));
    EXPECT_EQ(onTop, 0);
    EXPECT_EQ(beneath, 0);
}

// While the pointer is captured, presses do not reach the UI. Clearing the flag does not take
// effect until the finger is up, otherwise the tail of a touch meant for an overlay could click
// what lies under it.
TEST_F(UIButtonRoutingTest, ACapturedPointerRoutesNothingUntilTheCapturingTouchIsLifted) {
    Engine::Input& input = world.Runtime().GetInput();
    input.SetPointerCaptured(true);
    Tap(vec2(150, 150));
    EXPECT_EQ(beneath, 0);
    // The capture ends during a touch (the overlay closed on its press): that touch stays captured.
    input.PressPointer(vec2(150, 150) * 0.5f);
    world.Step();
    input.SetPointerCaptured(false);
    // The flag was just cleared, but the touch that began under capture is still down, so the
    // query keeps answering true.
    EXPECT_TRUE(input.PointerCaptured());
    world.Step();
    input.ReleasePointer(vec2(150, 150) * 0.5f);
    world.Step();
    EXPECT_EQ(beneath, 0);
    EXPECT_FALSE(input.PointerCaptured());
    // A fresh touch after the lift routes normally, which shows that the capture does not linger.
    Tap(vec2(150, 150));
    EXPECT_EQ(beneath, 1);
}

// Blocker spans x 100 to 300, so a tap at 150 meets it and one at 450 meets Covered directly. With
// its raycast target off, the image is passed over and the same point at 150 reaches the button.
TEST_F(UIButtonRoutingTest, ImageOnTopBlocksUnlessItLetsThePointerThrough) {
    Tap(vec2(150, 1100));
    EXPECT_EQ(covered, 0);
    Tap(vec2(450, 1100)); // beside the image
    EXPECT_EQ(covered, 1);
    blocker->SetRaycastTarget(false);
    Tap(vec2(150, 1100));
    EXPECT_EQ(covered, 2);
}

// The two states differ in what happens below. A button that is not interactable still absorbs the
// tap, while an inactive object is left out of the hit test, so the next tap at the same point
// reaches Beneath.
TEST_F(UIButtonRoutingTest, HiddenOrNotInteractableButtonsTakeNoClick) {
    auto* top = canvas->FindChild("OnTop");
    top->GetComponent<Engine::UIButton>()->SetInteractable(false);
    Tap(vec2(400, 400));
    EXPECT_EQ(onTop, 0);
    EXPECT_EQ(beneath, 0); // a disabled button still covers what lies beneath
    top->SetActive(false);
    Tap(vec2(400, 400));
    EXPECT_EQ(beneath, 1);
}

// The play area fills the canvas and appends a word to log for each report, so comparing the
// string checks both the number and the order of reports. Settings is created after it and so lies
// in front, covering pixels 0 to 100 by 850 to 950.
class UIPlayAreaTest : public UIRoutingTest {
protected:
    void Build(Engine::Scene&, Engine::SceneObject& c) override {
        auto& area = c.CreateChild("PlayArea");
        area.AddComponent<Engine::UIRect>().Stretch();
        playArea = &area.AddComponent<Engine::PlayArea>();
        playArea->SetOnPointerDown([this] { log += "down "; });
        playArea->SetOnPointerUp([this] { log += "up "; });
        Button(c, "Settings", vec2(0, 1700), vec2(200, 200), settingsClicks);
    }
    Engine::PlayArea* playArea = nullptr;
    std::string log;
    int settingsClicks = 0;
};

// The play area that took the press also gets the release, wherever the finger has gone. These
// input calls are in pixels, unlike Tap, which takes canvas units.
TEST_F(UIPlayAreaTest, ReportsFingerDownAndUpWhereverItIsLifted) {
    Engine::Input& input = world.Runtime().GetInput();
    input.PressPointer(vec2(270, 480));
    world.Step();
    EXPECT_EQ(log, "down ");
    EXPECT_TRUE(playArea->IsPressed());
    // The point (50, 930) is inside the Settings button, yet the button must not click, since the
    // press did not start on it.
    input.MovePointer(vec2(50, 930)); // over the settings button
    world.Step(3);
    input.ReleasePointer(vec2(50, 930));
    world.Step();
    EXPECT_EQ(log, "down up ");
    EXPECT_EQ(settingsClicks, 0);
    // A tap that starts and ends between two frames is still a down and then an up.
    input.PressPointer(vec2(100, 100));
    input.ReleasePointer(vec2(100, 100));
    world.Step();
    EXPECT_EQ(log, "down up down up ");
    // A press on the button in front of the play area does not reach the play area.
    Tap(vec2(100, 1800));
    EXPECT_EQ(settingsClicks, 1);
    EXPECT_EQ(log, "down up down up ");
}

// The corners that open the developer panel: a tap there must not spray, a finger held there does.
TEST_F(UIPlayAreaTest, PressesInItsZoneAreHeldBackUntilHeldOrMovedOut) {
    // On the 540 pixel wide screen the zone ends at 0.2 × 540 = 108 pixels, so the presses at x =
    // 50 fall inside it and those at x = 270 outside.
    playArea->SetHeldBackZone([](vec2 p, vec2 screen) { return p.x < 0.2f * screen.x; }); // the left fifth
    Engine::Input& input = world.Runtime().GetInput();
    Tap(vec2(100, 960)); // a tap in the zone, over two frames
    input.PressPointer(vec2(50, 480));
    input.ReleasePointer(vec2(50, 480)); // and within one frame
    world.Step();
    EXPECT_EQ(log, "");
    // Held still in the zone: reported once held longer than a tap, then its release.
    input.PressPointer(vec2(50, 480));
    world.Step(12); // 0.2 s at 60 frames a second
    EXPECT_EQ(log, "");
    // Six more frames bring the hold to 18 / 60 = 0.3 s. The threshold thus has to lie between 0.2
    // and 0.3 s; changing it beyond that range breaks this check or the one before.
    world.Step(6);
    EXPECT_EQ(log, "down ");
    input.ReleasePointer(vec2(50, 480));
    world.Step();
    EXPECT_EQ(log, "down up ");
    // Moved out of the zone: reported at once.
    input.PressPointer(vec2(50, 480));
    world.Step();
    input.MovePointer(vec2(270, 480));
    world.Step();
    EXPECT_EQ(log, "down up down ");
    input.ReleasePointer(vec2(270, 480));
    world.Step();
    // Outside the zone nothing is held back.
    input.PressPointer(vec2(270, 480));
    world.Step();
    EXPECT_EQ(log, "down up down up down ");
}

// Taps made while the event system is disabled are lost, not queued: after it is enabled again,
// the log holds just the one pair from the new taps and the button counts one click.
TEST_F(UIPlayAreaTest, SwitchedOffRoutesNothingAndBackOnRoutesAgain) {
    events->SetEnabled(false);
    Tap(vec2(500, 500));
    Tap(vec2(100, 1800));
    EXPECT_EQ(log, "");
    EXPECT_EQ(settingsClicks, 0);
    events->SetEnabled(true);
    Tap(vec2(500, 500));
    Tap(vec2(100, 1800));
    EXPECT_EQ(log, "down up ");
    EXPECT_EQ(settingsClicks, 1);
}

// Disabling the event system must end a press in progress, or the play area would stay pressed
// with nobody left to deliver the lift.
TEST_F(UIPlayAreaTest, SwitchingOffWhileHeldReleasesTheControl) {
    Engine::Input& input = world.Runtime().GetInput();
    input.PressPointer(vec2(270, 480));
    world.Step();
    events->SetEnabled(false); // the developer panel opens while a finger is down
    // Checked without a step in between: the up report comes from within SetEnabled. The real lift
    // later adds no second one.
    EXPECT_EQ(log, "down up ");
    EXPECT_FALSE(playArea->IsPressed());
    input.ReleasePointer(vec2(270, 480));
    world.Step();
    EXPECT_EQ(log, "down up ");
}

// An exception from a handler is caught and logged once, and it does not undo the press: the
// matching up is still reported, and a later tap still reaches the Settings button.
TEST_F(UIPlayAreaTest, ThrowingHandlerIsLoggedAndRoutingGoesOn) {
    playArea->SetOnPointerDown([] { throw std::runtime_error("handler failed"); });
    Tap(vec2(500, 500));
    EXPECT_EQ(world.Logs().Count("handler failed"), 1);
    EXPECT_EQ(log, "up ");
    Tap(vec2(100, 1800));
    EXPECT_EQ(settingsClicks, 1);
}

// The horizontal extent of what the last frame drew into the GUI background (the retained UI).
std::pair<float, float> DrawnXRange(Engine::GuiSystem& gui) {
    gui.MakeCurrent();
    const ImDrawList* list = ImGui::GetBackgroundDrawList();
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (const ImDrawVert& v : list->VtxBuffer) {
        lo = std::min(lo, v.pos.x);
        hi = std::max(hi, v.pos.x);
    }
    return {lo, hi};
}

// The bar spans 200 to 1000 canvas units, which is 100 to 500 pixels. A fill of 0.25 keeps the
// left edge at 100 and moves the right one to 100 + 400 × 0.25 = 200.
TEST(UIImageTest, FillAmountIsClampedAndCutsTheImageFromTheLeft) {
    Testing::TestWorld world;
    Engine::UIImage* image = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        auto& bar = canvas.CreateChild("Bar");
        bar.AddComponent<Engine::UIRect>().Set(vec2(0), vec2(0), vec2(0), vec2(200, 200), vec2(800, 100));
        image = &bar.AddComponent<Engine::UIImage>();
    });
    auto& gui = *world.Runtime().GetSystem<Engine::GuiSystem>();
    const std::pair<float, float> cases[] = {{-0.5f, 0.0f},
                                             {0.25f, 0.25f},
                                             {1.7f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 1.0f}};
    for (auto [given, kept] : cases) {
        image->SetFillAmount(given);
        EXPECT_EQ(image->FillAmount(), kept) << "given " << given;
        world.Step();
        // An empty bar must add no vertices, not a quad of zero width. There is then no extent to
        // measure, hence the continue.
        if (kept == 0.0f) {
            EXPECT_EQ(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0) << "given " << given;
            continue;
        }
        auto [lo, hi] = DrawnXRange(gui); // 100..500 pixels on the half-size screen
        EXPECT_NEAR(lo, 100.0f, 0.01f) << "given " << given;
        EXPECT_NEAR(hi, 100.0f + 400.0f * kept, 0.01f) << "given " << given;
    }
}

// A frame nobody sees (a headless run, a window frame left undrawn) draws no UI, yet the UI is laid out
// and takes clicks as ever.
TEST_F(UIButtonRoutingTest, AFrameThatIsNotDrawnLeavesTheUIUndrawnButClickable) {
    auto& gui = *world.Runtime().GetSystem<Engine::GuiSystem>();
    world.Runtime().SetRenderEnabled(false);
    Tap(vec2(150, 150));
    EXPECT_EQ(beneath, 1);
    gui.MakeCurrent();
    EXPECT_EQ(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0);
    // Drawing again after the switch proves that the empty list came from the disabled rendering
    // and not from a scene without visible elements.
    world.Runtime().SetRenderEnabled(true);
    world.Step();
    gui.MakeCurrent();
    EXPECT_GT(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0);
}

// Only the horizontal placement is checked, from the extent of the drawn vertices. The expected
// start is 100 for left, (600 - width) / 2 for centre and 500 - width for right.
TEST(UITextTest, AlignmentPlacesTheGlyphsInTheRectangle) {
    Testing::TestWorld world;
    Engine::UIText* text = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        auto& label = canvas.CreateChild("Label");
        label.AddComponent<Engine::UIRect>().Set(vec2(0), vec2(0), vec2(0), vec2(200, 200), vec2(800, 200));
        text = &label.AddComponent<Engine::UIText>("LEVEL 12");
        text->SetFontSize(60);
    });
    auto& gui = *world.Runtime().GetSystem<Engine::GuiSystem>();
    const float left = 100, right = 500; // the label's pixels on the half-size screen
    // Measured at 30 because the font size of 60 canvas units is halved on this screen. The
    // assertion below rules out a missing font or empty text, for which the three expected starts
    // would mean little.
    const float width = gui.MeasureText("LEVEL 12", 30).x;
    ASSERT_GT(width, 60.0f);
    const std::pair<Engine::TextAnchor, float> cases[] = {
        {Engine::TextAnchor::MiddleLeft, left},
        {Engine::TextAnchor::MiddleCenter, (left + right - width) / 2},
        {Engine::TextAnchor::LowerRight, right - width}};
    for (auto [anchor, start] : cases) {
        text->SetAlignment(anchor);
        world.Step();
        auto [lo, hi] = DrawnXRange(gui);
        // The glyph quads need not begin exactly at the pen position, hence the slack of 4 pixels.
        // The two checks on hi make sure that the text ends where its measured width says and that
        // at least 80 percent of it was drawn.
        EXPECT_NEAR(lo, start, 4.0f) << static_cast<int>(anchor);
        EXPECT_LE(hi, start + width + 1.0f) << static_cast<int>(anchor);
        EXPECT_GT(hi, start + width * 0.8f) << static_cast<int>(anchor);
    }
}

// Follows one parameter through hidden, appearing, shown and hidden again. Tapping the badge in
// the hidden and the shown state ties the animation to hit testing as well as to looks.
TEST(UIAnimatorTest, ShowParameterDrivesScaleAndAlphaOverTime) {
    Testing::TestWorld world;
    Engine::SceneObject* badge = nullptr;
    Engine::UIAnimator* animator = nullptr;
    int clicks = 0;
    world.AddScene(0, [&](Engine::Scene& s) {
        s.CreateObject("EventSystem").AddComponent<Engine::UIEventSystem>();
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        badge = &canvas.CreateChild("Badge");
        badge->AddComponent<Engine::UIRect>().Set(vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(0),
                                                  vec2(400, 200));
        badge->AddComponent<Engine::UIImage>();
        badge->AddComponent<Engine::UIButton>([&] { ++clicks; });
        animator = &badge->AddComponent<Engine::UIAnimator>();
    });
    auto scale = [&] { return badge->GetTransform().LocalScale().x; };
    auto alpha = [&] { return badge->GetComponent<Engine::UIRect>()->Alpha(); };
    // The screen's centre in pixels. The badge is centred there and measures 200×100 pixels at
    // full scale, so the tap hits it whenever it is shown. Each tap also advances the animation by
    // two frames.
    auto tapCentre = [&] {
        world.Runtime().GetInput().PressPointer(vec2(270, 480));
        world.Step();
        world.Runtime().GetInput().ReleasePointer(vec2(270, 480));
        world.Step();
    };

    // Read before any frame is stepped: a freshly added animator already holds the badge at the
    // hidden state, so it never flashes up at full size.
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_EQ(alpha(), 0.0f);
    tapCentre(); // hidden: takes no click
    EXPECT_EQ(clicks, 0);

    animator->SetBool("Show", true);
    EXPECT_TRUE(animator->GetBool("Show"));
    world.Step(6); // 0.1 s of the 0.25 s motion
    EXPECT_GT(scale(), 0.0f);
    EXPECT_LT(scale(), 1.0f);
    EXPECT_GT(alpha(), 0.0f);
    EXPECT_LT(alpha(), 1.0f);
    // That makes 16 frames, about 0.267 s, just past the end of the motion, where scale and alpha
    // must rest at 1 without overshooting.
    world.Step(10);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    tapCentre();
    EXPECT_EQ(clicks, 1);

    animator->SetBool("Show", false);
    // Three frames are 0.05 s, so the way back is still under way: Progress runs down from 1 over
    // time and does not jump to 0 when the parameter is cleared.
    world.Step(3);
    EXPECT_LT(animator->Progress("Show"), 1.0f);
    EXPECT_GT(animator->Progress("Show"), 0.0f);
    world.Step(20);
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_EQ(alpha(), 0.0f);
    // A parameter that was never set reads as false and does not throw.
    EXPECT_FALSE(animator->GetBool("Unknown"));
}

} // namespace
