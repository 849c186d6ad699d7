#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Extra arguments go to the game.
# Without a display it says so and runs headless instead: three levels by the built-in player, or the
# given arguments with --headless added. JOBS sets the build's parallelism (default: all cores).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."
bash scripts/deps.sh

BUILD=build/release
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_TESTS=OFF -DSPOTLESS_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target spotless
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen # screenshots still work
  if [ $# -eq 0 ]; then
    echo "No display found: playing three levels headless instead."
    exec "$BUILD/spotless" --headless --autoplay 3 --screenshot "$BUILD/last-level.png"
  fi
  headless=(--headless)
  for arg in "$@"; do
    [ "$arg" = --headless ] && headless=()
  done
  echo "No display found: running spotless ${headless[*]:+${headless[*]} }$* instead."
  exec "$BUILD/spotless" "${headless[@]}" "$@"
fi
exec "$BUILD/spotless" "$@"
