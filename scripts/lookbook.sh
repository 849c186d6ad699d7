#!/usr/bin/env bash
# Builds the game and shoots the lookbook into docs/lookbook/: for every level of assets/levels/levels.json
# a frame at its start, one at half clean and its result screen; the coins, the gun shop, the settings and
# the first level's hand; the developer panel open; then
# writes docs/lookbook/README.md listing them. Headless runs on SDL's offscreen driver (virtual clock).
# The shots go to a scratch folder first: the lookbook is replaced only when every shot succeeded.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."
bash scripts/deps.sh

BUILD=build/release
OUT=docs/lookbook
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_TESTS=OFF -DSPOTLESS_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target spotless

DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
SHOTS=$DATA/shots
mkdir -p "$SHOTS"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# shoot NAME ARGS...: one headless run in a fresh data folder, its screenshot saved as NAME.png. A shot
# that fails (or leaves no picture) prints its command and the end of its output and stops the script.
shoot() {
  local name=$1 status=0
  shift
  rm -rf "$DATA/run"
  local command=("$BUILD/spotless" --headless --data-dir "$DATA/run" --screenshot "$SHOTS/$name.png" "$@")
  "${command[@]}" >"$DATA/out" 2>&1 || status=$?
  if [ $status -ne 0 ] || [ ! -s "$SHOTS/$name.png" ]; then
    echo "$SCRIPT: the shot $name failed (exit code $status): ${command[*]}" >&2
    tail -n 20 "$DATA/out" >&2
    echo "$SCRIPT: the lookbook in $OUT was left as it was" >&2
    exit 1
  fi
  echo "  $OUT/$name.png"
}

# The level names, in play order.
mapfile -t NAMES < <(python3 -c 'import json; [print(l["name"]) for l in json.load(open("assets/levels/levels.json"))["levels"]]')

README="$SHOTS/README.md"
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

# The same levels on three phone screens (two portrait, one landscape): half clean and the result, the
# window set through the settings' environment overrides.
PHONES=(360x800 390x844 844x390)
header="| level |"
rule="| --- |"
for phone in "${PHONES[@]}"; do
  header+=" $phone half clean | $phone result |"
  rule+=" --- | --- |"
done
{
  echo
  echo "## Phone screens"
  echo
  echo "Every level half clean and won on a 360x800 and a 390x844 phone and on an 844x390 one held sideways."
  echo "The strip along the bottom is kept for the banner: no button or text enters it. In portrait the HUD"
  echo "is a column across the top, in landscape down the left side with its buttons at its foot, the object"
  echo "and the gun in the room beside it. The result shows the object spotless: the dirt left at the win"
  echo "washes off."
  echo
  echo "$header"
  echo "$rule"
} >>"$README"
for i in "${!NAMES[@]}"; do
  level=$((i + 1))
  name=${NAMES[$i]}
  row="| $level: $name |"
  for phone in "${PHONES[@]}"; do
    echo "Level $level: $name at $phone"
    export SPOTLESS_WINDOW_WIDTH=${phone%x*} SPOTLESS_WINDOW_HEIGHT=${phone#*x}
    shoot "level-$level-$phone-half" --level "$level" --autoplay 1 --screenshot-at-progress 50
    shoot "level-$level-$phone-result" --level "$level" --autoplay 1
    unset SPOTLESS_WINDOW_WIDTH SPOTLESS_WINDOW_HEIGHT
    row+=" ![$name half clean at $phone](level-$level-$phone-half.png) | ![$name cleaned at $phone](level-$level-$phone-result.png) |"
  done
  echo "$row" >>"$README"
done

echo "Coins, guns, settings and the first level's hand"
shoot first-level-hand --level 1 --autoplay 1 --screenshot-at-progress 5
shoot result-coins-offer --level 1 --autoplay 1
shoot result-coins-tripled --level 1 --autoplay 1 --take-rewards
shoot gun-shop --open-screen shop
export SPOTLESS_WINDOW_WIDTH=844 SPOTLESS_WINDOW_HEIGHT=390
shoot gun-shop-844x390 --open-screen shop
unset SPOTLESS_WINDOW_WIDTH SPOTLESS_WINDOW_HEIGHT
shoot settings --open-screen settings
{
  echo
  echo "## Coins, guns, settings and the first level's hand"
  echo
  echo "| first level's hand | result: coins and the x3 offer | result: coins tripled |"
  echo "| --- | --- | --- |"
  echo "| ![The hand over the first level](first-level-hand.png) | ![The result with its coins and the offer](result-coins-offer.png) | ![The result after the rewarded ad](result-coins-tripled.png) |"
  echo
  echo "| gun shop | gun shop at 844x390 | settings |"
  echo "| --- | --- | --- |"
  echo "| ![The gun shop](gun-shop.png) | ![The gun shop on a phone held sideways](gun-shop-844x390.png) | ![The settings](settings.png) |"
  echo
  echo "- **first level's hand**: on a fresh install the hand presses and sweeps across the object until a"
  echo "  tenth is clean; the wallet (the gun shop's button) top right, the settings button in the button row;"
  echo "- **result**: the level's coins count up on the card beside the stars, the x3 offer in the corner row;"
  echo "  after the rewarded ad (the built-in player's --take-rewards) the card reads the tripled coins;"
  echo "- **gun shop**: four guns with their paint, spray and flow, bought with coins, one in hand; on a wide"
  echo "  screen two by two; play stands still under it;"
  echo "- **settings**: the sound, music and haptics switches, each stored at once."
} >>"$README"

echo "Developer panel"
shoot developer-panel --editor --developer-panel --level 1
{
  echo
  echo "![The developer panel](developer-panel.png)"
  echo
  echo "The developer panel open over the first level before any spray (development mode, so no password):"
  echo "its search field and close button, the cheat entries, the game dimmed behind it."
} >>"$README"

# Every shot succeeded: the new pictures and their page replace the old ones.
mkdir -p "$OUT"
rm -f "$OUT"/*.png
mv "$SHOTS"/* "$OUT"/
echo "Wrote $OUT/README.md"
