#!/usr/bin/env bash
# Level times by frame rate: the built-in players clear every shipped level headless at 60, 10 and 7
# frames a second (the virtual clock: exact and repeatable), and the first three in a window under Xvfb
# at 7 and at 60 (the real clock: a window's times move a little from run to run). Prints one table per
# player, each rate's seconds and its difference from the headless run at 60, and how many levels are
# within 10% of it.
#
#   bash bench/frame-rate-levels.sh                 (perfect and person players, window runs included)
#   PLAYERS=perfect WINDOW=0 SEED=3 BIN=build/release/spotless bash bench/frame-rate-levels.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
cd "$(dirname "$0")/.."

BIN=${BIN:-build/release/spotless}
PLAYERS=${PLAYERS:-perfect person}
SEED=${SEED:-1}
WINDOW=${WINDOW:-1}
LEVELS=${LEVELS:-$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' assets/levels/levels.json)}
if [ ! -x "$BIN" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "${JOBS:-8}" --target spotless
fi
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

# run NAME LEVELS FRAME_RATE [window]: one run from a fresh data folder; prints "NAME s1 s2 ..."
run() {
  local name=$1 levels=$2 rate=$3 where=${4:-headless} out
  local command=("$BIN" --autoplay "$levels" --frame-rate "$rate" --player "$player" --seed "$SEED"
                 --data-dir "$DATA/$player-$name")
  if [ "$where" = window ]; then
    out=$(SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "${command[@]}" 2>/dev/null)
  else
    out=$("${command[@]}" --headless 2>/dev/null)
  fi
  echo "$name $(grep -E '^level [0-9]+ .*: cleaned in' <<<"$out" | sed -E 's/.*cleaned in ([0-9.]+) s.*/\1/' | tr '\n' ' ')"
}

for player in $PLAYERS; do
  {
    echo "names $(grep -oE '"name": *"[^"]+"' assets/levels/levels.json | sed -E 's/.*"([^"]+)"$/\1/' | tr ' ' '_' | tr '\n' ' ')"
    for rate in 60 10 7; do run "headless-$rate" "$LEVELS" "$rate"; done
    if [ "$WINDOW" != 0 ]; then
      for rate in 7 60; do run "window-$rate" 3 "$rate" window; done
    fi
  } | python3 -c '
import sys
player, seed = sys.argv[1], sys.argv[2]
rows = {}
for line in sys.stdin:
    name, *values = line.split()
    rows[name] = values
names = [n.replace("_", " ") for n in rows.pop("names")]
base = [float(v) for v in rows["headless-60"]]
columns = [c for c in ("headless-60", "headless-10", "headless-7", "window-7", "window-60") if c in rows]
print(f"{player} player (seed {seed}), seconds of game time a level; in brackets, against headless at 60:")
print("  " + "level".ljust(16) + "".join(c.rjust(18) for c in columns))
within = {c: 0 for c in columns}
for i, base_seconds in enumerate(base):
    cells = []
    for c in columns:
        if i >= len(rows[c]):
            cells.append("-".rjust(18))
            continue
        seconds = float(rows[c][i])
        change = (seconds / base_seconds - 1) * 100
        within[c] += abs(change) <= 10
        cells.append(f"{seconds:>9.1f}" + (f" ({change:+5.1f}%)" if c != "headless-60" else " " * 9))
    name = names[i] if i < len(names) else str(i + 1)
    print("  " + (str(i + 1) + " " + name).ljust(16) + "".join(cells))
print("  within 10% of headless at 60: " +
      ", ".join(f"{c} {within[c]} of {min(len(rows[c]), len(base))}" for c in columns if c != "headless-60"))
' "$player" "$SEED"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
