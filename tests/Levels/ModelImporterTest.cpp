// Level objects from model files: welding, node transforms, material and texture colours, size, the vertex
// range cleaning needs, and the one-line errors for broken files.
#include "Levels/ModelImporter.h"
#include "Engine/Base/Settings.h"
#include "Levels/ColourSpace.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/LevelMesh.h"
#include "Levels/MeshSubdivider.h"
#include "Support/ModelFixtures.h"
#include "Support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <stb_image_write.h>

namespace {

using App::MeshData;
using App::ModelData;
using App::ModelImporter;

constexpr float CLEANING_RADIUS = 1.0f;                        // the cleaner's, in world units
const glm::vec3 SIDE_COLOUR(0.2f, 0.4f, 0.8f);                 // display colour of the side material
const std::array<uint8_t, 3> CAP_TEXEL = {200, 100, 50};       // the cap texture's one colour
const glm::vec3 CAP_COLOUR = glm::vec3(200, 100, 50) / 255.0f; // what it shows under a white factor

// A cube whose sides and caps are two materials (the caps textured), every face with its own corners and
// normals; placed by a parent node that moves it and a child node that stretches it to 2 × 1 × 1.
std::filesystem::path WriteTwoMaterialCube(const std::filesystem::path& folder) {
    Testing::WritePng(folder / "cap.png", 2, 2, CAP_TEXEL);
    Testing::GltfFixture gltf;
    const glm::vec3 sideLinear = App::ColourSpace::DisplayToLinear(SIDE_COLOUR);
    const int side = gltf.Material(glm::vec4(sideLinear, 1));
    const int cap = gltf.Material(glm::vec4(1), gltf.Texture("cap.png"));
    nlohmann::json primitives = nlohmann::json::array();
    for (bool caps : {false, true}) {
        std::vector<float> positions, normals, uvs;
        std::vector<uint16_t> indices;
        for (const Testing::CubeFace& face : Testing::CubeFaces()) {
            if ((face.normal.y != 0) != caps)
                continue;
            const auto base = static_cast<uint16_t>(positions.size() / 3);
            const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int c = 0; c < 4; ++c) {
                positions.insert(positions.end(), {face.corners[c].x, face.corners[c].y, face.corners[c].z});
                normals.insert(normals.end(), {face.normal.x, face.normal.y, face.normal.z});
                uvs.insert(uvs.end(), {corners[c][0], corners[c][1]});
            }
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<uint16_t>(base + i));
        }
        nlohmann::json attributes = {{"POSITION", gltf.Floats(positions, 3)},
                                     {"NORMAL", gltf.Floats(normals, 3)}};
        if (caps)
            attributes["TEXCOORD_0"] = gltf.Floats(uvs, 2);
        gltf.Mesh(attributes, gltf.Indices(indices), caps ? cap : side);
        primitives.push_back(gltf.Json()["meshes"].back()["primitives"][0]);
    }
    gltf.Json()["meshes"] = {{{"primitives", primitives}}};
    gltf.Node({{"translation", {5, 0, 0}}, {"children", {1}}});
    gltf.Node({{"scale", {2, 1, 1}}, {"mesh", 0}});
    gltf.Json()["scenes"] = {{{"nodes", {0}}}};
    return gltf.Write(folder, "cube");
}

// One closed cube of one material in OBJ, every face listing its own four vertices.
std::filesystem::path WriteSplitSeamCube(const std::filesystem::path& folder, glm::vec3 diffuse) {
    std::ofstream(folder / "box.mtl")
        << "newmtl paint\nKd " << diffuse.r << ' ' << diffuse.g << ' ' << diffuse.b << "\n";
    std::ofstream obj(folder / "box.obj");
    obj << "mtllib box.mtl\no box\nusemtl paint\n";
    for (const Testing::CubeFace& face : Testing::CubeFaces()) {
        for (const glm::vec3& c : face.corners)
            obj << "v " << c.x << ' ' << c.y << ' ' << c.z << "\n";
        obj << "vn " << face.normal.x << ' ' << face.normal.y << ' ' << face.normal.z << "\n";
    }
    for (int f = 0; f < 6; ++f)
        obj << "f " << f * 4 + 1 << "//" << f + 1 << ' ' << f * 4 + 2 << "//" << f + 1 << ' ' << f * 4 + 3
            << "//" << f + 1 << ' ' << f * 4 + 4 << "//" << f + 1 << "\n";
    return folder / "box.obj";
}

