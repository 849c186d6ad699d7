#!/usr/bin/env bash
# Kills `spotless --headless --autoplay 50` with SIGKILL at random moments and counts the cleared
# levels whose progress never reached the store. Usage: kill-test.sh [RUNS] [MAX_SECONDS] [PARALLEL]
# (defaults 200, 20, 4); SPOTLESS_BIN picks the binary (default build/release/spotless).
# A level counts as cleared when its result line was printed; it is recorded when the stored level
# moved past it. The one level whose result screen was showing at the kill is reported apart: the
# next-level press, which moves the stored level on, had not happened yet.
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
  SDL_AUDIODRIVER=dummy "$BIN" --headless --autoplay 50 --data-dir "$dir/data" >"$dir/out" 2>/dev/null &
  local pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local cleared stored check
  cleared=$(grep -c '^level ' "$dir/out" || true)
  stored=1 check=ok # killed before the store was made: nothing to lose
  [ -f "$dir/data/prefs.db" ] && read -r stored check < <(python3 - "$dir/data/prefs.db" <<'PY' 2>/dev/null || echo "1 failed"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute("SELECT value FROM prefs WHERE key = 'Level'").fetchone()
print(row[0] if row else 1, db.execute("PRAGMA integrity_check").fetchone()[0])
PY
)
  echo "$n $delay $cleared $stored $check" >"$dir/result"
}

for ((n = 1; n <= RUNS; ++n)); do
  while (( $(jobs -rp | wc -l) >= PARALLEL )); do wait -n || true; done
  delay=$(awk -v r="$RANDOM" -v s="$RANDOM" -v max="$MAX_SECONDS" 'BEGIN { printf "%.2f", 0.5 + (r * 32768 + s) / 1073741824 * max }')
  one_run "$n" "$delay" &
done
wait

cat "$WORK"/run*/result | awk -v levels="$LEVELS" '
  { runs++; cleared += $3
    recorded = ($4 - 1) % levels
    lost = (($3 - recorded) % levels + levels) % levels
    if ($5 != "ok") damaged++
    if (lost == 0) none++; else if (lost == 1) onResult++; else { more++; lostMore += lost } }
  END { printf "runs %d, levels cleared %d, integrity failures %d\n", runs, cleared, damaged
        printf "runs losing nothing %d, losing only the level on its result screen %d, losing more %d (%d levels)\n",
               none, onResult, more, lostMore }'
