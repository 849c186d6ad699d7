// The game in a real window under the offscreen driver: the built-in player sprays the first level until it
// is 40% clean, and the saved frame shows grime and clean colours on the object and the HUD's level text.
#include "App/GameApp.h"
#include "Engine/Base/Logger.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/PlayerController.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A decoded RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    // Pixels matching `test` in the band of rows [top, bottom) and columns [left, right), as fractions.
    int Count(double top, double bottom, double left, double right,
              const std::function<bool(int r, int g, int b)>& test) const {
        int count = 0;
        for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y)
            for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); ++x) {
                const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * width + x) * 4;
                count += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return count;
    }
};

// The shader's brown grime over the object: red over green over some blue. Shaded yellow (almost no blue)
// and the raw dirt red (no green) are not grime.
bool Grime(int r, int g, int b) {
    return r > g && g > b && r >= 40 && r <= 140 && g * 10 >= r * 4 && b * 4 >= g;
}
// The rubber duck's own yellow, where it is clean.
bool DuckYellow(int r, int g, int b) {
    return r > 180 && g > 150 && b < 100;
}
// The HUD's white text and its dark outline.
bool WhiteText(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}
bool DarkOutline(int r, int g, int b) {
    return r < 70 && g < 70 && b < 90;
}

TEST(GameWindowGuiTest, MidLevelFrameShowsGrimeCleanColoursAndTheLevelText) {
    // Kept after the run so the picture can be looked at.
    const auto shots = std::filesystem::temp_directory_path() / "spotless-gui-shots";
    std::filesystem::create_directories(shots);
    const auto file = shots / ("mid-level-" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(file);
    RecordProperty("screenshot", file.string());
    std::cout << "screenshot: " << file.string() << "\n";

    Testing::TempDir data;
    App::CommandLine options;
    options.headless = true; // virtual clock; the screenshot makes it an offscreen window
    options.autoplay = 1;
    // A quarter clean: the player cleans the side in view first, so grime is left there, and some yellow.
    options.screenshotAtProgress = 25;
    options.dataDir = data.Path().string();
    options.screenshot = file.string();
    GameManager::ResetForTests();
    Cleaner::ResetForTests();
    PlayerController::ResetForTests();
    const int code = App::GameApp::Run(options);
    Engine::Logger::Instance().Reset(true); // drop the run's file sink before its folder goes
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(std::filesystem::exists(file));

    Picture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4));
    ASSERT_NE(picture.pixels, nullptr) << stbi_failure_reason();
    ASSERT_GT(picture.width, 100);
    ASSERT_GT(picture.height, 100);

    // The object in the middle of the view: part grime, part the duck's clean yellow.
    const int band = static_cast<int>(0.4 * picture.height) * picture.width;
    const int grime = picture.Count(0.35, 0.75, 0, 1, Grime);
    const int yellow = picture.Count(0.35, 0.75, 0, 1, DuckYellow);
    RecordProperty("grimePixels", grime);
    RecordProperty("yellowPixels", yellow);
    EXPECT_GT(grime, band / 100) << "no grime on the object";
    EXPECT_GT(yellow, band / 20) << "no clean colour on the object";

    // "LEVEL 1" at the top centre: white letters with a dark outline over the sky.
    const int textBand = static_cast<int>(0.08 * picture.height) * static_cast<int>(0.4 * picture.width);
    const int white = picture.Count(0.03, 0.11, 0.3, 0.7, WhiteText);
    const int outline = picture.Count(0.03, 0.11, 0.3, 0.7, DarkOutline);
    RecordProperty("textPixels", white);
    RecordProperty("outlinePixels", outline);
    EXPECT_GT(white, textBand / 80) << "no level text";
    EXPECT_GT(outline, textBand / 100) << "no text outline";
    EXPECT_LT(white, textBand / 2) << "the top band is a white wash, not text";
}

} // namespace