// How many triangles use each edge.
std::map<std::pair<uint32_t, uint32_t>, int> EdgeUses(const MeshData& mesh) {
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
        for (size_t e = 0; e < 3; ++e) {
            const uint32_t a = mesh.indices[t + e], b = mesh.indices[t + (e + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return uses;
}

float LongestEdge(const MeshData& mesh) {
    float longest = 0;
    for (const auto& [edge, count] : EdgeUses(mesh))
        longest = std::max(longest, glm::distance(mesh.positions[edge.first], mesh.positions[edge.second]));
    return longest;
}

void ExpectColour(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.r, expected.r, 2e-3f);
    EXPECT_NEAR(actual.g, expected.g, 2e-3f);
    EXPECT_NEAR(actual.b, expected.b, 2e-3f);
}

// Welds a copy of `model` to check the shared vertices, then prepares the level mesh, which must have
// exactly the vertex floor (every split adds one vertex) and no edge as long as the cleaning radius.
MeshData WeldAndPrepare(const ModelData& model, size_t weldedVertices, float size) {
    ModelData welded = model;
    welded.Weld();
    EXPECT_EQ(welded.VertexCount(), weldedVertices);
    MeshData mesh = ModelImporter::Prepare(model, size);
    EXPECT_EQ(mesh.VertexCount(), ModelImporter::MIN_VERTICES);
    EXPECT_LT(LongestEdge(mesh), CLEANING_RADIUS);
    return mesh;
}

TEST(ModelImporterTest, AGltfCubeOfTwoMaterialsWeldsPerMaterialAndIsSubdividedToTheVertexFloor) {
    Testing::TempDir dir;
    const ModelData model = ModelImporter::Read(WriteTwoMaterialCube(dir.Path()));
    EXPECT_EQ(model.VertexCount(), 24u);
    // The four sides share their 8 corners; the two caps keep theirs (they have texture coordinates of
    // their own), and where sides meet caps the materials differ, so the seam stays: 16.
    const MeshData mesh = WeldAndPrepare(model, 16, 4.5f);
    // The nodes' transforms: stretched twice as long in x, then fitted to 4.5 across, on the ground.
    const glm::vec3 lo = mesh.Min(), hi = mesh.Max();
    EXPECT_NEAR(hi.x - lo.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, 2.25f, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 2.25f, 1e-4f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-5f);
    EXPECT_NEAR(lo.x + hi.x, 0.0f, 1e-4f);
    // Caps show their texture, sides their factor; each part keeps only its own colour.
    size_t caps = 0, sides = 0;
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const glm::vec3 p = mesh.positions[i];
        const bool onCap = glm::distance(mesh.albedo[i], CAP_COLOUR) < 0.01f;
        if (onCap) {
            ++caps;
            EXPECT_TRUE(std::abs(p.y - lo.y) < 1e-4f || std::abs(p.y - hi.y) < 1e-4f) << p.y;
        } else {
            ++sides;
            ExpectColour(mesh.albedo[i], SIDE_COLOUR);
        }
    }
    // Vertices spread by area: the caps are 4 of its 10 square units, and the bottom one rests on the
    // turntable and is left out: 2 of 8.
    EXPECT_NEAR(static_cast<double>(caps) / static_cast<double>(mesh.VertexCount()), 0.25, 0.05);
    EXPECT_GT(sides, caps);
    // Normals point outwards: on the top cap, up.
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const glm::vec3 p = mesh.positions[i];
        if (p.y > hi.y - 1e-4f && std::abs(p.x) < 1 && std::abs(p.z) < 0.5f) {
            ASSERT_GT(mesh.normals[i].y, 0.99f);
        }
    }
}

