// A retained-UI text label drawn by a real window host on both context kinds and found in the screenshot.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Host/WindowHost.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Support/GlContextName.h"
#include "Support/TestWindow.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace {

// The parameter is the kind of OpenGL context, so each test body runs once per kind listed at the
// end of the file.
class UiRenderGuiTest : public ::testing::TestWithParam<Engine::GlContextKind> {};

TEST_P(UiRenderGuiTest, LabelTextAppearsInsideItsRectangleOnly) {
    // Declared before the window so that it is destroyed after it; the window is opened on this
    // directory and the screenshot is written there.
    Testing::TempDir dir;
    const auto window = Testing::OpenTestWindow(dir.Path(), GetParam(), 270, 480);
    Engine::WindowHost& host = *window;
    // Every pixel position below is worked out for 270×480, so the test stops here if the drawable
    // has another size, for example on a scaled display.
    ASSERT_EQ(host.DrawableWidth(), 270);
    ASSERT_EQ(host.DrawableHeight(), 480);

    host.GetRuntime().RegisterScene(
        0, Engine::SceneDefinition{
               "Label", nullptr, [](Engine::Scene& s, std::any&) {
                   auto& canvas = s.CreateObject("Canvas");
                   canvas.AddComponent<Engine::Canvas>(); // a quarter of 1080×1920
                   auto& label = canvas.CreateChild("Label");
                   label.AddComponent<Engine::UIRect>().Set(glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f),
                                                            glm::vec2(0, 0), glm::vec2(800, 240));
                   auto& text = label.AddComponent<Engine::UIText>("SPOT 88");
                   // At a quarter scale this is 40 pixels high, which fits into the label's 60
                   // pixels, so glyphs have no reason to leave the rectangle.
                   text.SetFontSize(160);
                   text.SetColor(glm::vec4(1.0f));
                   // A black image in a corner proves that textured quads reach the screen.
                   auto& corner = canvas.CreateChild("Corner");
                   corner.AddComponent<Engine::UIRect>().Set(glm::vec2(0), glm::vec2(0), glm::vec2(0),
                                                             glm::vec2(0), glm::vec2(80, 80));
                   corner.AddComponent<Engine::UIImage>().SetColor(glm::vec4(0, 0, 0, 1));
               }});
    // Registering a scene does not build it. It is loaded here, outside a step, so that the GUI
    // system can be checked before the first frame.
    host.GetRuntime().LoadSceneNow(0);
    ASSERT_NE(host.GetRuntime().GetSystem<Engine::GuiSystem>(), nullptr);

    const auto file = dir.Path() / "label.png";
    ASSERT_TRUE(host.Step());
    // The request is served by the step that follows, so the file has to be complete when that
    // step returns. One frame has already been drawn by then.
    host.RequestScreenshot(file);
    ASSERT_TRUE(host.Step());

    int w = 0, h = 0, channels = 0;
    // The last argument forces four bytes per pixel whatever the file holds, and the stride in the
    // accessor below relies on it. The channels variable receives the file's own count and is not
    // used for addressing.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 270);
    ASSERT_EQ(h, 480);
    auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * w + x) * 4; };
    // The label's rectangle in image rows (top-down): 200×60 pixels centred on the screen.
    const int left = 35, right = 235, top = 210, bottom = 270;
    // White pixels within 4 pixels outside the rectangle count neither as inside nor as outside,
    // which allows for a glyph edge that lands slightly over the border.
    const int margin = 4;
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = at(x, y);
            // The high threshold leaves out the blended edges of the glyphs and the clear colour,
            // so just the solid parts of the text are counted.
            const bool white = p[0] > 235 && p[1] > 235 && p[2] > 235;
            if (!white)
                continue;
            if (x >= left && x < right && y >= top && y < bottom)
                ++inside;
            else if (x < left - margin || x >= right + margin || y < top - margin || y >= bottom + margin)
                ++outside;
        }
    EXPECT_GT(inside, 200) << "glyph pixels of the label";
    EXPECT_EQ(outside, 0) << "white pixels away from the label";
    // Clear colour in the middle of the label's left margin, where no glyph stands.
    const unsigned char* background = at(5, 240);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(background[c], Engine::WindowHost::CLEAR_COLOR[c] * 255.0f, 2.0f) << "channel " << c;
    // The black corner image: bottom-left 20×20 pixels.
    const unsigned char* corner = at(10, h - 10);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 10);
    stbi_image_free(pixels);
}

// Both values share the test body and its thresholds. The last argument is the function that turns
// a context kind into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Contexts, UiRenderGuiTest,
                         ::testing::Values(Engine::GlContextKind::Gl33Core, Engine::GlContextKind::Gles30),
                         Testing::GlContextName);

} // namespace
