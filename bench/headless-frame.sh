#!/usr/bin/env bash
# The headless frame: `--headless --autoplay 3` (the built-in player clears three levels on the virtual
# clock, ~4,950 frames), on pinned cores. Per run it prints the mean wall time of a frame (from the run's
# 'frame stats' line: frame start to frame start) and the mean CPU time of a frame (every thread of the
# process, so the next level's build on its worker counts too: the run's CPU time less that of a run
# stopped after its first frame, over the frames between). Then each build's median. With BEFORE, an
# older build runs interleaved with this one, run by run. Other processes on the machine move the
# figures: compare builds within one run; CALLGRIND=1 adds a count that load does not move (instructions
# a frame inside Runtime::Frame, one run each under callgrind, ~30 s a build).
#
#   bash bench/headless-frame.sh [RUNS]      (default 3)
#   CORES=8,9 BIN=build/release/spotless BEFORE=/path/to/older/spotless CALLGRIND=1 bash bench/headless-frame.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
cd "$(dirname "$0")/.."

RUNS=${1:-3}
CORES=${CORES:-8,9}
BIN=${BIN:-build/release/spotless}
if [ ! -x "$BIN" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "${JOBS:-6}" --target spotless
fi
builds=(new)
[ -n "${BEFORE:-}" ] && builds=(before new)

NEW_BIN=$BIN BEFORE_BIN=${BEFORE:-} python3 - "$RUNS" "$CORES" "${CALLGRIND:-0}" "${builds[@]}" <<'EOF'
import os, re, statistics, subprocess, sys, tempfile

runs, cores, callgrind = int(sys.argv[1]), sys.argv[2], sys.argv[3] == "1"
builds = sys.argv[4:]
binary = {"new": os.environ["NEW_BIN"], "before": os.environ["BEFORE_BIN"]}
os.environ["SDL_AUDIODRIVER"] = "dummy"

def run(build, extra):
    """One headless run: (its output, its CPU seconds over every thread)."""
    with tempfile.TemporaryDirectory() as data:
        command = ["taskset", "-c", cores, binary[build], "--headless", "--autoplay", "3", "--frame-stats",
                   "--data-dir", data] + extra
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        out = process.stdout.read()
        _, _, usage = os.wait4(process.pid, 0)
        return out, usage.ru_utime + usage.ru_stime

def frame_stats(out):
    m = re.search(r"^frame stats: (\d+) frames, .* ([\d.]+) fps$", out, re.M)
    return int(m.group(1)), float(m.group(2))

wall, cpu = {b: [] for b in builds}, {b: [] for b in builds}
for r in range(1, runs + 1):
    for build in builds:
        out, full_cpu = run(build, [])
        frames, fps = frame_stats(out)
        _, start_cpu = run(build, ["--frames", "1"])
        wall[build].append(1e6 / fps)
        cpu[build].append(1e6 * (full_cpu - start_cpu) / (frames - 1))
        line = next(l for l in out.splitlines() if l.startswith("frame stats:"))
        print(f"run {r}, {build}: wall {wall[build][-1]:.1f} us a frame, cpu {cpu[build][-1]:.1f} us a frame ({line})",
              flush=True)

load = open("/proc/loadavg").read().split()[:3]
print(f"median of {runs} runs (cores {cores}, load {' '.join(load)}):")
for build in builds:
    print(f"  {build:7} headless frame: wall {statistics.median(wall[build]):.1f} us, "
          f"cpu {statistics.median(cpu[build]):.1f} us")

if callgrind:
    for build in builds:
        with tempfile.TemporaryDirectory() as data:
            out_file = os.path.join(data, "callgrind.out")
            out = subprocess.run(["valgrind", "--tool=callgrind", "--trace-children=yes",
                                  "--callgrind-out-file=" + out_file,
                                  "--toggle-collect=Engine::Runtime::Frame()", binary[build], "--headless",
                                  "--autoplay", "3", "--frame-stats", "--data-dir", os.path.join(data, "d")],
                                 capture_output=True, text=True).stdout
            frames, _ = frame_stats(out)
            total = int(re.search(r"^summary: (\d+)", open(out_file).read(), re.M).group(1))
            print(f"  {build:7} instructions a frame (callgrind, Runtime::Frame): {total / frames:,.0f}")
EOF