TEST(ModelImporterTest,
     AnObjCubeWithSplitSeamsWeldsIntoOneSurfaceOpenOnlyOnTheTurntableWithItsMaterialColour) {
    Testing::TempDir dir;
    const glm::vec3 diffuse(0.05f, 0.5f, 0.25f); // linear, as modelling tools write it
    const ModelData model = ModelImporter::Read(WriteSplitSeamCube(dir.Path(), diffuse));
    EXPECT_EQ(model.TriangleCount(), 12u);
    const MeshData mesh = WeldAndPrepare(model, 8, 3.0f);
    const glm::vec3 lo = mesh.Min(), hi = mesh.Max();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(hi[axis] - lo[axis], 3.0f, 1e-4f);
    // Whole after every split: each edge between exactly two triangles (no crack, no T-junction), but for
    // the rim of the underside left out on the turntable.
    for (const auto& [edge, uses] : EdgeUses(mesh)) {
        const bool rim = mesh.positions[edge.first].y < 1e-4f && mesh.positions[edge.second].y < 1e-4f;
        ASSERT_EQ(uses, rim ? 1 : 2) << edge.first << "-" << edge.second;
    }
    for (const glm::vec3& c : mesh.albedo)
        ExpectColour(c, App::ColourSpace::LinearToDisplay(diffuse));
}

// OBJ's v runs up from the image's bottom row: a triangle textured at v = 0.75 shows the image's top half.
TEST(ModelImporterTest, AnObjTextureIsSampledTheRightWayUp) {
    Testing::TempDir dir;
    const unsigned char topRedBottomBlue[] = {255, 0, 0, 0, 0, 255}; // 1 × 2, rows top-down
    ASSERT_TRUE(stbi_write_png((dir.Path() / "strip.png").string().c_str(), 1, 2, 3, topRedBottomBlue, 3));
    std::ofstream(dir.Path() / "strip.mtl") << "newmtl strip\nKd 1 1 1\nmap_Kd strip.png\n";
    std::ofstream(dir.Path() / "strip.obj") << "mtllib strip.mtl\nusemtl strip\n"
                                            << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 2 1 0\n"
                                            << "vt 0.5 0.75\nvt 0.5 0.25\n"
                                            << "f 1/1 2/1 3/1\nf 4/2 5/2 6/2\n";
    const MeshData mesh = ModelImporter::Read(dir.Path() / "strip.obj").ToMesh();
    ASSERT_EQ(mesh.VertexCount(), 6u);
    for (size_t v = 0; v < mesh.VertexCount(); ++v) {
        const bool upper = mesh.positions[v].x < 1.5f; // the first triangle, at v = 0.75
        SCOPED_TRACE(v);
        ExpectColour(mesh.albedo[v], upper ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1));
    }
}

TEST(ModelImporterTest, SubdivisionInterpolatesAndStopsAtTheFloorAndTheEdgeLimit) {
    // One long thin triangle: the vertex floor is reached long before the edge limit would stop.
    ModelData model;
    model.AddVertex({0, 0, 0}, {0, 0}, {1, 0, 0}, ModelData::NO_IMAGE);
    model.AddVertex({8, 0, 0}, {1, 0}, {0, 1, 0}, ModelData::NO_IMAGE);
    model.AddVertex({0, 0.5f, 0}, {0, 1}, {0, 0, 1}, ModelData::NO_IMAGE);
    model.indices = {0, 1, 2};
    App::MeshSubdivider::Subdivide(model, 100, 0.25f);
    EXPECT_GE(model.VertexCount(), 100u);
    for (size_t t = 0; t < model.indices.size(); t += 3)
        for (size_t e = 0; e < 3; ++e)
            ASSERT_LE(glm::distance(model.positions[model.indices[t + e]],
                                    model.positions[model.indices[t + (e + 1) % 3]]),
                      0.25f);
    // Every attribute follows the position: on this triangle they are all the same linear function of it.
    for (size_t i = 0; i < model.VertexCount(); ++i) {
        const glm::vec3 p = model.positions[i];
        const float b1 = p.x / 8, b2 = p.y / 0.5f, b0 = 1 - b1 - b2;
        EXPECT_NEAR(model.uvs[i].x, b1, 1e-5f);
        EXPECT_NEAR(model.uvs[i].y, b2, 1e-5f);
        EXPECT_NEAR(glm::distance(model.colours[i], glm::vec3(b0, b1, b2)), 0.0f, 1e-5f);
    }

    ModelData enough = model;
    const size_t before = enough.VertexCount();
    App::MeshSubdivider::Subdivide(enough, 10, 1.0f);
    EXPECT_EQ(enough.VertexCount(), before) << "nothing to do";
}

