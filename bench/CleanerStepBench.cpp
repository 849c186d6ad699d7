// One cleaning step, the plain per-vertex loop (reference) and the shipped step side by side, on sphere
// meshes of 10k to 4M vertices in the order the level preparation gives them, the object turning and
// non-uniformly scaled anew every step, for sprays that touch about 0.3%, 3% and 20% of the vertices (and
// 100% at 1M); the step against the floor of reading what it touches once; a spray touching nothing.
// Targets at 1M vertices, as ratios in one run: the shipped step at least 50x faster at 0.3%, 20x at 3%,
// 3x at 20%, and never slower; at 3% at most twice the floor (FloorRead: reading the touched bytes once);
// its colour upload at 3% at most a tenth of the array; a spray touching nothing within 2 us. Each path
// through the kernel is timed too. Building the index (spatial sort and tree) for 1M vertices: under
// 100 ms on one core. bench/clean-step.sh runs two builds' benches in turn and prints the medians.
#include "App/Scenes/GameScene.h"
#include "BenchResults.h"
#include "Engine/Core/Prefab.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Render/GpuMesh.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/PointBlockTree.h"
#include "Game/Cleaner.h"
#include "Game/CleaningKernel.h"
#include "Game/GameManager.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/MeshData.h"
#include "Support/ReferenceCleaningStep.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <unistd.h>

namespace {

constexpr int64_t SIZES[] = {10'000, 100'000, 1'000'000, 4'000'000};
// Shares of the vertices a spray touches, in tenths of a percent.
constexpr int64_t SHARES[] = {3, 30, 200};

// `count` points on a sphere of radius 3 (a golden-angle spiral), spatially sorted as a level's are.
std::vector<glm::vec3> Sphere(size_t count) {
    App::MeshData data;
    data.positions.reserve(count);
    const float golden = 2.39996323f;
    for (size_t i = 0; i < count; ++i) {
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float r = std::sqrt(1 - y * y);
        const float a = golden * static_cast<float>(i);
        data.positions.emplace_back(3 * r * std::cos(a), 3 * y, 3 * r * std::sin(a));
    }
    data.SortSpatially();
    return std::move(data.positions);
}

// The level mesh of each size, made once: positions in spatial order, red, with its tree.
const std::shared_ptr<Engine::Mesh>& LevelMesh(size_t count) {
    static std::map<size_t, std::shared_ptr<Engine::Mesh>> meshes;
    auto& mesh = meshes[count];
    if (mesh == nullptr) {
        mesh = std::make_shared<Engine::Mesh>("sphere");
        mesh->SetPositions(Sphere(count));
        mesh->SetAllColors(Cleaner::DIRT_COLOR);
        mesh->SetPointTree(Engine::PointBlockTree::Build(mesh->Positions()));
    }
    return mesh;
}

// A game scene holding one level object with `mesh` and the cleaner, in a headless runtime.
class CleaningWorld {
public:
    explicit CleaningWorld(std::shared_ptr<Engine::Mesh> mesh) : m_Host(Options()) {
        Engine::Runtime& runtime = m_Host.GetRuntime();
        runtime.RegisterScene(
            1, Engine::SceneDefinition{
                   "Bench", nullptr, [this, mesh](Engine::Scene& s, std::any&) {
                       m_Manager = &s.CreateObject("GameManager").AddComponent<GameManager>();
                       Engine::Prefab prefab;
                       prefab.name = "Sphere";
                       prefab.build = [mesh](Engine::SceneObject& root) {
                           root.AddComponent<Engine::MeshRenderer>(
                               mesh, std::make_shared<Engine::Material>(Engine::ShaderKind::Grime));
                       };
                       m_Manager->objectsToClean.push_back(prefab);
                       m_Cleaner = &s.CreateObject("Player").AddComponent<Cleaner>();
                   }});
        runtime.LoadSceneNow(1);
        m_Host.Step();
    }
    ~CleaningWorld() {
        GameManager::ResetForTests();
        Cleaner::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(m_DataDir, ec);
    }

    Cleaner& GetCleaner() { return *m_Cleaner; }
    Engine::Mesh& ObjectMesh() { return *m_Cleaner->GetMesh(); }

