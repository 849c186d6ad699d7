// Render smoke test on a real GL context (SDL's offscreen driver), for both context kinds: a vertex-coloured
// mesh, particles, a colour change sent as a range, the sky and the ground, the grime shader and the
// dissolve cut-off, the see-through water and shadow and the fade into the horizon, checked in the saved PNG.
#include "Engine/Core/SceneObject.h"
#include "Engine/Host/WindowHost.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/GlContextName.h"
#include "Support/TestWindow.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <memory>

namespace {

constexpr int WIDTH = 180;
constexpr int HEIGHT = 320;

struct Rgb {
    int r, g, b;
};

// A saved frame; pixels addressed with the origin at the bottom left, as the engine's screen points are.
class Png {
public:
    explicit Png(const std::filesystem::path& file) {
        m_Pixels = stbi_load(file.string().c_str(), &m_Width, &m_Height, &m_Channels, 4);
    }
    ~Png() { stbi_image_free(m_Pixels); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool Loaded() const { return m_Pixels != nullptr; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    Rgb At(int x, int y) const {
        const unsigned char* p = m_Pixels + (static_cast<size_t>(m_Height - 1 - y) * m_Width + x) * 4;
        return {p[0], p[1], p[2]};
    }

private:
    unsigned char* m_Pixels = nullptr;
    int m_Width = 0, m_Height = 0, m_Channels = 0;
};

// Two quads side by side facing the camera: red on the left, green on the right.
std::shared_ptr<Engine::Mesh> RedGreenQuad() {
    auto mesh = std::make_shared<Engine::Mesh>("red-green");
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    for (float x0 : {-1.0f, 0.0f}) {
        const uint32_t base = static_cast<uint32_t>(positions.size());
        positions.insert(positions.end(), {{x0, -1, 0}, {x0, 1, 0}, {x0 + 1, 1, 0}, {x0 + 1, -1, 0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetPositions(positions);
    mesh->SetIndices(indices);
    mesh->RecalculateNormals();
    std::vector<glm::vec4> colors(8, glm::vec4(0, 1, 0, 1));
    std::fill(colors.begin(), colors.begin() + 4, glm::vec4(1, 0, 0, 1));
    mesh->SetColors(colors);
    return mesh;
}

class RenderGuiTest : public ::testing::TestWithParam<Engine::GlContextKind> {
protected:
    void Open() {
        host = Testing::OpenTestWindow(dir.Path(), GetParam(), WIDTH, HEIGHT);
        renderer = &host->GetRuntime().EnsureSystem<Engine::Renderer>();
    }
    // Draws one frame and loads what it saved.
    std::unique_ptr<Png> Frame(const char* name) {
        const auto file = dir.Path() / name;
        host->RequestScreenshot(file);
        EXPECT_TRUE(host->Step());
        auto png = std::make_unique<Png>(file);
        EXPECT_TRUE(png->Loaded()) << file;
        return png;
    }
    Engine::Camera& AddCamera(Engine::Scene& s) {
        auto& o = s.CreateObject("Main Camera");
        o.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        o.GetTransform().SetPosition({0, 0, -5});
        auto& camera = o.AddComponent<Engine::Camera>();
        camera.SetFieldOfView(60);
        return camera;
    }

    Testing::TempDir dir;
    std::unique_ptr<Engine::WindowHost> host;
    Engine::Renderer* renderer = nullptr;
};

TEST_P(RenderGuiTest, DrawsVertexColoursParticlesAndTheBackground) {
    Open();
    const glm::vec4 background{0.1f, 0.2f, 0.6f, 1};
    auto mesh = RedGreenQuad();
    Engine::ParticleEffect* effect = nullptr;
    host->GetRuntime().RegisterScene(0, {"Render", nullptr, [&](Engine::Scene& s, std::any&) {
                                             Engine::Camera& camera = AddCamera(s);
                                             camera.SetClearMode(Engine::CameraClear::SolidColor);
                                             camera.SetBackground(background);
                                             s.CreateObject("Quad").AddComponent<Engine::MeshRenderer>(
                                                 mesh, std::make_shared<Engine::Material>());
                                             // One big white square that stays put, below the quad.
                                             auto& spark = s.CreateObject("Spark");
                                             spark.GetTransform().SetPosition({0, -1.8f, 0});
                                             Engine::ParticleSettings settings;
                                             settings.emissionRate = 0;
                                             settings.bursts = {{0, 1}};
                                             settings.startSpeedMin = settings.startSpeedMax = 0;
                                             settings.lifetimeMin = settings.lifetimeMax = 10;
                                             settings.startSizeMin = settings.startSizeMax = 0.6f;
                                             settings.endTint = glm::vec4(1);
                                             settings.round = false;
                                             effect = &spark.AddComponent<Engine::ParticleEffect>(settings);
                                         }});
    host->GetRuntime().LoadSceneNow(0);
    effect->Play();

    auto png = Frame("first.png");
    ASSERT_EQ(png->Width(), WIDTH);
    ASSERT_EQ(png->Height(), HEIGHT);
    EXPECT_EQ(renderer->Stats().meshesDrawn, 1);
    EXPECT_EQ(renderer->Stats().particlesDrawn, 1);
    EXPECT_TRUE(mesh->ColorDirtyRanges().Empty());

    // The quad spans x and y from -1 to 1 at 5 units: about 55 pixels either side of the centre.
    const Rgb left = png->At(62, 160), right = png->At(118, 160);
    EXPECT_GT(left.r, 120);
    EXPECT_LT(left.g, 40);
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.g, 120);
    EXPECT_LT(right.r, 40);
    EXPECT_LT(right.b, 40);
    for (std::array<int, 2> at : {std::array<int, 2>{5, 5}, {90, 300}, {170, 160}}) {
        const Rgb bg = png->At(at[0], at[1]);
        EXPECT_NEAR(bg.r, background.r * 255, 2) << at[0] << "," << at[1];
        EXPECT_NEAR(bg.g, background.g * 255, 2) << at[0] << "," << at[1];
        EXPECT_NEAR(bg.b, background.b * 255, 2) << at[0] << "," << at[1];
    }
    const Rgb spark = png->At(90, 60); // 1.8 units below the centre: about 100 pixels
    EXPECT_GT(spark.r, 245);
    EXPECT_GT(spark.g, 245);
    EXPECT_GT(spark.b, 245);

    // Turning the left quad blue sends its four colours only.
    for (uint32_t i = 0; i < 4; ++i)
        mesh->SetColor(i, {0, 0, 1, 1});
    png = Frame("second.png");
    EXPECT_EQ(renderer->Stats().bytesUploaded, 4u * 4u); // four colours of four bytes
    const Rgb blue = png->At(62, 160);
    EXPECT_GT(blue.b, 120);
    EXPECT_LT(blue.r, 40);
    EXPECT_GT(png->At(118, 160).g, 120);
}

// Every anti-aliasing draws the same scene: multisampled onto the screen, or through the scene's own picture
// with or without the smoothing pass; the adaptive scale keeps its full size on the test's virtual clock.
TEST_P(RenderGuiTest, EveryAntiAliasingShowsTheSameColoursAwayFromEdges) {
    Open();
    const glm::vec4 background{0.1f, 0.2f, 0.6f, 1};
    host->GetRuntime().RegisterScene(0, {"Render", nullptr, [&](Engine::Scene& s, std::any&) {
                                             Engine::Camera& camera = AddCamera(s);
                                             camera.SetClearMode(Engine::CameraClear::SolidColor);
                                             camera.SetBackground(background);
                                             s.CreateObject("Quad").AddComponent<Engine::MeshRenderer>(
                                                 RedGreenQuad(), std::make_shared<Engine::Material>());
                                         }});
    host->GetRuntime().LoadSceneNow(0);
    for (Engine::AntiAliasing aa :
         {Engine::AntiAliasing::Msaa, Engine::AntiAliasing::Fxaa, Engine::AntiAliasing::None}) {
        SCOPED_TRACE(static_cast<int>(aa));
        Engine::RenderQuality quality;
        quality.antiAliasing = aa;
        renderer->SetQuality(quality);
        auto png = Frame("aa.png");
        EXPECT_EQ(renderer->Stats().scale, 1.0f);
        const Rgb left = png->At(62, 160), right = png->At(118, 160), bg = png->At(5, 5);
        EXPECT_GT(left.r, 120);
        EXPECT_LT(left.g, 40);
        EXPECT_GT(right.g, 120);
        EXPECT_LT(right.r, 40);
        EXPECT_NEAR(bg.b, background.b * 255, 2);
        // Across the quad's outer edge the smoothing pass leaves a blend of the two sides.
        if (aa == Engine::AntiAliasing::Fxaa) {
            bool blended = false;
            for (int x = 25; x < 45 && !blended; ++x) {
                const Rgb p = png->At(x, 160);
                blended = p.r > 30 && p.r < 200;
            }
            EXPECT_TRUE(blended);
        }
    }
}

TEST_P(RenderGuiTest, SkyAboveTheGroundBelow) {
    Open();
    const glm::vec4 grass{0.25f, 0.6f, 0.2f, 1};
    Engine::SkyGradient sky;
    sky.top = {0.1f, 0.3f, 0.9f, 1};
    sky.horizon = {0.9f, 0.9f, 0.9f, 1};
    host->GetRuntime().RegisterScene(0,
                                     {"Sky", nullptr, [&](Engine::Scene& s, std::any&) {
                                          Engine::Camera& camera = AddCamera(s);
                                          camera.SetSky(sky);
                                          s.CreateObject("Ground").AddComponent<Engine::MeshRenderer>(
                                              Engine::Primitives::Ground(grass, 200, -1),
                                              std::make_shared<Engine::Material>(Engine::ShaderKind::Unlit));
                                      }});
    host->GetRuntime().LoadSceneNow(0);
    auto png = Frame("sky.png");

    // The top edge looks 30 degrees up: most of the way from the horizon's colour to the top's.
    const Rgb top = png->At(90, HEIGHT - 2);
    EXPECT_GT(top.b, top.r + 80);
    EXPECT_LT(top.r, sky.horizon.r * 255 - 80);
    const Rgb ground = png->At(90, 5);
    EXPECT_NEAR(ground.r, grass.r * 255, 3);
    EXPECT_NEAR(ground.g, grass.g * 255, 3);
    EXPECT_NEAR(ground.b, grass.b * 255, 3);
    // Just above the centre the view is level: the horizon's colour.
    const Rgb level = png->At(90, HEIGHT / 2 + 3);
    EXPECT_GT(level.r, 180);
}

TEST_P(RenderGuiTest, GrimeWhereRedCleanColourWhereGreenRawColoursAndDissolve) {
    Open();
    const glm::vec4 background{0, 0, 0, 1};
    auto mesh = RedGreenQuad();
    mesh->SetSecondaryColors(std::vector<glm::vec4>(mesh->VertexCount(), glm::vec4(0.2f, 0.4f, 1, 1)));
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Grime);
    host->GetRuntime().RegisterScene(0, {"Grime", nullptr, [&](Engine::Scene& s, std::any&) {
                                             Engine::Camera& camera = AddCamera(s);
                                             camera.SetClearMode(Engine::CameraClear::SolidColor);
                                             camera.SetBackground(background);
                                             s.CreateObject("Quad").AddComponent<Engine::MeshRenderer>(
                                                 mesh, material);
                                         }});
    host->GetRuntime().LoadSceneNow(0);

    auto png = Frame("grime.png");
    const Rgb dirt = png->At(62, 160), clean = png->At(118, 160);
    // Brown: red over green over blue, darker than the raw red.
    EXPECT_GT(dirt.r, dirt.b + 15);
    EXPECT_GT(dirt.g, dirt.b);
    EXPECT_LT(dirt.r, 170);
    // The clean albedo (blue), not the raw green.
    EXPECT_GT(clean.b, 150);
    EXPECT_LT(clean.g, clean.b);

    renderer->SetShowRawColors(true);
    png = Frame("raw.png");
    EXPECT_GT(png->At(62, 160).r, 120);
    EXPECT_LT(png->At(62, 160).g, 40);
    EXPECT_GT(png->At(118, 160).g, 120);
    EXPECT_LT(png->At(118, 160).b, 40);

    // Fully dissolved: nothing of the quad shows.
    material->SetFloat(Engine::Material::CUTOFF, 0);
    png = Frame("dissolved.png");
    for (std::array<int, 2> at : {std::array<int, 2>{62, 160}, {118, 160}, {90, 180}}) {
        const Rgb p = png->At(at[0], at[1]);
        EXPECT_EQ(p.r + p.g + p.b, 0) << at[0] << "," << at[1];
    }
}

TEST_P(RenderGuiTest, ShadowAndWaterBlendOverTheOpaqueMeshesAndFarMeshesFadeIntoTheHorizon) {
    Open();
    Engine::SkyGradient sky;
    sky.horizon = {0.9f, 0.8f, 0.2f, 1};
    sky.fogStart = 20;
    sky.fogEnd = 40;
    auto unlit = [](glm::vec4 colour) {
        return std::make_shared<Engine::Material>(Engine::ShaderKind::Unlit, colour);
    };
    host->GetRuntime().RegisterScene(
        0, {"Translucent", nullptr, [&](Engine::Scene& s, std::any&) {
                Engine::Camera& camera = AddCamera(s);
                camera.SetClearMode(Engine::CameraClear::SolidColor);
                camera.SetBackground({0, 0, 0, 1});
                camera.SetSky(sky);
                s.CreateObject("Quads").AddComponent<Engine::MeshRenderer>(RedGreenQuad(),
                                                                           unlit(glm::vec4(1)));
                // Drawn in front of the red half, stood up to face the camera: dark in the middle, nothing at
                // the rim.
                auto& shadow = s.CreateObject("Shadow");
                shadow.GetTransform().SetPosition({-0.5f, 0, -0.5f});
                shadow.GetTransform().SetEulerAngles({-90, 0, 0});
                shadow.AddComponent<Engine::MeshRenderer>(
                    Engine::Primitives::Plane(1, 1),
                    std::make_shared<Engine::Material>(Engine::ShaderKind::SoftShadow,
                                                       glm::vec4(0, 0, 0, 0.9f)));
                auto& water = s.CreateObject("Water");
                water.GetTransform().SetPosition({0.5f, 0, -0.5f});
                water.AddComponent<Engine::MeshRenderer>(
                    Engine::Primitives::Quad(1, 1),
                    std::make_shared<Engine::Material>(Engine::ShaderKind::Water,
                                                       glm::vec4(0.2f, 0.4f, 1, 0.5f)));
                auto& far = s.CreateObject("Far");
                far.GetTransform().SetPosition({0, 25, 60});
                far.AddComponent<Engine::MeshRenderer>(Engine::Primitives::Quad(20, 20), unlit(glm::vec4(1)));
            }});
    host->GetRuntime().LoadSceneNow(0);
    auto png = Frame("translucent.png");

    const Rgb shaded = png->At(62, 160), rim = png->At(37, 107);
    EXPECT_LT(shaded.r, 80) << "the shadow's middle darkens what is behind it";
    EXPECT_GT(rim.r, 230) << "the shadow fades out before its rim";
    const Rgb wet = png->At(118, 160);
    EXPECT_GT(wet.g, 60) << "the green shows through the water";
    EXPECT_LT(wet.g, 230) << "veiled by it";
    EXPECT_GT(wet.b, 30) << "and tinted: the green beneath has no blue";
    // Past the fog's end a white mesh takes the horizon's colour.
    const Rgb far = png->At(90, 280);
    EXPECT_NEAR(far.r, 0.9 * 255, 4);
    EXPECT_NEAR(far.g, 0.8 * 255, 4);
    EXPECT_NEAR(far.b, 0.2 * 255, 4);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderGuiTest,
                         ::testing::Values(Engine::GlContextKind::Gl33Core, Engine::GlContextKind::Gles30),
                         Testing::GlContextName);

} // namespace
