// What the mediation stand-in draws in a real window (SDL's offscreen driver): a full-screen ad covers
// the whole game, as a vendor's ad does, so nothing of the game changes what the player sees.
#include "Engine/Base/MainThreadDispatcher.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Host/WindowHost.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Sdk/MediationSdk.h"
#include "Support/GlContextName.h"
#include "Support/TestWindow.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <functional>
#include <vector>

namespace {

class MediationOverlayGuiTest : public ::testing::TestWithParam<Engine::GlContextKind> {
protected:
    void Open() {
        host = Testing::OpenTestWindow(dir.Path(), GetParam());
        Engine::MainThreadDispatcher::Instance().MarkMainThread(); // the stand-in's events run at once
        Engine::Runtime& r = host->GetRuntime();
        r.EnsureSystem<Engine::Renderer>();
        r.EnsureSystem<Engine::GuiSystem>();
        r.RegisterScene(0, {"Game", nullptr, [this](Engine::Scene& s, std::any&) {
                                auto& o = s.CreateObject("Camera");
                                o.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
                                // The scene owns the camera; the raw pointer kept here is valid
                                // only while that scene is loaded.
                                camera = &o.AddComponent<Engine::Camera>();
                                // A solid clear makes the background colour fill the picture,
                                // which is what lets GameShowsThrough switch the whole game
                                // between black and white.
                                camera->SetClearMode(Engine::CameraClear::SolidColor);
                            }});
        r.LoadSceneNow(0);
        Sdk::MediationSettings settings;
        settings.initDelaySeconds = 0.1;
        settings.loadLatencySeconds = 0.1;
        // Every load request is filled, so waiting for the loaded event does not depend on a
        // random draw.
        settings.fillRate = 1.0;
        sdk = Sdk::MediationSdk::Attach(r, settings);
    }
    // Steps for at most 120 frames. A failed ASSERT returns from this helper only: the test is
    // marked as failed, but its body goes on.
    void StepUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 120 && !done(); ++frame)
            ASSERT_TRUE(host->Step());
        ASSERT_TRUE(done());
    }
    std::vector<unsigned char> Shot(const char* name) {
        const auto file = dir.Path() / name;
        // The request only registers the file; the Step that follows renders the frame and writes
        // it.
        host->RequestScreenshot(file);
        EXPECT_TRUE(host->Step());
        int w = 0, h = 0, channels = 0;
        // The final 4 forces RGBA whatever the file holds, so the copy is w * h * 4 bytes and a
        // pixel starts at every fourth index.
        unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
        std::vector<unsigned char> copy;
        if (pixels != nullptr)
            copy.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
        EXPECT_FALSE(copy.empty()) << file;
        return copy;
    }
    // The share of pixels that change when the game's picture turns from black to white.
    double GameShowsThrough() {
        camera->SetBackground({0, 0, 0, 1});
        const auto black = Shot("black.png");
        camera->SetBackground({1, 1, 1, 1});
        const auto white = Shot("white.png");
        // -1 is no possible share, so a failed or mismatched screenshot satisfies neither the
        // check for more than 0.99 nor the one for exactly 0.
        if (black.size() != white.size() || black.empty())
            return -1;
        // A pixel counts once if its red, green or blue differs; alpha is ignored. In a 2x2
        // picture, 16 bytes, one changed pixel gives 1 / 4 = 0.25.
        size_t changed = 0;
        for (size_t i = 0; i < black.size(); i += 4)
            changed += black[i] != white[i] || black[i + 1] != white[i + 1] || black[i + 2] != white[i + 2];
        return static_cast<double>(changed) / static_cast<double>(black.size() / 4);
    }

    Testing::TempDir dir;
    std::unique_ptr<Engine::WindowHost> host;
    Engine::Camera* camera = nullptr;
    std::shared_ptr<Sdk::MediationSdk> sdk;
};

TEST_P(MediationOverlayGuiTest, AFullScreenAdHidesEveryPixelOfTheGame) {
    Open();
    sdk->SetSdkKey("key");
    sdk->InitializeSdk();
    StepUntil([&] { return sdk->IsInitialized(); });
    int loaded = 0;
    auto subscription = sdk->OnInterstitialLoadedEvent().Subscribe([&](const std::string&) { ++loaded; });
    sdk->LoadInterstitial("inter");
    StepUntil([&] { return loaded == 1; });
    // The control measurement: without the ad nearly every pixel must follow the background.
    // Otherwise the 0.0 below could come from a camera that draws nothing.
    EXPECT_GT(GameShowsThrough(), 0.99);

    sdk->ShowInterstitial("inter");
    ASSERT_TRUE(sdk->ShownAd().has_value());
    // The exact comparison is sound because the share is a whole count of changed pixels divided
    // by the total, and it is 0.0 only when that count is 0.
    EXPECT_EQ(GameShowsThrough(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, MediationOverlayGuiTest,
                         ::testing::Values(Engine::GlContextKind::Gl33Core, Engine::GlContextKind::Gles30),
                         Testing::GlContextName);

} // namespace
