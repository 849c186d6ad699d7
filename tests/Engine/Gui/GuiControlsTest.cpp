// The immediate-mode GUI driven headless by fed pointer, key and text input.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Gui/GuiSystem.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Engine::Gui;
using Engine::Rect;

// Runs a function in every GUI pass.
class GuiProbe : public Engine::Component {
public:
    std::function<void()> draw;

protected:
    void OnGui() override {
        if (draw)
            draw();
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        gui = &world.Runtime().EnsureSystem<Engine::GuiSystem>();
        world.AddScene(0,
                       [&](Engine::Scene& s) { probe = &s.CreateObject("Probe").AddComponent<GuiProbe>(); });
    }
    // GUI coordinates (top-left origin) to pointer coordinates (bottom-left origin).
    static glm::vec2 At(float x, float y) { return glm::vec2(x, 960.0f - y); }
    Engine::Input& In() { return world.Runtime().GetInput(); }
    // Hover for a frame (so windows exist), press for a frame, release at `releaseX, releaseY`.
    void Click(float x, float y, float releaseX, float releaseY) {
        In().MovePointer(At(x, y));
        world.Step();
        In().PressPointer(At(x, y));
        world.Step();
        In().ReleasePointer(At(releaseX, releaseY));
        world.Step();
        world.Step();
    }
    void Click(float x, float y) { Click(x, y, x, y); }

    Testing::TestWorld world; // 540×960 screen
    Engine::GuiSystem* gui = nullptr;
    GuiProbe* probe = nullptr;
};

TEST_F(GuiTest, ButtonClicksOnReleaseOverIt) {
    int clicks = 0;
    probe->draw = [&] {
        if (Gui::Button(Rect{100, 100, 200, 80}, "Close"))
            ++clicks;
    };
    In().MovePointer(At(150, 130));
    world.Step();
    In().PressPointer(At(150, 130));
    world.Step();
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    In().ReleasePointer(At(150, 130));
    world.Step();
    EXPECT_EQ(clicks, 1);
    world.Step(3);
    EXPECT_EQ(clicks, 1);

    Click(150, 130, 400, 500); // released elsewhere
    EXPECT_EQ(clicks, 1);
    Click(350, 130); // beside the button
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, TapWithinOneFrameStillClicks) {
    int clicks = 0;
    probe->draw = [&] { clicks += Gui::Button(Rect{100, 100, 200, 80}, "Send") ? 1 : 0; };
    In().MovePointer(At(150, 130));
    world.Step();
    In().PressPointer(At(150, 130));
    In().ReleasePointer(At(150, 130));
    world.Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, TransparentBackgroundButtonStillTakesClicks) {
    int clicks = 0;
    probe->draw = [&] {
        const glm::vec4 saved = Gui::BackgroundColor();
        Gui::SetBackgroundColor(glm::vec4(0));
        clicks += Gui::Button(Rect{0, 240, 540, 720}, "") ? 1 : 0;
        Gui::SetBackgroundColor(saved);
    };
    Click(270, 800);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(gui->BackgroundColor(), glm::vec4(1.0f));
}

TEST_F(GuiTest, TextFieldIsEditedByTypedTextAndKeys) {
    std::string text = "Hi";
    int changes = 0;
    probe->draw = [&] { changes += Gui::TextField(Rect{50, 50, 400, 60}, text) ? 1 : 0; };
    Click(440, 80); // right of the text: the cursor goes to its end
    In().EnterText("!?");
    world.Step();
    EXPECT_EQ(text, "Hi!?");
    EXPECT_EQ(changes, 1);
    In().PressKey(Engine::Key::Backspace);
    world.Step();
    In().ReleaseKey(Engine::Key::Backspace);
    world.Step();
    EXPECT_EQ(text, "Hi!");
    EXPECT_EQ(changes, 2);
    // Text typed while no field has focus goes nowhere.
    Click(270, 800);
    In().EnterText("x");
    world.Step();
    EXPECT_EQ(text, "Hi!");
}

