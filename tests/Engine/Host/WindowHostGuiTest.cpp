// The window host under SDL's offscreen driver: a real GL context, cleared and saved as PNG.
#include "Engine/Host/WindowHost.h"
#include "Support/GlContextName.h"
#include "Support/TestWindow.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace {

// Opens a small window, renders one frame with a screenshot requested, then reads the saved PNG
// back and compares its size and centre pixel with the clear colour. The test runs once for each
// GL context kind listed at the end.
class WindowHostGuiTest : public ::testing::TestWithParam<Engine::GlContextKind> {};

TEST_P(WindowHostGuiTest, SavesAScreenshotOfTheClearColour) {
    Testing::TempDir dir;
    const auto window = Testing::OpenTestWindow(dir.Path(), GetParam(), 180, 320);
    Engine::WindowHost& host = *window;
    const auto file = dir.Path() / "clear.png";
    // Requested before the step, since the file is read right after that one frame.
    host.RequestScreenshot(file);
    ASSERT_TRUE(host.Step());

    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels fixes the stride at 4 bytes a pixel, whatever the file holds.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 320);
    // Row 160, column 90: (160 * 180 + 90) * 4 = byte 115560.
    const unsigned char* centre = pixels + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(centre[c], Engine::WindowHost::CLEAR_COLOR[c] * 255.0f, 2.0f) << "channel " << c;
    stbi_image_free(pixels);
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowHostGuiTest,
                         ::testing::Values(Engine::GlContextKind::Gl33Core, Engine::GlContextKind::Gles30),
                         Testing::GlContextName);

} // namespace
