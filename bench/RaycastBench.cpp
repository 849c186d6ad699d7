// Ray casts against a 100k-triangle mesh collider, and building that mesh's bounding-volume tree.
// Targets on a desktop core: a cast in the order of microseconds, a build well under 100 ms.
#include "Engine/Core/Runtime.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A rippled square sheet of 224 x 224 quads: 100,352 triangles in the plane y = height(x, z).
Engine::CollisionMeshData Sheet() {
    constexpr int QUADS = 224;
    Engine::CollisionMeshData data;
    for (int z = 0; z <= QUADS; ++z)
        for (int x = 0; x <= QUADS; ++x) {
            const float u = static_cast<float>(x) / QUADS * 10.0f - 5.0f;
            const float v = static_cast<float>(z) / QUADS * 10.0f - 5.0f;
            data.positions.emplace_back(u, 0.2f * std::sin(u * 3.0f) * std::cos(v * 2.0f), v);
        }
    for (uint32_t z = 0; z < QUADS; ++z)
        for (uint32_t x = 0; x < QUADS; ++x) {
            const uint32_t i = z * (QUADS + 1) + x;
            data.indices.insert(data.indices.end(),
                                {i, i + QUADS + 1, i + 1, i + 1, i + QUADS + 1, i + QUADS + 2});
        }
    return data;
}

void BM_BuildBvh100kTriangles(benchmark::State& state) {
    const Engine::CollisionMeshData data = Sheet();
    for (auto _ : state) {
        auto mesh = Engine::CollisionMesh::Build(data);
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["triangles"] = static_cast<double>(data.indices.size() / 3);
}
BENCHMARK(BM_BuildBvh100kTriangles)->Unit(benchmark::kMillisecond);

void BM_Raycast100kTriangles(benchmark::State& state) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("spotless-raycast-bench-" + std::to_string(::getpid()));
    {
        Engine::RuntimeOptions options;
        options.dataDir = dataDir;
        Engine::HeadlessHost host(std::move(options));
        Engine::Runtime& runtime = host.GetRuntime();
        runtime.RegisterScene(0,
                              Engine::SceneDefinition{"Bench", nullptr, [](Engine::Scene& scene, std::any&) {
                                                          auto& sheet = scene.CreateObject("Sheet");
                                                          sheet.AddComponent<Engine::MeshCollider>(Sheet());
                                                      }});
        runtime.LoadSceneNow(0);
        Engine::PhysicsWorld& world = runtime.EnsureSystem<Engine::PhysicsWorld>();
        int hits = 0;
        int i = 0;
        for (auto _ : state) {
            // Straight down at a point that wanders over the sheet, so the cast walks a different branch each
            // time.
            const float x = static_cast<float>(i % 97) / 97.0f * 9.0f - 4.5f;
            const float z = static_cast<float>(i % 89) / 89.0f * 9.0f - 4.5f;
            ++i;
            auto hit = world.Raycast(glm::vec3(x, 5, z), glm::vec3(0, -1, 0), 100);
            hits += hit.has_value() ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
        if (hits != i)
            state.SkipWithError("a cast missed the sheet");
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_Raycast100kTriangles);

} // namespace
