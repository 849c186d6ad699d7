#!/usr/bin/env bash
# Plays the browser build (build/web and its published site build/web-site, from scripts/web.sh
# --build-only) in headless Chromium: installs
# Chromium and the test driver when missing, then runs tests/Browser. The frame-for-frame comparison
# runs the desktop binary at SPOTLESS_DESKTOP_BINARY (default build/test/spotless).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."

[ -n "${SPOTLESS_CHROMIUM:-}" ] || bash scripts/deps.sh chromium
# npm comes with some Node.js packages and is a package of its own with Debian's.
command -v npm >/dev/null || bash scripts/deps.sh npm
cd tests/Browser
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error
node --test --test-concurrency=1