    // The pose of step `step`: turning about two axes, and a non-uniform scale that changes too.
    glm::mat4 Pose(int step) {
        Engine::Transform& pose = m_Manager->TargetObject()->GetTransform();
        const float s = static_cast<float>(step);
        pose.SetPosition(glm::vec3(0, 1.5f, 0));
        pose.SetEulerAngles(glm::vec3(10 + 0.3f * s, 1.7f * s, 0));
        pose.SetLocalScale(
            glm::vec3(1.3f + 0.1f * std::sin(0.05f * s), 0.8f, 1.1f + 0.1f * std::cos(0.07f * s)));
        return pose.LocalToWorldMatrix();
    }
    // The hit of step `step`: a point of the surface, walking over it.
    static glm::vec3 Hit(const glm::mat4& toWorld, int step) {
        const float s = static_cast<float>(step);
        const float a = 0.37f * s, b = 0.6f * std::sin(0.11f * s);
        const glm::vec3 onSphere(3 * std::cos(a) * std::cos(b), 3 * std::sin(b),
                                 3 * std::sin(a) * std::cos(b));
        return glm::vec3(toWorld * glm::vec4(onSphere, 1));
    }

private:
    Engine::RuntimeOptions Options() {
        m_DataDir = std::filesystem::temp_directory_path() /
                    ("spotless-bench-clean-" + std::to_string(::getpid()) + "-" + std::to_string(s_Count++));
        Engine::RuntimeOptions options;
        options.dataDir = m_DataDir;
        return options;
    }

    static inline int s_Count = 0;
    std::filesystem::path m_DataDir;
    Engine::HeadlessHost m_Host;
    GameManager* m_Manager = nullptr;
    Cleaner* m_Cleaner = nullptr;
};

// The radius at which the first step's spray reaches `share` of the vertices.
float RadiusFor(CleaningWorld& world, const std::vector<glm::vec3>& vertices, double share) {
    const glm::mat4 toWorld = world.Pose(0);
    const glm::vec3 hit = CleaningWorld::Hit(toWorld, 0);
    std::vector<float> d(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        d[i] = glm::distance(glm::vec3(toWorld * glm::vec4(vertices[i], 1)), hit);
    if (share >= 1) // every vertex, the farthest too
        return *std::max_element(d.begin(), d.end()) * 1.01f;
    const size_t k = static_cast<size_t>(share * static_cast<double>(vertices.size()));
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k), d.end());
    return d[k];
}

// The share of vertices the sprays of the first steps actually reach.
double TouchedShare(CleaningWorld& world, const std::vector<glm::vec3>& vertices, float radius) {
    constexpr int STEPS = 16;
    size_t touched = 0;
    for (int step = 0; step < STEPS; ++step) {
        const glm::mat4 toWorld = world.Pose(step);
        const glm::vec3 hit = CleaningWorld::Hit(toWorld, step);
        for (const glm::vec3& v : vertices)
            touched += glm::distance(glm::vec3(toWorld * glm::vec4(v, 1)), hit) < radius ? 1 : 0;
    }
    return static_cast<double>(touched) / static_cast<double>(vertices.size() * STEPS);
}

