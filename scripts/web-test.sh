#!/usr/bin/env bash
# Plays the browser build (build/web, from scripts/web.sh --build-only) in headless Chromium: installs
# Chromium and the test driver when missing, then runs tests/Browser. The frame-for-frame comparison
# runs the desktop binary at SPOTLESS_DESKTOP_BINARY (default build/test/spotless).
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v chromium >/dev/null || [ -n "${SPOTLESS_CHROMIUM:-}" ] || missing+=(chromium)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cd tests/Browser
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error
node --test --test-concurrency=1
