#!/usr/bin/env bash
# The cleaning step at 1M vertices, one spotless_bench beside another (say, main's before and after a change):
# each is run RUNS times, in turn, pinned to CORES, and the medians of its step times are printed beside the
# floor of reading the touched data once (timed by the last binary that has the FloorRead case), with the
# load average at the start and end.
#   bash bench/clean-step.sh [RUNS] BENCH...      e.g. bash bench/clean-step.sh 3 /tmp/old_bench build/bench/bench/spotless_bench
# CORES defaults to 14 (taskset's list).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
RUNS=3
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  RUNS=$1
  shift
fi
if [ $# -eq 0 ]; then
  echo "bench/clean-step.sh: name at least one spotless_bench (usage: bench/clean-step.sh [RUNS] BENCH...)" >&2
  exit 2
fi
for bench in "$@"; do
  if [ ! -x "$bench" ]; then
    echo "bench/clean-step.sh: '$bench' is not a spotless_bench program" >&2
    exit 2
  fi
done
CORES=${CORES:-14}
FILTER='CleanStep(Shipped|Reference)/vertices:1000000/|CleanStepOnPath|CleanStepTouchingNothing|MemoryBandwidth|Floor'
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq 1 "$RUNS"); do
  index=0
  for bench in "$@"; do
    taskset -c "$CORES" "$bench" --chart= --benchmark_filter="$FILTER" 2>/dev/null |
      grep -E '^(clean-|memory bandwidth)' >"$OUT/$index.$run" || true
    index=$((index + 1))
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$OUT" "$RUNS" "$@" <<'PYTHON'
import re, statistics, sys
out, runs, benches = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def lines(index):
    for run in range(1, runs + 1):
        with open(f"{out}/{index}.{run}") as f:
            yield from f

table = []  # per binary: {case: [shipped ms...]}, {case: [floor ms...]}, [empty us...], {path case: [ms...]}
for index in range(len(benches)):
    shipped, floor, empty, paths = {}, {}, [], {}
    for line in lines(index):
        if m := re.match(r"clean-step N=1000000 touched=([^:]+): reference ([\d.]+) ms, shipped ([\d.]+) ms", line):
            shipped.setdefault(m[1], []).append(float(m[3]))
        elif m := re.match(r"clean-floor N=1000000 touched=([\d.]+)%: floor ([\d.]+) ms.*read where they are"
                           r".*in one stream [\d.]+ GB/s: floor ([\d.]+) ms", line):
            floor.setdefault(m[1], []).append((float(m[2]), float(m[3])))
        elif m := re.match(r"clean-empty N=1000000: a spray that touches nothing takes ([\d.]+) us", line):
            empty.append(float(m[1]))
        elif m := re.match(r"clean-path N=1000000 touched=([\d.]+)%: (.+?) ([\d.]+) ms", line):
            paths.setdefault((m[1], m[2]), []).append(float(m[3]))
    table.append((shipped, floor, empty, paths))

floors = next((t[1] for t in reversed(table) if t[1]), {})
def touched_key(label):  # clean-step prints %.2g, clean-floor %.2f
    value = float(label.rstrip("%").replace("1e+02", "100"))
    return min(floors, key=lambda k: abs(float(k) - value)) if floors else None

med = statistics.median
print(f"medians of {runs} runs, 1M vertices")
for index, bench in enumerate(benches):
    shipped, _, empty, paths = table[index]
    print(f"[{index}] {bench}")
    for label, times in shipped.items():
        key = touched_key(label)
        ratio = ""
        if key:
            inPlace, oneStream = med(f[0] for f in floors[key]), med(f[1] for f in floors[key])
            ratio = (f", {med(times) / inPlace:.2f}x the floor ({inPlace:.4f} ms read in place;"
                     f" {med(times) / oneStream:.2f}x the {oneStream:.4f} ms of one stream)")
        print(f"    step touched={label}: {med(times):.4f} ms{ratio}")
    for (touched, path), times in paths.items():
        print(f"    path {path} touched={touched}%: {med(times):.4f} ms")
    if empty:
        print(f"    a spray that touches nothing: {med(empty):.2f} us")
PYTHON
