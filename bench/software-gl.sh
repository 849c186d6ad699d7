#!/usr/bin/env bash
# The window's frame times on Mesa's software rasteriser (llvmpipe) under Xvfb, at 540x960 with the
# built-in player: today's render settings (4x multisampling, every face drawn, full size) beside the
# shipped ones (a smoothing pass, closed solids' back faces skipped, the scene's size following the frame
# time), interleaved run by run, on pinned cores. Prints each run's 'frame stats' line and each setting's
# median. Other processes on the machine change the figures: compare the settings within one run.
#
#   bash bench/software-gl.sh [RUNS] [FRAMES]      (default 3 runs of 300 frames)
#   CORES=2,3 LP_NUM_THREADS=2 BIN=build/release/spotless BEFORE=/path/to/older/spotless bash bench/software-gl.sh
#
# BEFORE adds a third setting: another build of the game with its own default settings.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
cd "$(dirname "$0")/.."

RUNS=${1:-3}
FRAMES=${2:-300}
CORES=${CORES:-2,3}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
BIN=${BIN:-build/release/spotless}
if [ ! -x "$BIN" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "${JOBS:-8}" --target spotless
fi
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

declare -A LINES
settings=(today shipped)
[ -n "${BEFORE:-}" ] && settings+=(before)
for run in $(seq 1 "$RUNS"); do
  for setting in "${settings[@]}"; do
    binary=$BIN
    environment=()
    case $setting in
    today)
      environment=(SPOTLESS_RENDER_ANTI_ALIASING=msaa SPOTLESS_RENDER_ADAPTIVE_SCALE=false
                   SPOTLESS_RENDER_CULL_SOLID_BACK_FACES=false SPOTLESS_WINDOW_MSAA_SAMPLES=4) ;;
    before) binary=$BEFORE ;;
    esac
    rm -rf "$DATA/run"
    line=$(xvfb-run -a -s "-screen 0 1280x1024x24" env "${environment[@]}" SDL_AUDIODRIVER=dummy \
             taskset -c "$CORES" "$binary" --autoplay 2 --frames "$FRAMES" --frame-stats --data-dir "$DATA/run" \
             2>/dev/null | grep '^frame stats:')
    echo "run $run, $setting: $line"
    LINES[$setting]+="$line"$'\n'
  done
done

echo "median of $RUNS runs (cores $CORES, LP_NUM_THREADS=$LP_NUM_THREADS, load $(cut -d' ' -f1-3 /proc/loadavg)):"
for setting in "${settings[@]}"; do
  printf '%s' "${LINES[$setting]}" | python3 -c '
import re, statistics, sys
pattern = r"p50 ([\d.]+) ms, p95 ([\d.]+) ms, max ([\d.]+) ms, ([\d.]+) fps"
rows = [re.search(pattern, line).groups() for line in sys.stdin if line.strip()]
p50, p95, worst, fps = (statistics.median(float(r[i]) for r in rows) for i in range(4))
print(f"  {sys.argv[1]:8} p50 {p50:.1f} ms, p95 {p95:.1f} ms, max {worst:.1f} ms, {fps:.1f} fps")' "$setting"
done
