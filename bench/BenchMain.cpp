// The benchmark program: Google Benchmark's runs and console table, then the summary lines and the chart.
// Usage: spotless_bench [--chart=FILE] [Google Benchmark flags]; the chart goes to docs/ by default.
#include "BenchResults.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The console table as usual, and every run kept for the summary.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            Bench::Result result;
            result.name = run.benchmark_name();
            result.milliseconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            for (const auto& [key, counter] : run.counters)
                result.counters[key] = counter.value;
            results.push_back(std::move(result));
        }
    }
    std::vector<Bench::Result> results;
};

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path chart = std::filesystem::path(SPOTLESS_SOURCE_DIR) / "docs" / "clean-step.svg";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--chart=", 8) == 0)
            chart = argv[i] + 8;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n"); // after the table's last colour code
    Bench::ReportCleanSteps(reporter.results, chart);
    Bench::ReportLevelUploads();
    Bench::ReportLevelReadiness();
    return 0;
}
