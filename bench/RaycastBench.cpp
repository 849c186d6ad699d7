// Ray casts against a 100k-triangle mesh collider, and building that mesh's bounding-volume tree; the
// same beside Bullet's own tree (which gives the same answers), and both trees of the opening level.
// Targets on a desktop core: a cast in the order of microseconds, a build well under 100 ms and several
// times cheaper than Bullet's.
//
//   build/release/bench/spotless_bench --benchmark_filter='Bvh|Raycast|LevelTree'
#include "Engine/Core/Runtime.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/LevelMesh.h"
#include "Support/BulletTree.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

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

using Testing::BulletTree;

Engine::CollisionMeshData OpeningLevel() {
    const auto catalogue =
        App::LevelCatalogue::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "levels" / "levels.json");
    App::MeshData mesh = App::LevelMesh::Build(catalogue.levels.at(0));
    mesh.SortSpatially();
    return {mesh.positions, mesh.indices};
}

// Arg 0: our tree; 1: Bullet's.
void BuildTrees(benchmark::State& state, const Engine::CollisionMeshData& data) {
    for (auto _ : state) {
        if (state.range(0) == 0) {
            auto mesh = Engine::CollisionMesh::Build(data);
            benchmark::DoNotOptimize(mesh.get());
        } else {
            BulletTree tree(data);
            benchmark::DoNotOptimize(tree.shape.get());
        }
    }
    state.SetLabel(state.range(0) == 0 ? "ours" : "Bullet's");
    state.counters["triangles"] = static_cast<double>(data.indices.size() / 3);
}

void BM_BuildLevelTree(benchmark::State& state) {
    static const Engine::CollisionMeshData level = OpeningLevel();
    BuildTrees(state, level);
}
BENCHMARK(BM_BuildLevelTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Casts in the mesh's space through one tree or the other, at points that wander over the mesh's bounds
// from above (the same rays for both).
void BM_CastLevelTree(benchmark::State& state) {
    static const Engine::CollisionMeshData level = OpeningLevel();
    static const auto ours = Engine::CollisionMesh::Build(level);
    static BulletTree bullets(level);
    const glm::vec3 lo = ours->BoundsMin(), hi = ours->BoundsMax();
    int i = 0, hits = 0;
    for (auto _ : state) {
        const float u = static_cast<float>(i % 97) / 97.0f, v = static_cast<float>(i % 89) / 89.0f;
        ++i;
        const glm::vec3 from(lo.x + (hi.x - lo.x) * u, hi.y + 5, lo.z + (hi.z - lo.z) * v);
        const glm::vec3 to(from.x * 0.5f, lo.y - 5, from.z * 0.5f);
        if (state.range(0) == 0) {
            const auto hit = ours->CastSegment(from, to);
            hits += hit ? 1 : 0;
        } else {
            struct Nearest : btTriangleRaycastCallback {
                using btTriangleRaycastCallback::btTriangleRaycastCallback;
                btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
                    return fraction;
                }
            };
            const btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
            Nearest nearest(a, b);
            bullets.shape->performRaycast(&nearest, a, b);
            hits += nearest.m_hitFraction < 1 ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetLabel(state.range(0) == 0 ? "ours" : "Bullet's");
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(std::max(i, 1));
}
BENCHMARK(BM_CastLevelTree)->Arg(0)->Arg(1);

void BM_BuildBvh100kTriangles(benchmark::State& state) {
    static const Engine::CollisionMeshData data = Sheet();
    BuildTrees(state, data);
}
BENCHMARK(BM_BuildBvh100kTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The i-th point of a walk over the sheet (x, z), for casts straight down that each take another branch.
glm::vec2 Wandering(int i) {
    return {static_cast<float>(i % 97) / 97.0f * 9.0f - 4.5f,
            static_cast<float>(i % 89) / 89.0f * 9.0f - 4.5f};
}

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
            const glm::vec2 at = Wandering(i++);
            auto hit = world.Raycast(glm::vec3(at.x, 5, at.y), glm::vec3(0, -1, 0), 100);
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

// The same casts through a Bullet world holding Bullet's own tree, as the physics world did before it cast
// mesh colliders through ours.
void BM_Raycast100kTrianglesBullet(benchmark::State& state) {
    static const Engine::CollisionMeshData data = Sheet();
    BulletTree tree(data);
    btScaledBvhTriangleMeshShape scaled(tree.shape.get(), btVector3(1, 1, 1));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject sheet;
    sheet.setCollisionShape(&scaled);
    world.addCollisionObject(&sheet, btBroadphaseProxy::StaticFilter, 0);
    struct Nearest : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
    };
    int hits = 0;
    int i = 0;
    for (auto _ : state) {
        const glm::vec2 at = Wandering(i++);
        const btVector3 from(at.x, 5, at.y), to(at.x, 5 - 100, at.y);
        Nearest nearest(from, to);
        world.rayTest(from, to, nearest);
        hits += nearest.hasHit() ? 1 : 0;
    }
    world.removeCollisionObject(&sheet);
    if (hits != i)
        state.SkipWithError("a cast missed the sheet");
}
BENCHMARK(BM_Raycast100kTrianglesBullet);

} // namespace
