#!/usr/bin/env bash
# Kills `spotless --headless --autoplay 50 --take-rewards --buy-guns` with SIGKILL at random moments and
# counts what never reached the store: cleared levels, coins and bought guns. Usage:
# kill-test.sh [RUNS] [MAX_SECONDS] [PARALLEL] (defaults 200, 20, 4); SPOTLESS_BIN picks the binary
# (default build/release/spotless).
# A level counts as cleared when its result line was printed; it is recorded when the stored level moved
# past it. The one level whose result screen was showing at the kill is reported apart: the next-level
# press, which moves the stored level on, had not happened yet. Each line also says the coins in the wallet
# and the gun bought on that result: the stored coins (read back with `spotless player-record`) must be at
# least the last line's wallet and at most one tripled level more, and every gun a line bought must be
# stored.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."
RUNS=${1:-200}
MAX_SECONDS=${2:-20}
PARALLEL=${3:-4}
BIN=${SPOTLESS_BIN:-build/release/spotless}
LEVELS=$(python3 -c 'import json,sys; print(len(json.load(open("assets/levels/levels.json"))["levels"]))')
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
RANDOM=14

one_run() {
  local n=$1 delay=$2 dir="$WORK/run$1"
  mkdir -p "$dir"
  SDL_AUDIODRIVER=dummy "$BIN" --headless --autoplay 50 --take-rewards --buy-guns --data-dir "$dir/data" \
    >"$dir/out" 2>/dev/null &
  local pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local stored=1 check=ok # killed before the store was made: nothing to lose
  [ -f "$dir/data/prefs.db" ] && read -r stored check < <(python3 - "$dir/data/prefs.db" <<'PY' 2>/dev/null || echo "1 failed"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute("SELECT value FROM prefs WHERE key = 'Level'").fetchone()
print(row[0] if row else 1, db.execute("PRAGMA integrity_check").fetchone()[0])
PY
)
  if [ -d "$dir/data" ]; then
    "$BIN" player-record --data-dir "$dir/data" >"$dir/record" 2>&1 || echo "unreadable" >"$dir/record"
  else
    echo "gold 0; guns: SPLASH; in hand: SPLASH" >"$dir/record"
  fi
  echo "$stored $check" >"$dir/result"
}

for ((n = 1; n <= RUNS; ++n)); do
  while (( $(jobs -rp | wc -l) >= PARALLEL )); do wait -n || true; done
  delay=$(awk -v r="$RANDOM" -v s="$RANDOM" -v max="$MAX_SECONDS" 'BEGIN { printf "%.2f", 0.5 + (r * 32768 + s) / 1073741824 * max }')
  one_run "$n" "$delay" &
done
wait

python3 - "$WORK" "$LEVELS" <<'PY'
import glob, os, re, sys
work, levels = sys.argv[1], int(sys.argv[2])
# One level pays at most its base and whole quick bonus, tripled.
MOST_ONE_LEVEL = 3 * 40
runs = cleared = damaged = none = on_result = more = lost_more = 0
coins_lost = too_many = guns_lost = unreadable = 0
for folder in sorted(glob.glob(os.path.join(work, "run*"))):
    runs += 1
    stored, check = open(os.path.join(folder, "result")).read().split()
    lines = [l for l in open(os.path.join(folder, "out")) if l.startswith("level ")]
    cleared += len(lines)
    recorded = (int(stored) - 1) % levels
    lost = ((len(lines) - recorded) % levels + levels) % levels
    damaged += check != "ok"
    if lost == 0: none += 1
    elif lost == 1: on_result += 1
    else: more += 1; lost_more += lost
    record = open(os.path.join(folder, "record")).read()
    m = re.match(r"gold (-?\d+); guns: (.*); in hand: (.*)", record)
    if not m:
        unreadable += 1
        continue
    gold, guns = int(m.group(1)), set(m.group(2).split(", "))
    wallet = 0
    for line in lines:
        w = re.search(r", (\d+) in the wallet$", line.strip())
        wallet = int(w.group(1)) if w else wallet
        b = re.search(r", bought (.+?), \d+ in the wallet$", line.strip())
        if b and b.group(1) not in guns:
            guns_lost += 1
    coins_lost += gold < wallet
    too_many += gold > wallet + MOST_ONE_LEVEL
print(f"runs {runs}, levels cleared {cleared}, integrity failures {damaged}")
print(f"runs losing nothing {none}, losing only the level on its result screen {on_result}, "
      f"losing more {more} ({lost_more} levels)")
print(f"runs with coins lost {coins_lost}, with more coins than one level adds {too_many}, "
      f"guns lost {guns_lost}, records unreadable {unreadable}")
PY
