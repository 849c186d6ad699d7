// The cleaning step as the browser runs it, in WebAssembly under node: the block tree's query and the
// kernel over a sphere of 1M vertices in the level preparation's spatial order, the object turning and
// non-uniformly scaled anew every step, for sprays that touch about 3% and 100% of the vertices, and one
// that touches nothing. Each path the build has (one vertex at a time; four lanes, which is SIMD128 in a
// build with -msimd128) is timed in turn, median of several rounds. bench/browser/clean-step.sh builds it
// twice, with and without SIMD128, and runs both.
#include "Engine/Render/PointBlockTree.h"
#include "Game/Cleaner.h"
#include "Game/CleaningKernel.h"

#include <glm/gtc/matrix_transform.hpp>
#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t N = 1'000'000;

std::vector<glm::vec3> Sphere() {
    std::vector<glm::vec3> points;
    const float golden = 2.39996323f;
    for (size_t i = 0; i < N; ++i) {
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(N);
        const float r = std::sqrt(1 - y * y);
        const float a = golden * static_cast<float>(i);
        points.emplace_back(3 * r * std::cos(a), 3 * y, 3 * r * std::sin(a));
    }
    std::vector<unsigned int> remap(N);
    meshopt_spatialSortRemap(remap.data(), &points[0].x, N, sizeof(glm::vec3));
    std::vector<glm::vec3> sorted(N);
    for (size_t i = 0; i < N; ++i)
        sorted[remap[i]] = points[i];
    return sorted;
}

glm::mat4 Pose(int step) {
    const float s = static_cast<float>(step);
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(0, 1.5f, 0));
    m = glm::rotate(m, glm::radians(1.7f * s), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(10 + 0.3f * s), glm::vec3(1, 0, 0));
    return glm::scale(m,
                      glm::vec3(1.3f + 0.1f * std::sin(0.05f * s), 0.8f, 1.1f + 0.1f * std::cos(0.07f * s)));
}

glm::vec3 Hit(const glm::mat4& toWorld, int step) {
    const float s = static_cast<float>(step);
    const float a = 0.37f * s, b = 0.6f * std::sin(0.11f * s);
    return glm::vec3(toWorld * glm::vec4(3 * std::cos(a) * std::cos(b), 3 * std::sin(b),
                                         3 * std::sin(a) * std::cos(b), 1));
}

struct World {
    std::vector<glm::vec3> points = Sphere();
    std::shared_ptr<const Engine::PointBlockTree> tree = Engine::PointBlockTree::Build(points);
    std::vector<glm::vec4> colors = std::vector<glm::vec4>(N, Cleaner::DIRT_COLOR);
    std::vector<uint32_t> blocks = std::vector<uint32_t>(tree->BlockCount());
    std::vector<CleaningKernel::Touched> touched = std::vector<CleaningKernel::Touched>(tree->BlockCount());
    size_t hitCount = 0;

    // One step as the cleaner takes it: the query, then the kernel over the blocks found (all of them when
    // nearly all are).
    void Step(const glm::mat4& toWorld, const glm::vec3& hit, float radius) {
        const size_t found = tree->Query(toWorld, hit, radius, blocks.data());
        const bool all = found * 10 > tree->BlockCount() * 9;
        CleaningKernel::Outcome outcome;
        CleaningKernel::Blocks({toWorld, hit, radius}, *tree,
                               std::span<const uint32_t>(blocks.data(), all ? 0 : found), all, colors.data(),
                               outcome, touched.data());
        hitCount += static_cast<size_t>(outcome.cleanChange) + (outcome.mud ? 1 : 0);
    }
};

float RadiusFor(const World& world, double share) {
    const glm::mat4 toWorld = Pose(0);
    const glm::vec3 hit = Hit(toWorld, 0);
    std::vector<float> d(N);
    for (size_t i = 0; i < N; ++i)
        d[i] = glm::distance(glm::vec3(toWorld * glm::vec4(world.points[i], 1)), hit);
    if (share >= 1)
        return *std::max_element(d.begin(), d.end()) * 1.01f;
    const size_t k = static_cast<size_t>(share * N);
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k), d.end());
    return d[k];
}

// Milliseconds a step, over `steps` steps.
double Time(World& world, float radius, int steps, bool touchNothing) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int step = 0; step < steps; ++step) {
        const glm::mat4 toWorld = Pose(step);
        world.Step(toWorld, touchNothing ? glm::vec3(toWorld * glm::vec4(0, 0, 0, 1)) : Hit(toWorld, step),
                   radius);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / steps;
}

} // namespace

int main() {
    World world;
    struct Case {
        const char* name;
        float radius;
        int steps;
        bool touchNothing;
    };
    const Case cases[] = {{"touched 3%", RadiusFor(world, 0.03), 400, false},
                          {"touched 100%", RadiusFor(world, 1.0), 10, false},
                          {"touching nothing", 1.0f, 20000, true}};
    constexpr int ROUNDS = 5;
    for (const Case& c : cases) {
        for (CleaningKernel::Path path : CleaningKernel::PATHS) {
            if (!CleaningKernel::Available(path))
                continue;
            CleaningKernel::Use(path);
            std::vector<double> rounds;
            for (int round = 0; round < ROUNDS; ++round) {
                std::fill(world.colors.begin(), world.colors.end(), Cleaner::DIRT_COLOR);
                rounds.push_back(Time(world, c.radius, c.steps, c.touchNothing));
            }
            std::sort(rounds.begin(), rounds.end());
            std::printf("wasm clean-step N=%zu %s: %s %.4f ms (median of %d)\n", N, c.name,
                        CleaningKernel::Name(path), rounds[ROUNDS / 2], ROUNDS);
        }
    }
    std::printf("(clean changes and mud, summed so the work is kept: %zu)\n", world.hitCount);
    return 0;
}