void CleanStep(benchmark::State& state, bool shipped) {
    const size_t n = static_cast<size_t>(state.range(0));
    const double share = static_cast<double>(state.range(1)) / 1000.0;
    CleaningWorld world(LevelMesh(n));
    Cleaner& cleaner = world.GetCleaner();
    const std::vector<glm::vec3>& vertices = cleaner.Vertices();
    const float radius = RadiusFor(world, vertices, share);
    cleaner.cleaningRadius = radius;
    state.counters["touched_percent"] = 100 * TouchedShare(world, vertices, radius);

    // The reference works on arrays of its own, and writes them to a mesh of its own.
    std::vector<glm::vec4> colors(vertices.size(), Cleaner::DIRT_COLOR);
    Engine::Mesh referenceMesh(world.ObjectMesh());
    world.ObjectMesh().TakeColorUpload();
    referenceMesh.TakeColorUpload();
    Engine::Mesh& uploaded = shipped ? world.ObjectMesh() : referenceMesh;

    int step = 0;
    double bytes = 0;
    for (auto _ : state) {
        const glm::mat4 toWorld = world.Pose(step);
        const glm::vec3 hit = CleaningWorld::Hit(toWorld, step);
        if (shipped) {
            cleaner.ColorVertecis(hit);
        } else {
            const Reference::StepResult result =
                Reference::CleaningStepWithUpload(vertices, colors, toWorld, hit, radius, referenceMesh);
            benchmark::DoNotOptimize(result);
        }
        // What the renderer would send for this frame.
        bytes += static_cast<double>(uploaded.TakeColorUpload().Total()) * Engine::GpuMesh::COLOR_BYTES;
        ++step;
    }
    state.counters["uploaded_bytes"] = bytes / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["color_bytes"] = static_cast<double>(n * Engine::GpuMesh::COLOR_BYTES);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void CleanStepReference(benchmark::State& state) {
    CleanStep(state, false);
}
void CleanStepShipped(benchmark::State& state) {
    CleanStep(state, true);
}
// The shipped step on each path through the kernel (where the CPU has it), beside the one it picks.
void CleanStepOnPath(benchmark::State& state) {
    const auto path = static_cast<CleaningKernel::Path>(state.range(2));
    if (!CleaningKernel::Available(path)) {
        state.SkipWithError("this CPU has no such path");
        return;
    }
    CleaningKernel::Use(path);
    CleanStep(state, true);
    CleaningKernel::UseFastest();
}

void CleanStepCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "touched_permille"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int64_t n : SIZES)
        for (int64_t share : SHARES)
            b->Args({n, share});
    b->Args({1'000'000, 1000}); // everything touched, again and again: colours sink towards zero
}
BENCHMARK(CleanStepReference)->Apply(CleanStepCases);
BENCHMARK(CleanStepShipped)->Apply(CleanStepCases);
BENCHMARK(CleanStepOnPath)
    ->ArgNames({"vertices", "touched_permille", "path"})
    ->ArgsProduct({{1'000'000}, {30, 1000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A spray that reaches no vertex: at the centre of the sphere of radius 3, with radius 1, inside the
// tree's top boxes, so the query has to look before it finds nothing.
void CleanStepTouchingNothing(benchmark::State& state) {
    CleaningWorld world(LevelMesh(static_cast<size_t>(state.range(0))));
    Cleaner& cleaner = world.GetCleaner();
    cleaner.cleaningRadius = 1;
    const glm::mat4 toWorld = world.Pose(0);
    const glm::vec3 centre(toWorld * glm::vec4(0, 0, 0, 1));
    size_t touched = 0;
    for (const glm::vec3& v : cleaner.Vertices())
        touched +=
            glm::distance(glm::vec3(toWorld * glm::vec4(v, 1)), centre) < cleaner.cleaningRadius ? 1 : 0;
    state.counters["touched_percent"] =
        100.0 * static_cast<double>(touched) / static_cast<double>(cleaner.Vertices().size());
    for (auto _ : state)
        cleaner.ColorVertecis(centre);
}
BENCHMARK(CleanStepTouchingNothing)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// Reads `words` 32-bit words once: an OR in sixteen running lanes, which the compiler makes vector code with
// one-cycle operations, so the reading and not the arithmetic sets the pace.
uint32_t ReadOnce(const uint32_t* p, size_t words) {
    constexpr size_t LANES = 16;
    uint32_t lanes[LANES] = {};
    size_t i = 0;
    for (; i + LANES <= words; i += LANES)
        for (size_t k = 0; k < LANES; ++k)
            lanes[k] |= p[i + k];
    uint32_t out = 0;
    for (; i < words; ++i)
        out |= p[i];
    for (uint32_t lane : lanes)
        out |= lane;
    return out;
}

// One core's read bandwidth from memory: a 256 MB array, far larger than the caches, read through.
void MemoryBandwidth(benchmark::State& state) {
    std::vector<uint32_t> data(64u << 20);
    std::iota(data.begin(), data.end(), 1u);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadOnce(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size() * sizeof(uint32_t)));
}
BENCHMARK(MemoryBandwidth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a step: reading what it touches once. Two ways, each over the same sprays as the shipped
// step's, in the same run, so the bytes sit in the caches as the step's do (neither a small array kept hot
// nor a read through memory the step never sees):
// - FloorRead: the touched vertices' positions (the block tree's x, y and z, 12 bytes a vertex) and colours
//   (16 bytes), read where they are, run by run of consecutive touched vertices, for the sprays of the
//   step's first 64 steps in turn;
// - FloorStream: as many bytes in one stream (the easiest pattern to read), each time from another place of
//   an array as large as everything the step reads from (28 bytes a vertex).
void FloorRead(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    CleaningWorld world(LevelMesh(n));
    const std::vector<glm::vec3>& vertices = world.GetCleaner().Vertices();
    const float radius = RadiusFor(world, vertices, static_cast<double>(state.range(1)) / 1000.0);
    constexpr int STEPS = 64;
    struct Run {
        size_t first, end;
    };
    std::vector<std::vector<Run>> runs(STEPS);
    for (int step = 0; step < STEPS; ++step) {
        const glm::mat4 toWorld = world.Pose(step);
        const glm::vec3 hit = CleaningWorld::Hit(toWorld, step);
        for (size_t i = 0; i < n; ++i) {
            if (!(glm::distance(glm::vec3(toWorld * glm::vec4(vertices[i], 1)), hit) < radius))
                continue;
            if (!runs[step].empty() && runs[step].back().end == i)
                ++runs[step].back().end;
            else
                runs[step].push_back({i, i + 1});
        }
    }
    const Engine::PointBlockTree& tree = *world.ObjectMesh().PointTree();
    const auto* colors = reinterpret_cast<const uint32_t*>(world.ObjectMesh().Colors().data());
    const auto* x = reinterpret_cast<const uint32_t*>(tree.X(0));
    const auto* y = reinterpret_cast<const uint32_t*>(tree.Y(0));
    const auto* z = reinterpret_cast<const uint32_t*>(tree.Z(0));
    constexpr size_t COLOR_WORDS = sizeof(glm::vec4) / sizeof(uint32_t);
    double bytes = 0;
    int step = 0;
    for (auto _ : state) {
        uint32_t read = 0;
        for (const Run& run : runs[step]) {
            const size_t count = run.end - run.first;
            read |= ReadOnce(x + run.first, count) | ReadOnce(y + run.first, count) |
                    ReadOnce(z + run.first, count) |
                    ReadOnce(colors + run.first * COLOR_WORDS, count * COLOR_WORDS);
            bytes += static_cast<double>(count * (12 + 16));
        }
        benchmark::DoNotOptimize(read);
        step = (step + 1) % STEPS;
    }
    state.counters["read_bytes"] = bytes / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(FloorRead)
    ->ArgNames({"vertices", "touched_permille"})
    ->ArgsProduct({{1'000'000}, {3, 30, 200, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void FloorStream(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    CleaningWorld world(LevelMesh(n));
    const std::vector<glm::vec3>& vertices = world.GetCleaner().Vertices();
    const double share = static_cast<double>(state.range(1)) / 1000.0;
    const double touched = TouchedShare(world, vertices, RadiusFor(world, vertices, share));
    constexpr size_t WORDS_A_VERTEX = (12 + 16) / sizeof(uint32_t);
    std::vector<uint32_t> pool(n * WORDS_A_VERTEX);
    std::iota(pool.begin(), pool.end(), 1u);
    const size_t chunk =
        std::min(pool.size(), static_cast<size_t>(std::lround(touched * static_cast<double>(pool.size()))));
    const size_t places = pool.size() - chunk + 1;
    const size_t stride = static_cast<size_t>(0.618 * static_cast<double>(pool.size())) + chunk;
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadOnce(pool.data() + at, chunk));
        at = (at + stride) % places;
    }
    state.counters["touched_percent"] = 100 * touched;
    state.counters["floor_bytes"] = static_cast<double>(chunk * sizeof(uint32_t));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk * sizeof(uint32_t)));
}
BENCHMARK(FloorStream)
    ->ArgNames({"vertices", "touched_permille"})
    ->ArgsProduct({{1'000'000}, {3, 30, 200, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The index a level gets when its mesh is prepared, for 1M vertices on one core: the spatial sort of the
// vertices and the block tree over them.
void IndexBuild(benchmark::State& state) {
    const std::vector<glm::vec3> sorted = Sphere(static_cast<size_t>(state.range(0)));
    std::vector<glm::vec3> unsorted(sorted.rbegin(), sorted.rend());
    std::reverse(unsorted.begin() + 1, unsorted.end() - 1); // not in order: the sort has work to do
    double sortMs = 0, treeMs = 0;
    for (auto _ : state) {
        App::MeshData data;
        data.positions = unsorted;
        const auto t0 = std::chrono::steady_clock::now();
        data.SortSpatially();
        const auto t1 = std::chrono::steady_clock::now();
        auto tree = Engine::PointBlockTree::Build(data.positions);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(tree);
        sortMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        treeMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["sort_ms"] = sortMs / iterations;
    state.counters["tree_ms"] = treeMs / iterations;
}
BENCHMARK(IndexBuild)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Summary and chart ----------------------------------------------------------------------------

struct Case {
    int64_t vertices;
    int64_t permille;
    bool operator<(const Case& other) const {
        return vertices != other.vertices ? vertices < other.vertices : permille < other.permille;
    }
};
struct Pair {
    const Bench::Result* reference = nullptr;
    const Bench::Result* shipped = nullptr;
};

// "CleanStepShipped/vertices:1000000/touched_permille:30/real_time" -> {1000000, 30}
bool ParseCase(const std::string& name, Case& out) {
    long long vertices = 0, permille = 0;
    const size_t slash = name.find('/');
    if (slash == std::string::npos ||
        std::sscanf(name.c_str() + slash, "/vertices:%lld/touched_permille:%lld", &vertices, &permille) != 2)
        return false;
    out = {vertices, permille};
    return true;
}

double Counter(const Bench::Result& r, const char* key) {
    auto it = r.counters.find(key);
    return it != r.counters.end() ? it->second : 0;
}

// Time per step against vertex count, both axes logarithmic, one line per variant and share.
void WriteChart(const std::map<Case, Pair>& cases, const std::filesystem::path& file) {
    constexpr double W = 760, H = 520, LEFT = 80, RIGHT = 200, TOP = 40, BOTTOM = 60;
    double minMs = 1e9, maxMs = 0;
    for (const auto& [c, p] : cases)
        for (const Bench::Result* r : {p.reference, p.shipped}) {
            minMs = std::min(minMs, r->milliseconds);
            maxMs = std::max(maxMs, r->milliseconds);
        }
    const double loX = std::log10(static_cast<double>(SIZES[0])),
                 hiX = std::log10(static_cast<double>(SIZES[3]));
    const double loY = std::floor(std::log10(minMs)), hiY = std::ceil(std::log10(maxMs));
    auto x = [&](double n) { return LEFT + (std::log10(n) - loX) / (hiX - loX) * (W - LEFT - RIGHT); };
    auto y = [&](double ms) {
        return H - BOTTOM - (std::log10(ms) - loY) / (hiY - loY) * (H - TOP - BOTTOM);
    };

    std::ofstream svg(file);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
           "fill=\"white\"/>\n"
        << "<text x=\"" << LEFT
        << "\" y=\"24\" font-size=\"15\">Cleaning step: time per step against vertex count"
        << "</text>\n";
    for (double e = loY; e <= hiY; ++e) {
        const double ms = std::pow(10.0, e);
        svg << "<line x1=\"" << LEFT << "\" x2=\"" << W - RIGHT << "\" y1=\"" << y(ms) << "\" y2=\"" << y(ms)
            << "\" stroke=\"#ddd\"/><text x=\"" << LEFT - 8 << "\" y=\"" << y(ms) + 4
            << "\" text-anchor=\"end\">" << ms << " ms</text>\n";
    }
    for (int64_t n : SIZES)
        svg << "<line x1=\"" << x(static_cast<double>(n)) << "\" x2=\"" << x(static_cast<double>(n))
            << "\" y1=\"" << TOP << "\" y2=\"" << H - BOTTOM << "\" stroke=\"#ddd\"/><text x=\""
            << x(static_cast<double>(n)) << "\" y=\"" << H - BOTTOM + 18 << "\" text-anchor=\"middle\">"
            << (n >= 1'000'000 ? n / 1'000'000 : n / 1000) << (n >= 1'000'000 ? "M" : "k") << "</text>\n";
    svg << "<text x=\"" << (LEFT + W - RIGHT) / 2 << "\" y=\"" << H - 16
        << "\" text-anchor=\"middle\">vertices (log)</text>\n";

    const char* colours[] = {"#1b9e77", "#d95f02", "#7570b3"};
    int line = 0;
    for (size_t s = 0; s < std::size(SHARES); ++s)
        for (int variant = 0; variant < 2; ++variant, ++line) {
            svg << "<polyline fill=\"none\" stroke=\"" << colours[s] << "\" stroke-width=\"2\""
                << (variant == 0 ? " stroke-dasharray=\"6 4\"" : "") << " points=\"";
            for (const auto& [c, p] : cases)
                if (c.permille == SHARES[s])
                    svg << x(static_cast<double>(c.vertices)) << ","
                        << y((variant == 0 ? p.reference : p.shipped)->milliseconds) << " ";
            svg << "\"/>\n";
            const double ly = TOP + 20 + 20 * line;
            svg << "<line x1=\"" << W - RIGHT + 12 << "\" x2=\"" << W - RIGHT + 42 << "\" y1=\"" << ly
                << "\" y2=\"" << ly << "\" stroke=\"" << colours[s] << "\" stroke-width=\"2\""
                << (variant == 0 ? " stroke-dasharray=\"6 4\"" : "") << "/><text x=\"" << W - RIGHT + 48
                << "\" y=\"" << ly + 4 << "\">" << (variant == 0 ? "reference " : "shipped ")
                << static_cast<double>(SHARES[s]) / 10 << "%</text>\n";
        }
    svg << "</svg>\n";
}

} // namespace

namespace Bench {

void ReportCleanSteps(const std::vector<Result>& results, const std::filesystem::path& chart) {
    std::map<Case, Pair> cases;
    for (const Result& r : results) {
        Case c;
        if (!ParseCase(r.name, c))
            continue;
        if (r.name.rfind("CleanStepReference/", 0) == 0)
            cases[c].reference = &r;
        else if (r.name.rfind("CleanStepShipped/", 0) == 0)
            cases[c].shipped = &r;
    }
    std::erase_if(cases, [](const auto& entry) {
        return entry.second.reference == nullptr || entry.second.shipped == nullptr;
    });
    for (const auto& [c, p] : cases)
        std::printf("clean-step N=%lld touched=%.2g%%: reference %.3f ms, shipped %.4f ms, ratio %.1fx, "
                    "uploaded %.0f of %.0f\n",
                    static_cast<long long>(c.vertices), Counter(*p.shipped, "touched_percent"),
                    p.reference->milliseconds, p.shipped->milliseconds,
                    p.reference->milliseconds / p.shipped->milliseconds,
                    Counter(*p.shipped, "uploaded_bytes"), Counter(*p.shipped, "color_bytes"));
    // The floor: reading the touched positions and colours once, at the rate FloorRead read them in this
    // run; beside it the rates of one stream (FloorStream) and of a read through 256 MB.
    double streamBandwidth = 0; // bytes a millisecond
    for (const Result& r : results)
        if (r.name.rfind("MemoryBandwidth", 0) == 0 && r.milliseconds > 0)
            streamBandwidth = static_cast<double>(64u << 20) * sizeof(uint32_t) / r.milliseconds;
    if (streamBandwidth > 0)
        std::printf("memory bandwidth (one core, read through 256 MB): %.1f GB/s\n", streamBandwidth / 1e6);
    auto rateOf = [&](const char* prefix, const Case& c, const char* bytesCounter) {
        for (const Result& r : results) {
            Case rc;
            if (r.name.rfind(prefix, 0) == 0 && ParseCase(r.name, rc) && rc.vertices == c.vertices &&
                rc.permille == c.permille && r.milliseconds > 0)
                return Counter(r, bytesCounter) / r.milliseconds;
        }
        return 0.0;
    };
    for (const auto& [c, p] : cases) {
        const double inPlace = rateOf("FloorRead/", c, "read_bytes");
        if (inPlace <= 0)
            continue;
        const double oneStream = rateOf("FloorStream/", c, "floor_bytes");
        const double bytes =
            Counter(*p.shipped, "touched_percent") / 100 * static_cast<double>(c.vertices) * 28;
        const double floorMs = bytes / inPlace, shippedMs = p.shipped->milliseconds;
        std::printf("clean-floor N=%lld touched=%.2f%%: floor %.4f ms, shipped %.4f ms, shipped/floor %.2f "
                    "(%.0f KB read where they are at %.1f GB/s",
                    static_cast<long long>(c.vertices), Counter(*p.shipped, "touched_percent"), floorMs,
                    shippedMs, shippedMs / floorMs, bytes / 1e3, inPlace / 1e6);
        if (oneStream > 0)
            std::printf("; in one stream %.1f GB/s: floor %.4f ms, shipped/floor %.2f", oneStream / 1e6,
                        bytes / oneStream, shippedMs / (bytes / oneStream));
        if (streamBandwidth > 0)
            std::printf("; through 256 MB: floor %.4f ms", bytes / streamBandwidth);
        std::printf(")\n");
    }
    for (const Result& r : results) {
        Case c;
        long long path = 0;
        if (r.name.rfind("CleanStepOnPath/", 0) != 0 || !ParseCase(r.name, c) ||
            std::sscanf(r.name.c_str() + r.name.find("/path:"), "/path:%lld", &path) != 1)
            continue;
        std::printf("clean-path N=%lld touched=%.2f%%: %s %.4f ms%s\n", static_cast<long long>(c.vertices),
                    Counter(r, "touched_percent"),
                    CleaningKernel::Name(static_cast<CleaningKernel::Path>(path)), r.milliseconds,
                    static_cast<CleaningKernel::Path>(path) == CleaningKernel::Current() ? " (the step's)"
                                                                                         : "");
    }
    for (const Result& r : results) {
        long long n = 0;
        if (std::sscanf(r.name.c_str(), "CleanStepTouchingNothing/%lld", &n) == 1)
            std::printf("clean-empty N=%lld: a spray that touches nothing takes %.2f us (touched %.0f%%)\n",
                        n, r.milliseconds * 1000, Counter(r, "touched_percent"));
    }
    for (const Result& r : results) {
        long long n = 0;
        if (std::sscanf(r.name.c_str(), "IndexBuild/%lld", &n) == 1)
            std::printf("index-build N=%lld: spatial sort %.1f ms, tree %.1f ms, together %.1f ms\n", n,
                        Counter(r, "sort_ms"), Counter(r, "tree_ms"),
                        Counter(r, "sort_ms") + Counter(r, "tree_ms"));
    }
    // The chart shows every size and share; a filtered run leaves the one there as it was.
    std::erase_if(cases, [](const auto& entry) {
        return std::find(std::begin(SHARES), std::end(SHARES), entry.first.permille) == std::end(SHARES);
    });
    if (cases.size() != std::size(SIZES) * std::size(SHARES) || chart.empty())
        return;
    WriteChart(cases, chart);
    std::printf("chart: %s\n", chart.string().c_str());
}

void ReportLevelUploads() {
    App::GameSceneOptions options;
    options.levels =
        App::LevelCatalogue::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "levels" / "levels.json");
    Engine::SceneLoadProgress progress;
    const App::PreparedLevels levels = App::GameScene::PrepareLevels(options, progress);
    for (const App::PreparedLevel& level : levels) {
        CleaningWorld world(level.build.get().mesh);
        Cleaner& cleaner = world.GetCleaner(); // the game's radius
        const size_t n = cleaner.Vertices().size();
        std::mt19937 random(5);
        std::uniform_int_distribution<size_t> anyVertex(0, n - 1);
        constexpr int STEPS = 200;
        double changed = 0, uploaded = 0;
        world.ObjectMesh().TakeColorUpload();
        for (int step = 0; step < STEPS; ++step) {
            // Sprays land on the surface: on a vertex, where the turning object has it now.
            const glm::mat4 toWorld = world.Pose(step);
            const std::vector<glm::vec4> before = cleaner.Colors();
            cleaner.ColorVertecis(glm::vec3(toWorld * glm::vec4(cleaner.Vertices()[anyVertex(random)], 1)));
            for (size_t i = 0; i < n; ++i)
                changed += before[i] != cleaner.Colors()[i] ? 1 : 0;
            uploaded += world.ObjectMesh().TakeColorUpload().Total();
        }
        const double total = static_cast<double>(n) * STEPS;
        std::printf("level-upload %s (%zu vertices): a step changes %.1f%% of the colours, uploads %.1f%% "
                    "(%.0f of %zu bytes)\n",
                    level.entry.name.c_str(), n, 100 * changed / total, 100 * uploaded / total,
                    uploaded / STEPS * Engine::GpuMesh::COLOR_BYTES, n * Engine::GpuMesh::COLOR_BYTES);
    }
}

} // namespace Bench
