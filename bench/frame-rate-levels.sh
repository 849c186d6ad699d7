#!/usr/bin/env bash
# Level times by frame rate: the built-in players clear every shipped level headless at 60, 10 and 7
# frames a second (the virtual clock: exact and repeatable), with each seed of SEEDS, and the first three
# levels in a window under Xvfb at 7 and at 60 frames a second with the first seed (the real clock). With
# BEFORE set to another build's binary, that build plays the same runs and its columns stand beside these.
# Prints one table per player and seed, each rate's seconds and its difference from the same build's
# headless run at 60, then per build over all seeds the mean difference, its spread, how many levels are
# within 10% and how many take exactly the seconds of headless at 60.
#
#   BEFORE=/work/base/build/release/spotless bash bench/frame-rate-levels.sh
#   PLAYERS=perfect WINDOW=0 SEEDS="1 2 3 4 5 6" BIN=build/release/spotless bash bench/frame-rate-levels.sh
#
# A frame longer than 1.75 steps of 1/60 s runs as whole steps of 1/60 s, every one of them played by the
# built-in player: at 10 and 7 frames a second a headless run is the run at 60, step for step. A window
# on the real clock starts each level at a moment the clock sets (its loader is not in lockstep), so its
# times may move a little. A build without those steps moves single levels by 5-20% (the level time is
# chaotic: any small difference in the path moves it by seconds).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
cd "$(dirname "$0")/.."

BIN=${BIN:-build/release/spotless}
BEFORE=${BEFORE:-}
PLAYERS=${PLAYERS:-perfect person}
SEEDS=${SEEDS:-1 2 3}
WINDOW=${WINDOW:-1}
LEVELS=${LEVELS:-$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' assets/levels/levels.json)}
if [ ! -x "$BIN" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "${JOBS:-8}" --target spotless
fi
if [ -n "$BEFORE" ] && [ ! -x "$BEFORE" ]; then
  echo "$SCRIPT: BEFORE=$BEFORE is not an executable build of the game" >&2
  exit 2
fi
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

# run BUILD BINARY SEED WHERE RATE LEVELS: one run from a fresh data folder; prints
# "BUILD SEED WHERE-RATE s1 s2 ..."
run() {
  local build=$1 bin=$2 seed=$3 where=$4 rate=$5 levels=$6 out
  local command=("$bin" --autoplay "$levels" --frame-rate "$rate" --player "$player" --seed "$seed"
                 --data-dir "$DATA/$build-$player-$seed-$where-$rate")
  if [ "$where" = window ]; then
    out=$(SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "${command[@]}" 2>/dev/null) || true
  else
    out=$("${command[@]}" --headless 2>/dev/null) || true # a level given up ends the run early
  fi
  echo "$build $seed $where-$rate $({ grep -E '^level [0-9]+ .*: cleaned in' <<<"$out" || true; } |
    sed -E 's/.*cleaned in ([0-9.]+) s.*/\1/' | tr '\n' ' ')"
}

builds=("after:$BIN")
[ -n "$BEFORE" ] && builds=("before:$BEFORE" "${builds[@]}")
for player in $PLAYERS; do
  {
    echo "names names names $(grep -oE '"name": *"[^"]+"' assets/levels/levels.json |
      sed -E 's/.*"([^"]+)"$/\1/' | tr ' ' '_' | tr '\n' ' ')"
    first=1
    for seed in $SEEDS; do
      for build in "${builds[@]}"; do
        for rate in 60 10 7; do run "${build%%:*}" "${build#*:}" "$seed" headless "$rate" "$LEVELS"; done
      done
      if [ "$WINDOW" != 0 ] && [ $first = 1 ]; then # interleaved: the builds share the machine's load alike
        for rate in 7 60; do
          for build in "${builds[@]}"; do run "${build%%:*}" "${build#*:}" "$seed" window "$rate" 3; done
        done
      fi
      first=0
    done
  } | python3 -c '
import statistics, sys
player = sys.argv[1]
runs, seeds, builds = {}, [], []
for line in sys.stdin:
    build, seed, column, *values = line.split()
    if build == "names":
        names = [v.replace("_", " ") for v in values]
        continue
    if seed not in seeds:
        seeds.append(seed)
    if build not in builds:
        builds.append(build)
    runs[(build, seed, column)] = [float(v) for v in values]
COLUMNS = ("headless-60", "headless-10", "headless-7", "window-7", "window-60")
changes, same = {}, {}
for seed in seeds:
    columns = [(b, c) for b in builds for c in COLUMNS if (b, seed, c) in runs]
    print(player + " player, seed " + seed + ": seconds of game time a level; in brackets, against the same build headless at 60")
    print("  " + "level".ljust(16) + "".join((b + " " + c).rjust(22) for b, c in columns))
    rows = max(len(runs.get((b, seed, "headless-60"), [])) for b in builds)
    for i in range(rows):
        cells = []
        for b, c in columns:
            base, values = runs.get((b, seed, "headless-60"), []), runs[(b, seed, c)]
            if i >= len(values) or i >= len(base):
                cells.append("-".rjust(22))
                continue
            change = (values[i] / base[i] - 1) * 100
            if c != "headless-60":
                changes.setdefault((b, c), []).append(change)
                same.setdefault((b, c), []).append(values[i] == base[i])
            cells.append((("%9.1f" % values[i]) + (" (%+6.1f%%)" % change if c != "headless-60" else " " * 10)).rjust(22))
        name = names[i] if i < len(names) else str(i + 1)
        print("  " + (str(i + 1) + " " + name).ljust(16) + "".join(cells))
print(player + " player over seeds " + " ".join(seeds) + ": the difference from the same build headless at 60")
for (b, c), values in changes.items():
    spread = statistics.pstdev(values) if len(values) > 1 else 0.0
    print("  %-7s %-12s mean %+5.1f%%, standard deviation %4.1f%%, within 10%%: %d of %d, the same seconds: %d of %d" %
          (b, c, statistics.mean(values), spread, sum(abs(v) <= 10 for v in values), len(values),
           sum(same[(b, c)]), len(values)))
' "$player"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
