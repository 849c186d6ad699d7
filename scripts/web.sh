#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly and WebGL 2) into build/web and serves it on 127.0.0.1.
#   bash scripts/web.sh               build, then serve at http://127.0.0.1:$PORT/ (PORT defaults to 8080)
#   bash scripts/web.sh --build-only  build and stop
# Installs what is missing and builds the browser's libraries once into build/web-deps (reused after).
# JOBS sets the parallelism (default: all cores).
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

bash scripts/deps.sh   # the header-only libraries come from the desktop build's packages
JOBS=$JOBS bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs

BUILD=build/web
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$JOBS"
[ "${1:-}" = --build-only ] && exit 0

echo "Spotless is served at http://127.0.0.1:$PORT/ (Ctrl-C stops)"
exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$BUILD"
