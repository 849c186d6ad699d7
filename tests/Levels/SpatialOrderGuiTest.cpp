// A level object drawn with its vertices in the order the generator made them and in spatial order, on a
// real GL context (SDL's offscreen driver): the two frames are the same, pixel for pixel.
#include "Engine/Core/SceneObject.h"
#include "Engine/Host/WindowHost.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Renderer.h"
#include "Levels/LevelShapes.h"
#include "Levels/MeshData.h"
#include "Support/TestWindow.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The engine's mesh for the data, with colours that follow the positions (so both orders agree on every
// corner's colour): dirt and clean patches, as a half-cleaned level shows.
std::shared_ptr<Engine::Mesh> ToMesh(const App::MeshData& data) {
    auto mesh = std::make_shared<Engine::Mesh>("level");
    mesh->SetPositions(data.positions);
    mesh->SetNormals(data.normals);
    mesh->SetIndices(data.indices);
    std::vector<glm::vec4> albedo, colours;
    for (size_t i = 0; i < data.VertexCount(); ++i) {
        albedo.emplace_back(data.albedo[i], 1);
        const glm::vec3& p = data.positions[i];
        const float clean = 0.5f + 0.5f * std::sin(3 * p.x + 2 * p.y);
        colours.emplace_back(1 - clean, clean, 0, 1);
    }
    mesh->SetSecondaryColors(albedo);
    mesh->SetColors(colours);
    return mesh;
}

std::vector<unsigned char> Pixels(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    std::vector<unsigned char> pixels;
    if (data != nullptr)
        pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return pixels;
}

TEST(SpatialOrderGuiTest, TheSortedMeshDrawsTheSamePictureAsTheGeneratedOne) {
    Testing::TempDir dir;
    const auto window = Testing::OpenTestWindow(dir.Path(), Engine::GlContextKind::Gl33Core, 270, 480);
    Engine::WindowHost& host = *window;
    host.GetRuntime().EnsureSystem<Engine::Renderer>();

    const App::MeshData generated = *App::LevelShapes::Build(App::LevelShapes::Names().front(), 4.5f);
    App::MeshData sorted = generated;
    sorted.SortSpatially();
    ASSERT_NE(sorted.positions, generated.positions);

    std::vector<std::vector<unsigned char>> frames;
    const App::MeshData* orders[] = {&generated, &sorted};
    for (const App::MeshData* data : orders) {
        auto mesh = ToMesh(*data);
        const int index = static_cast<int>(frames.size());
        host.GetRuntime().RegisterScene(
            index, {"Level", nullptr, [mesh](Engine::Scene& s, std::any&) {
                        auto& camera = s.CreateObject("Camera");
                        camera.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
                        camera.GetTransform().SetPosition({0, 3, -7});
                        camera.GetTransform().LookAt({0, 1.5f, 0});
                        camera.AddComponent<Engine::Camera>().SetFieldOfView(55);
                        auto& object = s.CreateObject("Object");
                        object.GetTransform().SetEulerAngles({0, 30, 0});
                        object.AddComponent<Engine::MeshRenderer>(
                            mesh, std::make_shared<Engine::Material>(Engine::ShaderKind::Grime));
                    }});
        host.GetRuntime().LoadSceneNow(index);
        const auto file = dir.Path() / ("frame" + std::to_string(index) + ".png");
        host.RequestScreenshot(file);
        ASSERT_TRUE(host.Step());
        frames.push_back(Pixels(file));
        ASSERT_FALSE(frames.back().empty()) << file;
    }
    // The object fills part of the frame: the two frames differ from an empty one.
    const std::vector<unsigned char>& first = frames[0];
    size_t differentFromCorner = 0;
    for (size_t i = 0; i < first.size(); i += 4)
        differentFromCorner += std::memcmp(&first[i], &first[0], 3) != 0 ? 1 : 0;
    EXPECT_GT(differentFromCorner, first.size() / 4 / 10);
    EXPECT_TRUE(frames[0] == frames[1]);
}

} // namespace
