#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Extra arguments go to the game.
# Without a display it says so and plays three levels headless instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_TESTS=OFF -DSPOTLESS_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target spotless
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No display found: playing three levels headless instead (build/release/last-level.png)."
  SDL_VIDEODRIVER=offscreen exec "$BUILD/spotless" --headless --autoplay 3 --screenshot "$BUILD/last-level.png"
fi
exec "$BUILD/spotless" "$@"
