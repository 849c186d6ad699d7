// Meshes: the changed-colour range an upload sends, validation, normals and winding of the built-in
// shapes, and mesh and material assets shared until an object asks for its own instance.
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/GpuMesh.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Primitives.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Mesh colours start out RED and count as already uploaded, so a GREEN write is the only thing the
// dirty ranges can report. Geometry checks compare the winding, normals, bounds and closedness of
// built shapes with values worked out from their positions and indices. The asset tests put one
// mesh and one material on two renderers, then check that asking one for its own instance leaves
// the other untouched.
const glm::vec4 RED{1, 0, 0, 1};
const glm::vec4 GREEN{0, 1, 0, 1};

// Vertices lie at x = 0, 1, 2 and so on, with no triangles, because the colour tests need only a
// vertex count.
std::shared_ptr<Engine::Mesh> RedMesh(int vertices) {
    auto mesh = std::make_shared<Engine::Mesh>("strip");
    std::vector<glm::vec3> positions;
    for (int i = 0; i < vertices; ++i)
        positions.emplace_back(static_cast<float>(i), 0, 0);
    mesh->SetPositions(positions);
    mesh->SetAllColors(RED);
    // Without this the range from SetAllColors would still be pending and would hide what a test
    // marks afterwards.
    mesh->TakeColorUpload(); // as if it had been drawn once
    return mesh;
}

struct ColorWrite {
    const char* name;
    std::function<void(Engine::Mesh&)> write;
    // Each range is a first vertex and a count, not an end: {10, 11} covers vertices 10 to 20.
    Engine::IndexRanges expected;
};

class MeshColorRangeTest : public ::testing::TestWithParam<ColorWrite> {};

// ColorDirtyRanges only looks, while TakeColorUpload returns the same ranges and clears them, so a
// second take comes back empty.
TEST_P(MeshColorRangeTest, MarksExactlyTheWrittenRangesUntilUploaded) {
    auto mesh = RedMesh(64);
    GetParam().write(*mesh);
    EXPECT_EQ(mesh->ColorDirtyRanges(), GetParam().expected);
    EXPECT_EQ(mesh->TakeColorUpload(), GetParam().expected);
    EXPECT_TRUE(mesh->ColorDirtyRanges().Empty());
    EXPECT_TRUE(mesh->TakeColorUpload().Empty());
}

