// Colour writes to a 100k-vertex mesh: the cost of finding and recording the changed ranges that an upload
// sends. Target (optimised build): a whole-array write with a small changed patch stays under 0.5 ms.
#include "Engine/Render/Mesh.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int VERTICES = 100000;

std::shared_ptr<Engine::Mesh> MakeMesh() {
    auto mesh = std::make_shared<Engine::Mesh>("bench");
    std::vector<glm::vec3> positions(VERTICES);
    for (int i = 0; i < VERTICES; ++i)
        positions[static_cast<size_t>(i)] =
            glm::vec3(static_cast<float>(i % 317), static_cast<float>(i / 317), 0);
    mesh->SetPositions(std::move(positions));
    mesh->SetAllColors({1, 0, 0, 1});
    mesh->TakeColorUpload();
    return mesh;
}

// The cleaning step's pattern: the whole colour array written back, a patch of it changed.
void BM_WholeArrayWithChangedPatch(benchmark::State& state) {
    auto mesh = MakeMesh();
    std::vector<glm::vec4> colors(mesh->Colors());
    const size_t patch = static_cast<size_t>(state.range(0));
    float shade = 0;
    for (auto _ : state) {
        shade = shade >= 1 ? 0 : shade + 0.01f;
        for (size_t i = 0; i < patch; ++i)
            colors[50000 + i] = glm::vec4(1 - shade, shade, 0, 1);
        mesh->SetColors(colors);
        Engine::IndexRanges ranges = mesh->TakeColorUpload();
        benchmark::DoNotOptimize(ranges);
    }
    state.SetItemsProcessed(state.iterations() * VERTICES);
}
BENCHMARK(BM_WholeArrayWithChangedPatch)->Arg(0)->Arg(200)->Arg(VERTICES / 2);

// Writing single vertices and keeping the range up to date.
void BM_SingleVertexWrites(benchmark::State& state) {
    auto mesh = MakeMesh();
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    float shade = 0;
    for (auto _ : state) {
        shade = shade >= 1 ? 0 : shade + 0.01f;
        for (uint32_t i = 0; i < count; ++i)
            mesh->SetColor(20000 + i * 7, glm::vec4(1 - shade, shade, 0, 1));
        Engine::IndexRanges ranges = mesh->TakeColorUpload();
        benchmark::DoNotOptimize(ranges);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SingleVertexWrites)->Arg(100)->Arg(10000);

// Copying the shared asset into an object's own instance (once per level).
void BM_OwnInstanceCopy(benchmark::State& state) {
    auto mesh = MakeMesh();
    for (auto _ : state) {
        Engine::Mesh copy(*mesh);
        benchmark::DoNotOptimize(copy.Colors().data());
    }
}
BENCHMARK(BM_OwnInstanceCopy);

} // namespace
