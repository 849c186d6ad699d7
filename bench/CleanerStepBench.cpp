// One cleaning step on a 100k-vertex level object: transform, distance test, blend and recount of every
// vertex, the clean fraction raised to a listener, and the colours written back to the mesh.
// Target (optimised build): under 1 ms per step, so a step fits a 60 fps frame with room to spare; the
// step allocates nothing of its own (the arrays live from the level's start).
#include "Engine/Core/Prefab.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int VERTICES = 100000;

// Vertices on a sphere of radius 3, the size of a level object.
std::shared_ptr<Engine::Mesh> SphereOfPoints() {
    std::vector<glm::vec3> positions;
    positions.reserve(VERTICES);
    const float golden = 2.39996323f;
    for (int i = 0; i < VERTICES; ++i) {
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / VERTICES;
        const float r = std::sqrt(1 - y * y);
        const float a = golden * static_cast<float>(i);
        positions.emplace_back(3 * r * std::cos(a), 3 * y, 3 * r * std::sin(a));
    }
    auto mesh = std::make_shared<Engine::Mesh>("sphere");
    mesh->SetPositions(std::move(positions));
    return mesh;
}

void BM_CleanerStep(benchmark::State& state) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("spotless-bench-cleaner-" + std::to_string(::getpid()));
    {
        Engine::RuntimeOptions options;
        options.dataDir = dataDir;
        Engine::HeadlessHost host(std::move(options));
        Engine::Runtime& runtime = host.GetRuntime();
        Cleaner* cleaner = nullptr;
        GameManager* manager = nullptr;
        auto mesh = SphereOfPoints();
        runtime.RegisterScene(
            1, Engine::SceneDefinition{
                   "Bench", nullptr, [&](Engine::Scene& s, std::any&) {
                       manager = &s.CreateObject("GameManager").AddComponent<GameManager>();
                       Engine::Prefab prefab;
                       prefab.name = "Sphere";
                       prefab.build = [mesh](Engine::SceneObject& root) {
                           root.AddComponent<Engine::MeshRenderer>(
                               mesh, std::make_shared<Engine::Material>(Engine::ShaderKind::Grime));
                       };
                       manager->objectsToClean.push_back(prefab);
                       cleaner = &s.CreateObject("Player").AddComponent<Cleaner>();
                   }});
        runtime.LoadSceneNow(1);
        host.Step();
        float last = 0;
        cleaner->OnClean().Add(&last, [&last](float value) { last = value; });
        // The object turns a little between steps, as on the turntable; the hit walks over the surface.
        int step = 0;
        for (auto _ : state) {
            const float a = 0.01f * static_cast<float>(step++);
            manager->TargetObject()->GetTransform().SetEulerAngles(glm::vec3(0, a * 57.3f, 0));
            cleaner->ColorVertecis(glm::vec3(3 * std::cos(a * 3), std::sin(a), 3 * std::sin(a * 3)));
            benchmark::DoNotOptimize(last);
        }
        state.SetItemsProcessed(state.iterations() * VERTICES);
        state.counters["clean"] = last;
        GameManager::ResetForTests();
        Cleaner::ResetForTests();
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_CleanerStep)->Unit(benchmark::kMicrosecond);

} // namespace