// A host with a keyboard of its own (the page's input on a phone) sees where the fields are and types
// into them; an edit meant for fields that have moved since lands nowhere.
TEST_F(GuiTest, TextFieldsAreReportedAndTakeTheHostsText) {
    std::string first = "Hi", second;
    int changes = 0;
    bool both = true;
    probe->draw = [&] {
        changes += Gui::TextField(Rect{50, 50, 400, 60}, first) ? 1 : 0;
        if (both)
            Gui::TextField(Rect{50, 200, 400, 60}, second);
    };
    world.Step();
    ASSERT_EQ(In().TextFields().size(), 2u);
    EXPECT_EQ(In().TextFields()[1].position, glm::vec2(50, 200));
    EXPECT_EQ(In().TextFields()[1].size, glm::vec2(400, 60));
    EXPECT_EQ(In().TextFields()[0].text, "Hi");
    const int layout = In().TextFieldLayout();
    Click(440, 80); // the field has the GUI's own focus when the host's text comes
    In().EnterFieldText(layout, 0, "typed");
    world.Step();
    EXPECT_EQ(first, "typed");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(In().TextFields()[0].text, "typed");
    In().EnterText("x"); // the GUI no longer edits it
    world.Step();
    EXPECT_EQ(first, "typed");
    EXPECT_EQ(In().TextFieldLayout(), layout);
    // The second field goes: a new layout, and the old one's edit is dropped.
    both = false;
    world.Step();
    EXPECT_NE(In().TextFieldLayout(), layout);
    EXPECT_EQ(In().TextFields().size(), 1u);
    In().EnterFieldText(layout, 0, "late");
    world.Step();
    EXPECT_EQ(first, "typed");
    In().EnterFieldText(In().TextFieldLayout(), 0, "now");
    world.Step();
    EXPECT_EQ(first, "now");
}

TEST_F(GuiTest, WindowIsAboveAndTakesTheClickFromTheButtonBeneath) {
    int inWindow = 0, beneath = 0;
    probe->draw = [&] {
        // Drawn first, yet above the button that is drawn after it.
        Gui::Window(
            3, Rect{100, 100, 200, 200},
            [&](int id) {
                EXPECT_EQ(id, 3);
                Gui::Box(Rect{0, 0, 200, 200}, "");
                inWindow += Gui::Button(Rect{0, 0, 200, 100}, "Option") ? 1 : 0;
            },
            "");
        beneath += Gui::Button(Rect{0, 0, 540, 400}, "Beneath") ? 1 : 0;
    };
    Click(150, 150); // over the window's button
    EXPECT_EQ(inWindow, 1);
    EXPECT_EQ(beneath, 0);
    Click(150, 250); // over the window but not its button: the window still shields the button beneath
    EXPECT_EQ(inWindow, 1);
    EXPECT_EQ(beneath, 0);
    Click(400, 150); // beside the window
    EXPECT_EQ(inWindow, 1);
    EXPECT_EQ(beneath, 1);
}

TEST_F(GuiTest, ScrollViewShiftsContentByTheOffsetAndClampsIt) {
    glm::vec2 scroll(0);
    int clicks = 0;
    probe->draw = [&] {
        // Viewport 200 high onto content 1000 high; the button sits at content y 600.
        Gui::BeginScrollView(Rect{0, 100, 540, 200}, scroll, Rect{0, 100, 540, 1000});
        clicks += Gui::Button(Rect{100, 600, 200, 50}, "Row") ? 1 : 0;
        Gui::EndScrollView();
    };
    Click(150, 620); // where the button would be without the viewport: outside it
    EXPECT_EQ(clicks, 0);
    scroll = glm::vec2(0, 450); // content y 550..750 now shows in the viewport at 100..300
    world.Step();
    Click(150, 170); // the button at content y 600 -> screen 100 + 600 - 100 - 450 = 150
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(scroll.y, 450.0f);
    scroll = glm::vec2(0, 1e6f);
    world.Step();
    EXPECT_FLOAT_EQ(scroll.y, 800.0f) << "at most content height minus viewport height";
    EXPECT_EQ(scroll.x, 0.0f);
}

