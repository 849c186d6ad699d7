// The render settings as read from the settings file, the window's samples that follow them, and the
// adaptive scale's steps with the frame time.
#include "Engine/Base/Settings.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Render/Renderer.h"

#include <gtest/gtest.h>

namespace {

Engine::Settings Of(const char* json) {
    return Engine::Settings("settings.json", nlohmann::ordered_json::parse(json));
}

TEST(RenderQualityTest, ReadsEachSettingAndRefusesAnUnknownAntiAliasing) {
    const auto defaults = Engine::RenderQuality::Read(Of("{}"));
    EXPECT_EQ(defaults.antiAliasing, Engine::AntiAliasing::Fxaa);
    EXPECT_TRUE(defaults.adaptiveScale);
    EXPECT_TRUE(defaults.cullSolidBackFaces);
    // Today's: multisampling on the window's samples, every face, full size.
    const auto today = Engine::RenderQuality::Read(
        Of(R"({"render": {"antiAliasing": "msaa", "adaptiveScale": false, "cullSolidBackFaces": false}})"));
    EXPECT_EQ(today.antiAliasing, Engine::AntiAliasing::Msaa);
    EXPECT_FALSE(today.adaptiveScale);
    EXPECT_FALSE(today.cullSolidBackFaces);
    EXPECT_EQ(Engine::HostSettings::Read(
                  Of(R"({"window": {"msaaSamples": 4}, "render": {"antiAliasing": "msaa"}})"))
                  .window.msaaSamples,
              4);
    EXPECT_EQ(Engine::HostSettings::Read(
                  Of(R"({"window": {"msaaSamples": 4}, "render": {"antiAliasing": "fxaa"}})"))
                  .window.msaaSamples,
              0);
    try {
        Engine::RenderQuality::Read(Of(R"({"render": {"antiAliasing": "ssaa"}})"));
        FAIL() << "accepted";
    } catch (const Engine::SettingsError& e) {
        EXPECT_STREQ(e.what(),
                     "settings.json: field 'render.antiAliasing' must be \"msaa\", \"fxaa\" or \"none\"");
    }
}

TEST(RenderQualityTest, TheScaleStepsDownWhileFramesAreSlowAndBackUpOnceTheyAreFast) {
    Engine::Renderer renderer;
    auto run = [&](double seconds, int frames) {
        float scale = 0;
        for (int i = 0; i < frames; ++i)
            scale = renderer.AdaptScale(seconds);
        return scale;
    };
    const int settle = Engine::Renderer::SCALE_SETTLE_FRAMES;
    EXPECT_EQ(run(0.050, settle - 1), 1.0f); // not before it has settled
    EXPECT_EQ(run(0.050, 1), 1.0f - Engine::Renderer::SCALE_STEP);
    EXPECT_EQ(run(0.050, settle * 20), Engine::Renderer::MIN_SCALE); // and no lower
    // Between fast and slow it stays where it is.
    EXPECT_EQ(run(0.030, settle * 5), Engine::Renderer::MIN_SCALE);
    // Fast frames bring it back, one step a settling time, to full size and no further.
    EXPECT_EQ(run(0.010, settle), Engine::Renderer::MIN_SCALE + Engine::Renderer::SCALE_STEP);
    EXPECT_EQ(run(0.010, settle * 20), 1.0f);
}

} // namespace
