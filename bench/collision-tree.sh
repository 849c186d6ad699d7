#!/usr/bin/env bash
# The collision tree: what it costs where the game builds it. Per build (BIN, and BEFORE interleaved with it
# when given):
#   - start-up: the wall time of `--headless --frames 1` (the level list read, every model level's spray reach
#     measured, the opening level built and its first frame run), median of RUNS, pinned to CORES;
#   - instructions (callgrind, load-independent) inside every level build of `--headless --autoplay 3`
#     (App's BuildLevel: the opening level and the two built behind play) and inside the start-up's spray
#     reach check (SprayReach::CheckLevels, which builds a tree per model level).
# Then the trees themselves, ours beside Bullet's: spotless_bench's build and cast cases (BENCH, pinned).
#
#   bash bench/collision-tree.sh [RUNS]      (default 5)
#   CORES=8 BIN=build/release/spotless BEFORE=/path/to/older/spotless BENCH=build/release/bench/spotless_bench \
#     bash bench/collision-tree.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
cd "$(dirname "$0")/.."

RUNS=${1:-5}
CORES=${CORES:-8}
BIN=${BIN:-build/release/spotless}
BENCH=${BENCH:-build/release/bench/spotless_bench}
if [ ! -x "$BIN" ] || [ ! -x "$BENCH" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "${JOBS:-6}" --target spotless spotless_bench
fi
builds=(new)
[ -n "${BEFORE:-}" ] && builds=(before new)

NEW_BIN=$BIN BEFORE_BIN=${BEFORE:-} python3 - "$RUNS" "$CORES" "${builds[@]}" <<'EOF'
import os, re, statistics, subprocess, sys, tempfile, time

runs, cores = int(sys.argv[1]), sys.argv[2]
builds = sys.argv[3:]
binary = {"new": os.environ["NEW_BIN"], "before": os.environ["BEFORE_BIN"]}
os.environ["SDL_AUDIODRIVER"] = "dummy"

start = {b: [] for b in builds}
for r in range(runs):
    for build in builds:
        with tempfile.TemporaryDirectory() as data:
            began = time.perf_counter()
            subprocess.run(["taskset", "-c", cores, binary[build], "--headless", "--frames", "1", "--data-dir", data],
                           check=True, capture_output=True)
            start[build].append(1e3 * (time.perf_counter() - began))
load = open("/proc/loadavg").read().split()[:3]
print(f"start-up, --headless --frames 1, median of {runs} (core(s) {cores}, load {' '.join(load)}):")
for build in builds:
    print(f"  {build:7} {statistics.median(start[build]):.1f} ms  (runs: {', '.join(f'{t:.0f}' for t in start[build])})")

def instructions(build, function, args):
    with tempfile.TemporaryDirectory() as data:
        out_file = os.path.join(data, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes", "--callgrind-out-file=" + out_file,
                        "--toggle-collect=" + function, binary[build], "--headless", "--data-dir",
                        os.path.join(data, "d")] + args, check=True, capture_output=True)
        return int(re.search(r"^summary: (\d+)", open(out_file).read(), re.M).group(1))

print("instructions (callgrind):")
for build in builds:
    level = instructions(build, "App::(anonymous namespace)::BuildLevel*", ["--autoplay", "3"])
    reach = instructions(build, "App::SprayReach::CheckLevels*", ["--frames", "1"])
    print(f"  {build:7} level builds of --autoplay 3: {level:,}; spray reach check at start-up: {reach:,}")
EOF

echo "the trees, ours (/0) beside Bullet's (/1), core(s) $CORES:"
taskset -c "$CORES" "$BENCH" --benchmark_filter='Bvh|Raycast|LevelTree' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_color=false 2>&1 | grep -E 'median|ready'
