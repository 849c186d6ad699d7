#!/usr/bin/env bash
# Runs clang-tidy-14 with the tree's .clang-tidy on the C++ sources changed since BASE (default: main),
# using build/test's compile commands (configure build/test first; see the README):
#   bash scripts/tidy.sh [BASE]
# A changed header is checked through every changed source that includes it (.clang-tidy's header
# filter); JOBS sets the parallelism (default: all cores). Fails if any check fires.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."

BASE=${1:-main}
JOBS=${JOBS:-$(nproc)}
DB=build/test/compile_commands.json
if ! git rev-parse --verify -q "$BASE^{commit}" >/dev/null; then
  echo "scripts/tidy.sh: '$BASE' is not a commit (allowed: a branch, tag or commit id)" >&2
  exit 2
fi
if [ ! -f "$DB" ]; then
  echo "scripts/tidy.sh: $DB is missing: configure build/test first" >&2
  exit 2
fi
command -v run-clang-tidy-14 >/dev/null || bash scripts/deps.sh clang-tidy-14

mapfile -t files < <(git diff --name-only --diff-filter=d "$(git merge-base "$BASE" HEAD)" -- \
                       'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp'; git ls-files --others \
                       --exclude-standard -- 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp')
# The browser's own sources are not in the desktop build's compile commands: those are left out.
mapfile -t files < <(for f in "${files[@]}"; do grep -qF "\"file\": \"$PWD/$f\"" "$DB" && echo "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no C++ source of the desktop build changed since $BASE"
  exit 0
fi
echo "tidy: ${#files[@]} changed source(s) since $BASE"
run-clang-tidy-14 -p build/test -j "$JOBS" -quiet -extra-arg=-Wno-unknown-warning-option \
  "${files[@]/#/$PWD/}"