TEST_F(GuiTest, WindowOpenedInsideAScrollViewIsPlacedOnTheScreen) {
    glm::vec2 scroll(0, 100);
    int option = 0, row = 0;
    probe->draw = [&] {
        Gui::BeginScrollView(Rect{0, 100, 540, 400}, scroll, Rect{0, 100, 540, 2000});
        row += Gui::Button(Rect{0, 300, 540, 300}, "Row") ? 1 : 0;
        // A drop-down list: screen coordinates, whatever the scroll view's offset.
        Gui::Window(0, Rect{270, 350, 200, 100}, [&](int) {
            glm::vec2 listScroll(0);
            Gui::BeginScrollView(Rect{0, 0, 200, 100}, listScroll, Rect{0, 0, 200, 100});
            option += Gui::Button(Rect{0, 50, 200, 50}, "Options 2") ? 1 : 0;
            Gui::EndScrollView();
        });
        Gui::EndScrollView();
    };
    Click(300, 420); // the window's second option, over the row
    EXPECT_EQ(option, 1);
    EXPECT_EQ(row, 0);
    Click(100, 250); // the row, shifted up by the scroll offset
    EXPECT_EQ(row, 1);
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Error, "GUI scroll view was not ended"), 0);
}

TEST_F(GuiTest, UnendedScrollViewIsReportedAndTheNextPassWorks) {
    bool leaveOpen = true;
    int clicks = 0;
    glm::vec2 scroll(0);
    probe->draw = [&] {
        if (leaveOpen) {
            Gui::BeginScrollView(Rect{0, 0, 100, 100}, scroll, Rect{0, 0, 100, 400});
            throw std::runtime_error("drawing failed");
        }
        clicks += Gui::Button(Rect{100, 100, 200, 80}, "Close") ? 1 : 0;
    };
    world.Step();
    EXPECT_EQ(world.Logs().Count("GUI scroll view was not ended"), 1);
    leaveOpen = false;
    Click(150, 130);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, TextSizeGrowsWithFontSize) {
    EXPECT_TRUE(gui->UsesTrueTypeFont()) << "fonts-dejavu-core provides " << Engine::GuiSystem::FONT_FILE;
    Engine::GuiStyle style;
    float lastWidth = 0, lastHeight = 0;
    for (float size : {12.0f, 24.0f, 40.0f, 80.0f}) {
        style.fontSize = size;
        const glm::vec2 measured = style.CalcSize("Show Reporter");
        EXPECT_GT(measured.x, lastWidth) << size;
        EXPECT_GT(measured.y, lastHeight) << size;
        EXPECT_NEAR(measured.y, size, size * 0.25f) << size;
        lastWidth = measured.x;
        lastHeight = measured.y;
    }
    style.fontSize = 20;
    const float narrow = style.CalcSize("Hide FPS").x;
    style.fontSize = 40;
    EXPECT_NEAR(style.CalcSize("Hide FPS").x / narrow, 2.0f, 0.15f);
    // Padding counts in the size.
    style.padding = {10, 15, 0, 0};
    EXPECT_NEAR(style.CalcSize("Hide FPS").x, 2.0f * narrow + 25.0f, 0.15f * narrow);
}

TEST(GuiFontTest, MissingFontFileFallsBackToTheBuiltInFont) {
    Testing::TestWorld world;
    auto system = std::make_shared<Engine::GuiSystem>("/nonexistent/font.ttf");
    world.Runtime().AddSystem(system);
    EXPECT_FALSE(system->UsesTrueTypeFont());
    EXPECT_TRUE(world.Logs().Contains("not found; using the built-in font"));
    EXPECT_GT(system->MeasureText("Close", 26).x, system->MeasureText("Close", 13).x);
    world.Step(2); // frames run with the built-in font
}

} // namespace
