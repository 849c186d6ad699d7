#!/usr/bin/env bash
# The browser build's download and first playable frame, an older commit's beside the working tree's, in
# one command:
#   bash bench/browser/first-frame.sh [BEFORE [RUNS]]
# BEFORE is a commit (default 5301e02, main before the lazy model levels); its published site is
# built once into build/bench/<commit>/site from `git archive` (kept for later runs), the working tree's by
# scripts/web.sh --build-only. Then bench/browser/first-frame.js loads the two in turn, RUNS times each
# (default 3), Chromium pinned to two cores (CORES, default 2,3). SPOTLESS_DESKTOP_BINARY and WEB_DEPS_DIR
# are passed on to scripts/web.sh (the desktop game cuts the icons; the browser's libraries are shared).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
cd "$(dirname "$0")/../.."

BEFORE=${1:-5301e02}
RUNS=${2:-3}
CORES=${CORES:-2,3}
if ! commit=$(git rev-parse --verify --quiet "$BEFORE^{commit}"); then
  echo "bench/browser/first-frame.sh: BEFORE must name a commit of this repository, not '$BEFORE'" >&2
  exit 2
fi
if ! [[ "$RUNS" =~ ^[0-9]+$ ]] || [ "$RUNS" -lt 1 ] || [ "$RUNS" -gt 50 ]; then
  echo "bench/browser/first-frame.sh: RUNS must be a whole number from 1 to 50, not '$RUNS'" >&2
  exit 2
fi
if ! taskset -c "$CORES" true 2>/dev/null; then
  echo "bench/browser/first-frame.sh: CORES must be a core list taskset accepts (e.g. 2,3), not '$CORES'" >&2
  exit 2
fi
export WEB_DEPS_DIR=${WEB_DEPS_DIR:-$PWD/build/web-deps}

bash scripts/web.sh --build-only
# The older commit's site, built with this tree's desktop game for its icons (the site's bytes besides
# the icons do not depend on it).
DESKTOP=${SPOTLESS_DESKTOP_BINARY:-$PWD/build/release/spotless}
OLD=build/bench/${commit:0:12}
if [ ! -f "$OLD/site/index.html" ]; then
  rm -rf "$OLD"
  mkdir -p "$OLD/tree"
  git archive "$commit" | tar -x -C "$OLD/tree"
  (cd "$OLD/tree" && SPOTLESS_DESKTOP_BINARY="$DESKTOP" bash scripts/web.sh --build-only)
  mv "$OLD/tree/build/web-site" "$OLD/site"
  rm -rf "$OLD/tree"
fi

[ -n "${SPOTLESS_CHROMIUM:-}" ] || bash scripts/deps.sh chromium
command -v npm >/dev/null || bash scripts/deps.sh npm
[ -d tests/Browser/node_modules/puppeteer-core ] ||
  (cd tests/Browser && npm ci --no-audit --no-fund --loglevel=error)
echo "bench/browser/first-frame.sh: ${commit:0:12} beside the working tree ($(git rev-parse --short HEAD)$(
  git diff --quiet HEAD -- || echo ', changed')), cores $CORES"
taskset -c "$CORES" node bench/browser/first-frame.js --runs "$RUNS" "before=$OLD/site" "after=build/web-site"
