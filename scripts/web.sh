#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly and WebGL 2) in build/web, publishes it to build/web-site
# and serves that on 127.0.0.1.
#   bash scripts/web.sh               build, publish, then serve at http://127.0.0.1:$PORT/ (PORT defaults to 8080)
#   bash scripts/web.sh --build-only  build and publish, and stop
# build/web-site holds only what is published: the page, the game's files under their version, the web app
# manifest, the icons and the service worker that keeps the game for offline play, each text and binary file
# also precompressed beside it (.gz, .br). The icons are cut from a frame the desktop game renders (the
# first level, won): SPOTLESS_DESKTOP_BINARY names a desktop build of the game to use, else build/release's
# is built. Installs what is missing and builds the browser's libraries once into build/web-deps (or
# WEB_DEPS_DIR; reused after). JOBS sets the parallelism (default: all cores).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."

case "${1:-}" in
  "" | --build-only) ;;
  *) echo "scripts/web.sh: unknown option '$1' (allowed: --build-only)" >&2; exit 2 ;;
esac
PORT=${PORT:-8080}
if ! [[ "$PORT" =~ ^[0-9]+$ ]] || [ "$PORT" -lt 1 ] || [ "$PORT" -gt 65535 ]; then
  echo "scripts/web.sh: PORT must be a port number from 1 to 65535, not '$PORT'" >&2
  exit 2
fi
JOBS=${JOBS:-$(nproc)}
DESKTOP=${SPOTLESS_DESKTOP_BINARY:-}
if [ -n "$DESKTOP" ] && [ ! -x "$DESKTOP" ]; then
  echo "scripts/web.sh: SPOTLESS_DESKTOP_BINARY must name a built desktop game, not '$DESKTOP'" >&2
  exit 2
fi

# The header-only libraries come from the desktop build's packages; the icons and the font are cut with
# Debian's Python image library and font tools, and the files compressed with the brotli tool.
bash scripts/deps.sh python3-pil python3-fonttools brotli
JOBS=$JOBS bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
PYTHON=/usr/bin/python3 # Debian's, which has the image library

BUILD=build/web
SITE=build/web-site
WEB_DEPS=${WEB_DEPS_DIR:-$PWD/build/web-deps}
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_WEB_DEPS_DIR="$WEB_DEPS" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

if [ -z "$DESKTOP" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_TESTS=OFF -DSPOTLESS_BENCH=OFF >/dev/null
  cmake --build build/release -j "$JOBS" --target spotless
  DESKTOP=build/release/spotless
fi
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
# The icons' frame at twice the window's size, headless on SDL's offscreen driver (the same bytes every time).
# The run reads the game files the page packs, and so reads every model of their level list and measures the
# spray's reach of its levels, which the page does not do at its start: a list with a broken model or a level
# that can never be won stops the publication here, with the game's line naming it.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SPOTLESS_WINDOW_WIDTH=1080 SPOTLESS_WINDOW_HEIGHT=1920 \
  SPOTLESS_ASSETS_DIR="$PWD/assets" ASAN_OPTIONS=detect_leaks=0 "$DESKTOP" --headless --level 1 --autoplay 1 \
  --data-dir "$DATA/run" --screenshot "$DATA/frame.png" >/dev/null
"$PYTHON" scripts/web-site.py publish "$BUILD" "$DATA/frame.png" "$SITE"
[ "${1:-}" = --build-only ] && exit 0

cat <<TEXT
To publish the game, copy everything in $SITE to any static web host, served over HTTPS (the offline copy
and the installable app need it), for example into a web server's folder or a static pages service. Serve
.wasm as application/wasm and .webmanifest as application/manifest+json; a host that serves precompressed
files (the .br and .gz beside each file) sends them to browsers that accept them, others send the plain
files. Upload the whole folder each time: the page names its version's folder in game/, and the service
worker (sw.js) switches an installed game to a new version only once all its files are there.
TEXT
exec "$PYTHON" scripts/web-site.py serve "$SITE" "$PORT"
