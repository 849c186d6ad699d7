#!/usr/bin/env bash
# Level times by frame rate: the built-in players clear every shipped level headless at 60, 10 and 7
# frames a second (the virtual clock: exact and repeatable), with each seed of SEEDS, and the first three
# levels in a window under Xvfb at 7 and at 60 frames a second with the first seed (the real clock: a
# window's times move a little from run to run). Prints one table per player and seed, each rate's seconds
# and its difference from the headless run at 60, how many levels are within 10% of it, and over all seeds
# the mean difference and the spread of the differences.
#
#   bash bench/frame-rate-levels.sh                 (perfect and person players, seeds 1 2 3, window runs)
#   PLAYERS=perfect WINDOW=0 SEEDS="1 2 3 4 5 6" BIN=build/release/spotless bash bench/frame-rate-levels.sh
#
# One seed's level times move by 5-10% between runs that differ in anything (another seed, 61 frames a
# second instead of 60): read a single difference against that, and the mean over seeds for what the
# frame rate itself does.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
cd "$(dirname "$0")/.."

BIN=${BIN:-build/release/spotless}
PLAYERS=${PLAYERS:-perfect person}
SEEDS=${SEEDS:-1 2 3}
WINDOW=${WINDOW:-1}
LEVELS=${LEVELS:-$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' assets/levels/levels.json)}
if [ ! -x "$BIN" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "${JOBS:-8}" --target spotless
fi
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

# run SEED WHERE RATE LEVELS: one run from a fresh data folder; prints "SEED WHERE-RATE s1 s2 ..."
run() {
  local seed=$1 where=$2 rate=$3 levels=$4 out
  local command=("$BIN" --autoplay "$levels" --frame-rate "$rate" --player "$player" --seed "$seed"
                 --data-dir "$DATA/$player-$seed-$where-$rate")
  if [ "$where" = window ]; then
    out=$(SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "${command[@]}" 2>/dev/null) || true
  else
    out=$("${command[@]}" --headless 2>/dev/null) || true # a level given up ends the run early
  fi
  echo "$seed $where-$rate $({ grep -E '^level [0-9]+ .*: cleaned in' <<<"$out" || true; } |
    sed -E 's/.*cleaned in ([0-9.]+) s.*/\1/' | tr '\n' ' ')"
}

for player in $PLAYERS; do
  {
    echo "names names $(grep -oE '"name": *"[^"]+"' assets/levels/levels.json | sed -E 's/.*"([^"]+)"$/\1/' |
      tr ' ' '_' | tr '\n' ' ')"
    first=1
    for seed in $SEEDS; do
      for rate in 60 10 7; do run "$seed" headless "$rate" "$LEVELS"; done
      if [ "$WINDOW" != 0 ] && [ $first = 1 ]; then
        for rate in 7 60; do run "$seed" window "$rate" 3; done
      fi
      first=0
    done
  } | python3 -c '
import statistics, sys
player = sys.argv[1]
runs, order = {}, []
for line in sys.stdin:
    seed, column, *values = line.split()
    if seed == "names":
        names = [v.replace("_", " ") for v in values]
        continue
    if seed not in order:
        order.append(seed)
    runs[(seed, column)] = [float(v) for v in values]
changes = {}
for seed in order:
    base = runs[(seed, "headless-60")]
    columns = [c for c in ("headless-60", "headless-10", "headless-7", "window-7", "window-60") if (seed, c) in runs]
    print(player + " player, seed " + seed + ": seconds of game time a level; in brackets, against headless at 60")
    print("  " + "level".ljust(16) + "".join(c.rjust(18) for c in columns))
    within = {c: 0 for c in columns}
    for i, base_seconds in enumerate(base):
        cells = []
        for c in columns:
            values = runs[(seed, c)]
            if i >= len(values):
                cells.append("-".rjust(18))
                continue
            change = (values[i] / base_seconds - 1) * 100
            within[c] += abs(change) <= 10
            if c != "headless-60":
                changes.setdefault(c, []).append(change)
            cells.append(("%9.1f" % values[i]) + (" (%+5.1f%%)" % change if c != "headless-60" else " " * 9))
        name = names[i] if i < len(names) else str(i + 1)
        print("  " + (str(i + 1) + " " + name).ljust(16) + "".join(cells))
    print("  within 10% of headless at 60: " + ", ".join(
        c + " " + str(within[c]) + " of " + str(min(len(runs[(seed, c)]), len(base))) for c in columns[1:]))
print(player + " player over seeds " + " ".join(order) + ": the difference from headless at 60, mean and spread")
for c, values in changes.items():
    spread = statistics.pstdev(values) if len(values) > 1 else 0.0
    print("  %-12s mean %+5.1f%%, standard deviation %4.1f%%, within 10%%: %d of %d" %
          (c, statistics.mean(values), spread, sum(abs(v) <= 10 for v in values), len(values)))
' "$player"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