const ColorWrite COLOR_WRITES[] = {
    {"one_by_one_10_to_20",
     [](Engine::Mesh& m) {
         // Eleven separate writes must grow one range: each vertex touches the end of the range
         // before it.
         for (uint32_t i = 10; i <= 20; ++i)
             m.SetColor(i, GREEN);
     },
     {{10, 11}}},
    {"run_10_to_20",
     [](Engine::Mesh& m) {
         const std::vector<glm::vec4> run(11, GREEN);
         m.SetColors(10, run);
     },
     {{10, 11}}},
    {"whole_array_changed_10_to_20",
     [](Engine::Mesh& m) {
         // All 64 colours are handed over, yet only vertices 10 to 20 may be marked, so the
         // whole-array setter has to compare with the stored colours.
         std::vector<glm::vec4> all(m.Colors());
         for (size_t i = 10; i <= 20; ++i)
             all[i] = GREEN;
         m.SetColors(all);
     },
     {{10, 11}}},
    {"whole_array_unchanged", [](Engine::Mesh& m) { m.SetColors(std::vector<glm::vec4>(m.Colors())); }, {}},
    {"two_writes_apart",
     [](Engine::Mesh& m) {
         // The higher vertex is written first to show that ranges come out ordered by start, and
         // that the gap from 6 to 29 keeps them apart.
         m.SetColor(30, GREEN);
         m.SetColor(5, GREEN);
     },
     {{5, 1}, {30, 1}}},
    {"touching_runs_join",
     [](Engine::Mesh& m) {
         const std::vector<glm::vec4> run(4, GREEN);
         // This marks 18 to 21 and the next write 10 to 13; the last fills 14 to 17 and touches
         // both, leaving one range of 12 vertices from 10 to 21.
         m.SetColors(18, run);
         m.SetColors(10, run);
         m.SetColors(14, run);
     },
     {{10, 12}}},
    {"overlapping_run_swallows_two",
     [](Engine::Mesh& m) {
         m.SetColor(8, GREEN);
         m.SetColor(12, GREEN);
         m.SetColor(40, GREEN);
         // The run covers 7 to 16, so the single marks at 8 and 12 vanish into it, while 40 lies
         // beyond its end and stays separate.
         m.SetColors(7, std::vector<glm::vec4>(10, GREEN));
     },
     {{7, 10}, {40, 1}}},
    {"last_vertex", [](Engine::Mesh& m) { m.SetColor(63, GREEN); }, {{63, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Writes, MeshColorRangeTest, ::testing::ValuesIn(COLOR_WRITES),
                         [](const ::testing::TestParamInfo<ColorWrite>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores, and no duplicates.
                             return std::string(info.param.name);
                         });

TEST(MeshTest, WrittenColoursAreKeptAndGeometryChangesResendEverything) {
    auto mesh = RedMesh(32);
    std::vector<glm::vec4> colors(mesh->Colors());
    colors[12] = GREEN;
    // Marks vertex 12, so the empty check at the end proves that the geometry change dropped a
    // pending range.
    mesh->SetColors(colors);
    EXPECT_EQ(mesh->Colors()[12], GREEN);
    EXPECT_EQ(mesh->Colors()[11], RED);

    const uint64_t version = mesh->GeometryVersion();
    mesh->RecalculateNormals();
    EXPECT_GT(mesh->GeometryVersion(), version);
    // A geometry upload sends all colours, so no separate range is left.
    EXPECT_TRUE(mesh->ColorDirtyRanges().Empty());
}

TEST(MeshTest, RefusesDataThatDoesNotFitTheVertices) {
    auto mesh = RedMesh(8);
    // Data of the wrong size or shape throws invalid_argument; a colour write that starts or runs
    // past the last vertex throws out_of_range.
    EXPECT_THROW(mesh->SetColors(std::vector<glm::vec4>(7, GREEN)), std::invalid_argument);
    EXPECT_THROW(mesh->SetColor(8, GREEN), std::out_of_range);
    // Vertices 6 and 7 exist but 8 does not. The whole run must be refused before its first two
    // colours are stored, which the check of vertex 7 below confirms.
    EXPECT_THROW(mesh->SetColors(6, std::vector<glm::vec4>(3, GREEN)), std::out_of_range);
    EXPECT_THROW(mesh->SetIndices({0, 1, 8}), std::invalid_argument);
    // Two indices make no whole triangle; the case above fails because index 8 equals the vertex
    // count.
    EXPECT_THROW(mesh->SetIndices({0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh->SetNormals(std::vector<glm::vec3>(9)), std::invalid_argument);
    EXPECT_THROW(mesh->SetSecondaryColors(std::vector<glm::vec4>(3)), std::invalid_argument);
    // Nothing was changed by the refused writes.
    EXPECT_TRUE(mesh->ColorDirtyRanges().Empty());
    EXPECT_EQ(mesh->Colors()[7], RED);
}

TEST(MeshTest, NewVertexCountResetsPerVertexDataAndBounds) {
    auto mesh = Engine::Primitives::Cube(2);
    mesh->SetPositions({{-1, 0, 2}, {3, 5, 2}, {0, -1, 4}});
    EXPECT_EQ(mesh->Colors().size(), 3u);
    EXPECT_EQ(mesh->Normals().size(), 3u);
    // The cube's old indices could point past the three new vertices, so they must go.
    EXPECT_TRUE(mesh->Indices().empty());
    // Bounds are taken per axis: the lowest y comes from the third vertex and the lowest z from
    // the first two, so the corner need not be a vertex.
    EXPECT_EQ(mesh->GetBounds().Min(), glm::vec3(-1, -1, 2));
    EXPECT_EQ(mesh->GetBounds().Max(), glm::vec3(3, 5, 4));
}

struct Shape {
    const char* name;
    std::function<std::shared_ptr<Engine::Mesh>()> make;
    // A flat shape through the origin has triangle centres in its own plane, where their dot
    // product with the face normal is zero and tells nothing.
    bool flat; // faces the way of its first normal rather than away from its centre
};

class PrimitivesTest : public ::testing::TestWithParam<Shape> {};

// The renderer culls and lights by winding: every built-in shape must face outwards with its clockwise side.
TEST_P(PrimitivesTest, FacesPointOutwardsAndNormalsMatchTheWinding) {
    auto mesh = GetParam().make();
    ASSERT_GT(mesh->TriangleCount(), 0u);
    // This has to be a copy, because RecalculateNormals below replaces the mesh's normals.
    const std::vector<glm::vec3> built = mesh->Normals();
    const auto& p = mesh->Positions();
    const auto& idx = mesh->Indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
        // Corners (-1,-1,0), (-1,1,0), (1,1,0) give (0,0,-4): they run clockwise for a viewer at
        // negative z looking along positive z, and the product points at that viewer.
        const glm::vec3 face = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
        const glm::vec3 centre = (p[idx[i]] + p[idx[i + 1]] + p[idx[i + 2]]) / 3.0f;
        // For a convex solid around the origin, the triangle's centre is itself an outward
        // direction.
        const glm::vec3 outward = GetParam().flat ? built.front() : centre;
        // Strictly greater than zero also rejects a triangle without area, whose cross product is
        // zero.
        ASSERT_GT(glm::dot(face, outward), 0) << "triangle " << i / 3;
    }
    mesh->RecalculateNormals();
    // A vertex that belongs to no triangle has no winding to compare with, so it is left out.
    std::vector<bool> used(built.size(), false);
    for (uint32_t i : idx)
        used[i] = true;
    for (size_t v = 0; v < built.size(); ++v) {
        if (used[v]) {
            // For unit normals 0.5 allows up to 60 degrees, since normals averaged from faces need
            // not equal the ones a shape was built with.
            ASSERT_GT(glm::dot(built[v], mesh->Normals()[v]), 0.5f) << "vertex " << v;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitivesTest,
    ::testing::Values(Shape{"quad", [] { return Engine::Primitives::Quad(2, 1, 3); }, true},
                      Shape{"plane", [] { return Engine::Primitives::Plane(10, 4); }, true},
                      Shape{"cube", [] { return Engine::Primitives::Cube(1, 3); }, false},
                      Shape{"sphere", [] { return Engine::Primitives::Sphere(1, 12, 8); }, false}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST(PrimitivesTest, QuadFacesACameraLookingAlongForward) {
    auto quad = Engine::Primitives::Quad();
    for (const glm::vec3& n : quad->Normals())
        EXPECT_EQ(n, glm::vec3(0, 0, -1));
    EXPECT_EQ(quad->GetBounds().Size(), glm::vec3(1, 1, 0));
}

TEST(MeshTest, ColoursGoToTheGpuAsRoundedBytesInChannelOrder) {
    // Channels are clamped, then rounded: 0.5 gives 127.5 and becomes 128, -0.5 becomes 0, 2
    // becomes 255, NaN becomes 0, and 0.998 gives 254.49 and becomes 254.
    const std::vector<glm::vec4> colors = {
        {0, 1, 0.5f, 1}, {-0.5f, 2, std::nanf(""), 0.25f}, {1.0f / 255, 0.998f, 0.002f, 0.5f}};
    std::vector<uint32_t> packed;
    Engine::GpuMesh::PackColors(colors.data(), colors.size(), packed);
    ASSERT_EQ(packed.size(), 3u);
    // Reading single bytes checks the order in memory, red first, whatever the machine's byte
    // order.
    const auto* bytes = reinterpret_cast<const uint8_t*>(packed.data());
    const uint8_t expected[12] = {0, 255, 128, 255, 0, 255, 0, 64, 1, 254, 1, 128};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

// Closed solids are drawn without their back faces: a mesh with a hole must never count as one.
TEST(MeshTest, ClosedOnlyWhenEveryEdgeJoinsTwoTriangles) {
    // Changes the mesh it is given and returns the same pointer; the mesh needs at least one
    // triangle, or the size below would wrap around.
    auto withoutLastTriangle = [](std::shared_ptr<Engine::Mesh> mesh) {
        std::vector<uint32_t> indices = mesh->Indices();
        indices.resize(indices.size() - 3);
        mesh->SetIndices(indices);
        return mesh;
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Engine::Mesh>()> make;
        bool closed;
    };
    const Case cases[] = {
        {"empty", [] { return std::make_shared<Engine::Mesh>(); }, false},
        {"quad", [] { return Engine::Primitives::Quad(1, 1, 3); }, false},
        // Its faces have vertices of their own (split normals): equal positions join them.
        {"cube", [] { return Engine::Primitives::Cube(1, 2); }, true},
        // Its seam meets where sine and cosine come round to the start again.
        {"sphere", [] { return Engine::Primitives::Sphere(1, 12, 8); }, true},
        {"cube less a triangle", [&] { return withoutLastTriangle(Engine::Primitives::Cube(1, 2)); }, false},
        {"sphere less a triangle", [&] { return withoutLastTriangle(Engine::Primitives::Sphere(1, 12, 8)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        EXPECT_EQ(mesh->IsClosed(), c.closed);
        EXPECT_EQ(Engine::Mesh(*mesh).IsClosed(), c.closed); // a copy keeps the answer
    }
    // A change of geometry asks again.
    auto cube = Engine::Primitives::Cube(1, 1);
    // Asking before the change matters: an answer remembered from here must not survive the new
    // indices.
    ASSERT_TRUE(cube->IsClosed());
    withoutLastTriangle(cube);
    EXPECT_FALSE(cube->IsClosed());
}

class SharedAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        mesh = Engine::Primitives::Quad(1, 1, 2);
        material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit, RED);
        // The callback passes on mesh and material, so both are made first. It also fills first
        // and second, which the tests use without a null check.
        world.AddScene(0, [this](Engine::Scene& s) {
            first = &s.CreateObject("A").AddComponent<Engine::MeshRenderer>(mesh, material);
            second = &s.CreateObject("B").AddComponent<Engine::MeshRenderer>(mesh, material);
        });
    }

    Testing::TestWorld world;
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<Engine::Material> material;
    // Plain pointers to components of the world's scene objects; they own nothing.
    Engine::MeshRenderer* first = nullptr;
    Engine::MeshRenderer* second = nullptr;
};

TEST_F(SharedAssetTest, OwnMeshCopiesOnTheFirstRequestOnly) {
    EXPECT_EQ(first->SharedMesh(), second->SharedMesh());
    auto own = first->OwnMesh();
    EXPECT_NE(own, mesh);
    EXPECT_TRUE(first->OwnsMesh());
    // A second request must return the same copy, or edits made through the first would be lost.
    EXPECT_EQ(first->OwnMesh(), own);
    EXPECT_EQ(first->SharedMesh(), own);

    own->SetColor(0, GREEN);
    // The quad's colours start white, so white here shows that the write to the copy did not reach
    // the shared mesh.
    EXPECT_EQ(mesh->Colors()[0], glm::vec4(1));
    EXPECT_EQ(second->SharedMesh(), mesh);
    EXPECT_FALSE(second->OwnsMesh());
    EXPECT_EQ(own->VertexCount(), mesh->VertexCount());
    EXPECT_EQ(own->Indices(), mesh->Indices());

    // A new shared mesh ends the ownership; the next request copies that one.
    auto other = Engine::Primitives::Cube();
    first->SetMesh(other);
    EXPECT_FALSE(first->OwnsMesh());
    auto ownCube = first->OwnMesh();
    EXPECT_NE(ownCube, other);
    EXPECT_EQ(ownCube->VertexCount(), other->VertexCount());
}

TEST_F(SharedAssetTest, OwnMaterialCopiesOnTheFirstRequestOnly) {
    auto own = first->OwnMaterial();
    EXPECT_NE(own, material);
    EXPECT_EQ(first->OwnMaterial(), own);
    own->SetFloat(Engine::Material::CUTOFF, 0.25f);
    own->SetColor(GREEN);
    // Both a parameter the original never had and a colour it did have are changed on the copy, so
    // neither kind may be shared.
    EXPECT_FALSE(material->HasFloat(Engine::Material::CUTOFF));
    EXPECT_EQ(material->Color(), RED);
    EXPECT_EQ(second->SharedMaterial(), material);
}

TEST(MaterialTest, ParametersByNameAndIdAreTheSame) {
    const int id = Engine::Material::PropertyToId("_cutoff");
    EXPECT_EQ(Engine::Material::PropertyToId("_cutoff"), id);
    EXPECT_NE(Engine::Material::PropertyToId("_Base Map_ST"), id);
    EXPECT_EQ(Engine::Material::PropertyName(id), "_cutoff");
    // An id that belongs to no name gives an empty string rather than an error.
    EXPECT_EQ(Engine::Material::PropertyName(-1), "");

    Engine::Material material;
    EXPECT_EQ(material.Color(), glm::vec4(1));
    // The parameter is not set yet, so the caller's fallback of 7 comes back.
    EXPECT_FLOAT_EQ(material.GetFloat(id, 7), 7);
    // Written by id and read by name here, then the other way round below, so both routes must
    // reach the same entry.
    material.SetFloat(id, 0.5f);
    EXPECT_FLOAT_EQ(material.GetFloat("_cutoff"), 0.5f);
    material.SetVector("_Base Map_ST", {0.1f, 0.2f, 0, 0});
    EXPECT_EQ(material.GetVector(Engine::Material::PropertyToId("_Base Map_ST")),
              glm::vec4(0.1f, 0.2f, 0, 0));
}

} // namespace