TEST(ModelImporterTest, ADenseModelIsSimplifiedBelowTheVertexCeilingKeepingItsShapeAndColour) {
    // A 400 × 400 grid of vertices on a gentle hill: 160,801 vertices.
    ModelData model;
    const int n = 400;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
            model.AddVertex({u, 0.2f * std::sin(u * 3.14159f) * std::sin(v * 3.14159f), v}, {u, v},
                            {0.5f, 0.5f, 0.5f}, ModelData::NO_IMAGE);
        }
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t x = 0; x < n; ++x) {
            const uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            model.indices.insert(model.indices.end(), {a, c, b, b, c, d});
        }
    ASSERT_GT(model.VertexCount(), ModelImporter::MAX_VERTICES);
    const MeshData mesh = ModelImporter::Prepare(std::move(model), 5.0f);
    EXPECT_LE(mesh.VertexCount(), ModelImporter::MAX_VERTICES);
    EXPECT_GE(mesh.VertexCount(), ModelImporter::MAX_VERTICES / 2);
    const glm::vec3 lo = mesh.Min(), hi = mesh.Max();
    EXPECT_NEAR(hi.x - lo.x, 5.0f, 1e-3f);
    EXPECT_NEAR(hi.z - lo.z, 5.0f, 1e-3f);
    EXPECT_NEAR(hi.y - lo.y, 1.0f, 0.05f);
    for (uint32_t i : mesh.indices)
        ASSERT_LT(i, mesh.VertexCount());
    for (const glm::vec3& c : mesh.albedo)
        ExpectColour(c, App::ColourSpace::LinearToDisplay(glm::vec3(0.5f)));
}

struct BrokenModel {
    const char* what;
    const char* model;                                              // the level entry's file
    std::function<void(const std::filesystem::path& folder)> write; // what lies beside the level file
    const char* reason;                                             // part of the message
};

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

std::filesystem::path WriteCubeWith(const std::filesystem::path& folder, const std::string& textureUri) {
    Testing::GltfFixture gltf;
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    for (const Testing::CubeFace& face : Testing::CubeFaces()) {
        const auto base = static_cast<uint16_t>(positions.size() / 3);
        for (const glm::vec3& c : face.corners)
            positions.insert(positions.end(), {c.x, c.y, c.z});
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(base + i));
    }
    const int material = gltf.Material(glm::vec4(1), gltf.Texture(textureUri));
    gltf.Mesh({{"POSITION", gltf.Floats(positions, 3)}}, gltf.Indices(indices), material);
    gltf.Node({{"mesh", 0}});
    return gltf.Write(folder, "textured");
}

