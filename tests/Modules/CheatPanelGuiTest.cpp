// The developer panel in a real window under the offscreen driver: opened by the gesture and the password,
// saved as a screenshot whose panel area differs from the clear colour.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Host/WindowHost.h"
#include "Modules/CheatCode.h"
#include "Modules/LogViewer.h"
#include "Modules/ModuleController.h"
#include "Modules/ShowFPS.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

using TavoModules::CheatCode;
using TavoModules::ShowCheatCodeState;

TEST(CheatPanelGuiTest, GestureAndPasswordOpenThePanelOnScreen) {
    if constexpr (!CheatCode::ENABLED)
        GTEST_SKIP() << "the panel is compiled out of builds for players";
    // Kept after the run so the picture can be looked at.
    const auto shots = std::filesystem::temp_directory_path() / "spotless-gui-shots";
    std::filesystem::create_directories(shots);
    const auto file = shots / ("cheat-panel-" + std::to_string(::getpid()) + ".png");

    Testing::TempDir data;
    Engine::RuntimeOptions runtime;
    runtime.dataDir = data.Path();
    runtime.settings =
        Engine::Settings::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "config" / "settings.json");
    Engine::WindowOptions window;
    window.virtualTime = true;
    window.msaaSamples = 0;
    Engine::WindowHost host(runtime, window);
    Engine::Runtime& rt = host.GetRuntime();

    CheatCode* panel = nullptr;
    rt.RegisterScene(
        0, Engine::SceneDefinition{"Game", nullptr, [&](Engine::Scene& s, std::any&) {
                                       auto& root = s.CreateObject("DeveloperTools");
                                       root.AddComponent<TavoModules::ModuleController>();
                                       auto& p = root.CreateChild("CheatCode");
                                       panel = &p.AddComponent<CheatCode>();
                                       auto& fps = p.CreateChild("FPS");
                                       fps.AddComponent<TavoModules::ShowFPS>();
                                       fps.SetActive(false);
                                       p.CreateChild("Reporter").AddComponent<TavoModules::LogViewer>();
                                   }});
    rt.LoadSceneNow(0);
    ASSERT_TRUE(host.Step());
    panel->AddCheatCodeButtonWithInput("Set Level", nullptr, {TavoModules::InputParam("", 50)});
    panel->AddCheatCodeButtonWithDropdown("Ad Delay Test", nullptr, std::vector<std::string>{"30 s", "60 s"},
                                          0);

    const float w = static_cast<float>(rt.App().ScreenWidth()),
                h = static_cast<float>(rt.App().ScreenHeight());
    Engine::Input& input = rt.GetInput();
    auto release = [&](glm::vec2 at) {
        input.MovePointer(at);
        input.PressPointer(at);
        ASSERT_TRUE(host.Step());
        input.ReleasePointer(at);
        ASSERT_TRUE(host.Step());
    };
    const glm::vec2 corners[] = {{5, 5}, {5, h - 5}, {w - 5, h - 5}};
    for (int i = 0; i < 8; ++i)
        release(corners[i % 3]);
    ASSERT_EQ(panel->showCheatCodeState(), ShowCheatCodeState::ShowPasswordInput);

    release({w / 2, h - 100}); // into the password field
    input.EnterText(rt.GetSettings().String(CheatCode::PASSWORD_SETTING, ""));
    ASSERT_TRUE(host.Step());
    ASSERT_EQ(panel->showCheatCodeState(), ShowCheatCodeState::ShowCheatCode);
    input.MovePointer({w - 5, 5}); // out of the way of the entries
    ASSERT_TRUE(host.Step());
    host.RequestScreenshot(file);
    ASSERT_TRUE(host.Step());
    std::cout << "cheat panel screenshot: " << file.string() << std::endl;
    ::testing::Test::RecordProperty("screenshot", file.string());

    int iw = 0, ih = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &iw, &ih, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(iw, static_cast<int>(w));
    ASSERT_EQ(ih, static_cast<int>(h));
    auto differsFromClear = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<size_t>(y) * iw + x) * 4;
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - Engine::WindowHost::CLEAR_COLOR[c] * 255.0f) > 8.0f)
                return true;
        return false;
    };
    // The half-transparent black backdrop covers the whole screen: every sampled point is darker.
    int sampled = 0, differing = 0;
    for (int y = 5; y < ih; y += 37)
        for (int x = 5; x < iw; x += 37, ++sampled)
            differing += differsFromClear(x, y) ? 1 : 0;
    EXPECT_EQ(differing, sampled);
    // The backdrop halves the clear colour where nothing else is drawn (bottom of the list area).
    const unsigned char* empty = pixels + (static_cast<size_t>(ih - 10) * iw + iw / 2) * 4;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(empty[c], Engine::WindowHost::CLEAR_COLOR[c] * 255.0f * 0.5f, 6.0f) << "channel " << c;
    // The "Close" button's grey face sits at the top left, not the backdrop's colour.
    const unsigned char* close = pixels + (static_cast<size_t>(25) * iw + 25) * 4;
    EXPECT_GT(std::abs(close[0] - empty[0]) + std::abs(close[1] - empty[1]) + std::abs(close[2] - empty[2]),
              30);
    stbi_image_free(pixels);
}

} // namespace
