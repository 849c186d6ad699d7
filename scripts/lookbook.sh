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
  echo "driver at the window's 540x960 (run it again after a change to the look). For each level, from the left:"
  echo
  echo "- **start**: the first spray lands; the object is still under its grime, the bar has just begun,"
  echo "  the water gun sprays from the bottom right and the contact shadow lies under the object;"
  echo "- **half clean**: the built-in player halfway (the HUD reads 60%: the bar shows the clean share plus"
  echo "  a tenth); the see-through stream runs from the nozzle to the hit, where droplets, foam and flecks"
  echo "  of grime fly; the next-level button has appeared bottom left;"
  echo "- **result**: the level won; the card with the level, the object's name and the stars sits above the"
  echo "  object, the next-level button below it, left of the gun, above the banner strip."
  echo
  echo "| level | start | half clean | result |"
  echo "| --- | --- | --- | --- |"
} >"$README"

for i in "${!NAMES[@]}"; do
  level=$((i + 1))
  name=${NAMES[$i]}
  echo "Level $level: $name"
  shoot "level-$level-start" --level "$level" --autoplay 1 --screenshot-at-progress 1
  shoot "level-$level-half" --level "$level" --autoplay 1 --screenshot-at-progress 50
  shoot "level-$level-result" --level "$level" --autoplay 1
  echo "| $level: $name | ![$name at its start](level-$level-start.png) | ![$name half clean](level-$level-half.png) | ![$name cleaned](level-$level-result.png) |" >>"$README"
done

echo "Developer panel"
shoot developer-panel --editor --developer-panel --level 1
{
  echo
  echo "![The developer panel](developer-panel.png)"
  echo
  echo "The developer panel open over the first level before any spray (development mode, so no password):"
  echo "its search field and close button, the cheat entries, the game dimmed behind it."
} >>"$README"
echo "Wrote $README"