TEST(ModelImporterTest, ABrokenModelStopsStartUpWithOneLineNamingTheFileAndTheFault) {
    const std::vector<BrokenModel> cases = {
        {"missing file", "gone.glb", [](const auto&) {}, "gone.glb: does not exist"},
        {"unknown kind", "chair.fbx", [](const auto& f) { WriteText(f / "chair.fbx", "FBX"); },
         "is not a model file this game reads (.gltf, .glb or .obj)"},
        {"glTF that is not JSON", "junk.gltf",
         [](const auto& f) { WriteText(f / "junk.gltf", "{ not json"); },
         "junk.gltf: is not a readable glTF file"},
        {"binary glTF that is not one", "junk.glb", [](const auto& f) { WriteText(f / "junk.glb", "hello"); },
         "junk.glb: is not a readable glTF binary"},
        {"glTF without its buffer file", "textured.gltf",
         [](const auto& f) {
             WriteCubeWith(f, "cap.png");
             std::filesystem::remove(f / "textured.bin");
         },
         "textured.gltf: buffer \"textured.bin\" does not exist"},
        {"glTF accessor past its buffer", "long.gltf",
         [](const auto& f) {
             Testing::GltfFixture gltf;
             const int positions = gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3);
             gltf.Json()["accessors"][0]["count"] = 300;
             gltf.Mesh({{"POSITION", positions}}, -1, -1);
             gltf.Node({{"mesh", 0}});
             gltf.Write(f, "long");
         },
         "accessor 0 reaches past the end of its buffer"},
        {"glTF of points only", "points.gltf",
         [](const auto& f) {
             Testing::GltfFixture gltf;
             gltf.Mesh({{"POSITION", gltf.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3)}}, -1, -1, 0);
             gltf.Node({{"mesh", 0}});
             gltf.Write(f, "points");
         },
         "points.gltf: has no triangles"},
        {"OBJ with vertices only", "dots.obj",
         [](const auto& f) { WriteText(f / "dots.obj", "v 0 0 0\nv 1 0 0\n"); },
         "dots.obj: has no triangles"},
        {"OBJ without its material library", "box.obj",
         [](const auto& f) {
             WriteSplitSeamCube(f, glm::vec3(1));
             std::filesystem::remove(f / "box.mtl");
         },
         "box.obj: material library \"box.mtl\" does not exist"},
        {"glTF texture missing", "textured.gltf", [](const auto& f) { WriteCubeWith(f, "lost.png"); },
         "textured.gltf: texture \"lost.png\" does not load"},
        {"glTF texture that is not an image", "textured.gltf",
         [](const auto& f) {
             WriteCubeWith(f, "bad.png");
             WriteText(f / "bad.png", "not a picture");
         },
         "textured.gltf: texture \"bad.png\" does not load"},
        {"OBJ texture missing", "box.obj",
         [](const auto& f) {
             WriteSplitSeamCube(f, glm::vec3(1));
             WriteText(f / "box.mtl", "newmtl paint\nKd 1 1 1\nmap_Kd lost.png\n");
         },
         "box.obj: texture \"lost.png\" does not load"},
    };
    for (const BrokenModel& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempDir dir;
        c.write(dir.Path());
        const auto levels = dir.Path() / "levels.json";
        WriteText(levels, std::string(R"({"levels": [{"name": "X", "model": ")") + c.model + "\"}]}");
        const auto expectNamed = [&](const Engine::SettingsError& e, bool withField) {
            const std::string message = e.what();
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_EQ(message.find("levels.json: field 'levels[0].model'") != std::string::npos, withField)
                << message;
            EXPECT_NE(message.find((dir.Path() / c.model).string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        };
        try {
            App::LevelCatalogue::Load(levels);
            ADD_FAILURE() << "accepted";
        } catch (const Engine::SettingsError& e) {
            expectNamed(e, true);
        }
        // Left to the level's build, the same fault stops that build instead, with the same line but the
        // field.
        const App::LevelCatalogue later = App::LevelCatalogue::Load(levels, App::ModelReading::WhenBuilt);
        ASSERT_EQ(later.levels.size(), 1u);
        EXPECT_FALSE(later.levels[0].modelMesh);
        try {
            App::LevelMesh::Build(later.levels[0]);
            ADD_FAILURE() << "built";
        } catch (const Engine::SettingsError& e) {
            expectNamed(e, false);
        }
    }
}

TEST(ModelImporterTest, ALevelNamesEitherAShapeOrAModel) {
    Testing::TempDir dir;
    const auto levels = dir.Path() / "levels.json";
    WriteSplitSeamCube(dir.Path(), glm::vec3(1));
    WriteText(levels, R"({"levels": [{"name": "Box", "model": "box.obj", "size": 3}]})");
    const App::LevelCatalogue catalogue = App::LevelCatalogue::Load(levels);
    ASSERT_TRUE(catalogue.levels.at(0).modelMesh);
    EXPECT_GE(catalogue.levels[0].modelMesh->VertexCount(), App::ModelImporter::MIN_VERTICES);
    // Read by the level's build instead of at load: the same mesh.
    const App::LevelCatalogue later = App::LevelCatalogue::Load(levels, App::ModelReading::WhenBuilt);
    EXPECT_FALSE(later.levels.at(0).modelMesh);
    const App::MeshData built = App::LevelMesh::Build(later.levels[0]);
    EXPECT_EQ(built.positions, catalogue.levels[0].modelMesh->positions);
    EXPECT_EQ(built.indices, catalogue.levels[0].modelMesh->indices);
    EXPECT_EQ(built.albedo, catalogue.levels[0].modelMesh->albedo);

    for (const char* entry : {R"({"name": "X", "shape": "duck", "model": "box.obj"})", R"({"name": "X"})"}) {
        SCOPED_TRACE(entry);
        WriteText(levels, std::string(R"({"levels": [)") + entry + "]}");
        EXPECT_THROW(App::LevelCatalogue::Load(levels), Engine::SettingsError);
    }
}

} // namespace
