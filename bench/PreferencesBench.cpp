// Preferences store: Save of 1,000 changed keys (one transaction) and GetInt hits from memory.
#include "Engine/Base/Logger.h"
#include "Engine/Storage/Preferences.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times two operations on a store opened in a temporary folder named after the benchmark and the
// process id. Each benchmark declares its folder before the store, so the store is destroyed first
// and its files are deleted afterwards. Filling the keys stays out of the measured time, and a
// store that does not open ends the benchmark with an error.
struct BenchDir {
    std::filesystem::path path;
    explicit BenchDir(const char* name)
        : path(std::filesystem::temp_directory_path() /
               (std::string("spotless-prefs-bench-") + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~BenchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("key_" + std::to_string(i));
    return keys;
}

void BM_PreferencesSave1000ChangedKeys(benchmark::State& state) {
    BenchDir dir("save");
    auto prefs = Engine::Preferences::Open(dir.path);
    if (!prefs) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const auto keys = Keys(1000);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new value each round (1, 2, 3...) makes all 1,000 keys differ from the last save.
        ++round;
        for (const auto& k : keys)
            prefs->SetInt(k, round);
        state.ResumeTiming();
        if (!prefs->Save()) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("Save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PreferencesSave1000ChangedKeys)->Unit(benchmark::kMillisecond);

void BM_PreferencesGetIntHit(benchmark::State& state) {
    BenchDir dir("get");
    auto prefs = Engine::Preferences::Open(dir.path);
    if (!prefs) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const auto keys = Keys(1000);
    for (size_t i = 0; i < keys.size(); ++i)
        prefs->SetInt(keys[i], static_cast<int>(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs->GetInt(keys[i], -1));
        // Wraps from 999 to 0, so every lookup finds a stored key.
        i = (i + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesGetIntHit);

} // namespace
