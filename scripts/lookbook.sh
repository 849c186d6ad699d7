#!/usr/bin/env bash
# Builds the game and shoots the lookbook into docs/lookbook/: for every level of assets/levels/levels.json
# a frame at its start, one at half clean and its result screen, plus the developer panel open; then
# writes docs/lookbook/README.md listing them. Headless runs on SDL's offscreen driver (virtual clock).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

BUILD=build/release
OUT=docs/lookbook
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_TESTS=OFF -DSPOTLESS_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target spotless
mkdir -p "$OUT"
rm -f "$OUT"/*.png

DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# shoot NAME ARGS...: one headless run in a fresh data folder, its screenshot saved as NAME.png.
shoot() {
  local name=$1
  shift
  rm -rf "$DATA/run"
  "$BUILD/spotless" --headless --data-dir "$DATA/run" --screenshot "$OUT/$name.png" "$@" >/dev/null 2>&1
  echo "  $OUT/$name.png"
}

# The level names, in play order.
mapfile -t NAMES < <(grep -o '"name": *"[^"]*"' assets/levels/levels.json | sed 's/.*"name": *"\([^"]*\)"/\1/')

README="$OUT/README.md"
{
  echo "# Lookbook"
  echo
  echo "Frames of every level and of the developer panel, shot by \`scripts/lookbook.sh\` on SDL's offscreen"
  echo "driver at the window's 540x960 (run it again after a change to the look)."
  echo
  echo "| picture | what it shows |"
  echo "| --- | --- |"
} >"$README"

for i in "${!NAMES[@]}"; do
  level=$((i + 1))
  name=${NAMES[$i]}
  echo "Level $level: $name"
  # The first spray of the level: the object still all grime.
  shoot "level-$level-start" --level "$level" --autoplay 1 --screenshot-at-progress 1
  shoot "level-$level-half" --level "$level" --autoplay 1 --screenshot-at-progress 50
  shoot "level-$level-result" --level "$level" --autoplay 1
  {
    echo "| ![]($(printf 'level-%d-start.png' "$level")) | Level $level, $name, as its first spray lands: the object under its grime, the HUD at 10%, the water gun bottom right. |"
    echo "| ![]($(printf 'level-%d-half.png' "$level")) | $name half clean: the stream from the gun to the hit, splash and foam there, grime flecks flying, the next-level button bottom left. |"
    echo "| ![]($(printf 'level-%d-result.png' "$level")) | $name cleaned: the result card with level, name and stars above the object, the next-level button below it. |"
  } >>"$README"
done

echo "Developer panel"
shoot developer-panel --editor --developer-panel --level 1
echo "| ![](developer-panel.png) | The developer panel open over the first level (development mode, so no password): the cheat entries. |" >>"$README"
echo "Wrote $README"
