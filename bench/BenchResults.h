// What the benchmark runs measured, collected for the summary lines and the chart printed after them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Bench {

struct Result {
    std::string name;        // the benchmark's name, arguments included
    double milliseconds = 0; // real time per iteration
    std::map<std::string, double> counters;
};

// One line per cleaning-step case (reference and shipped side by side) and the chart; the chart is
// left out when there is nothing to draw.
void ReportCleanSteps(const std::vector<Result>& results, const std::filesystem::path& chart);
// On each shipped level, with the game's spray: the share of the colours a step changes against the
// share it uploads (the upload's slack).
void ReportLevelUploads();
// How long the shipped level list takes to prepare: the opening level, and all of them.
void ReportLevelReadiness();

} // namespace Bench
