#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (unit, integration, gui and the fuzz-corpus replays).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

BUILD=build/test
JOBS=$(nproc)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPOTLESS_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export SPOTLESS_TEST_OUTPUT="$PWD/$BUILD/test-output"
mkdir -p "$SPOTLESS_TEST_OUTPUT"
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" "$@"
# The whole suite also runs every fuzz target for a few seconds from its seeds, on the clang build
# with the layers instrumented (long runs: scripts/fuzz.sh SECONDS).
if [ $# -eq 0 ]; then
  JOBS=$JOBS FUZZ_PARALLEL=$JOBS bash "$OLDPWD/scripts/fuzz.sh" 5
fi
