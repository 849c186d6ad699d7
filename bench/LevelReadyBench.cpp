// How soon the shipped level list is ready: the opening level (what the loading screen waits for) and all
// levels (the others are built behind it, in parallel). Target: the first in under half the time of all.
#include "App/Scenes/GameScene.h"
#include "BenchResults.h"
#include "Engine/Core/SceneLoad.h"
#include "Levels/LevelCatalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace Bench {

void ReportLevelReadiness() {
    App::GameSceneOptions options;
    options.levels =
        App::LevelCatalogue::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "levels" / "levels.json");
    constexpr int RUNS = 7;
    std::vector<double> first, all;
    for (int run = 0; run < RUNS; ++run) {
        using Clock = std::chrono::steady_clock;
        Engine::SceneLoadProgress progress;
        const auto start = Clock::now();
        App::PreparedLevels levels = App::GameScene::PrepareLevels(options, progress);
        const auto opened = Clock::now();
        for (const App::PreparedLevel& level : levels)
            level.build.wait();
        const auto done = Clock::now();
        first.push_back(std::chrono::duration<double, std::milli>(opened - start).count());
        all.push_back(std::chrono::duration<double, std::milli>(done - start).count());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("first-level-ready: %.1f ms, all-levels-ready: %.1f ms (%zu levels, median of %d)\n",
                median(first), median(all), options.levels.levels.size(), RUNS);
}

} // namespace Bench
