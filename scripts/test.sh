#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (unit, integration, gui and the fuzz-corpus replays).
# A full run (no arguments; extra arguments go to ctest and pick tests) then builds the optimised
# configuration with tests and benchmarks too, as optimisers raise warnings of their own, and runs its
# unit tests. JOBS sets the parallelism (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

BUILD=build/test
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPOTLESS_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export SPOTLESS_TEST_OUTPUT="$PWD/$BUILD/test-output"
mkdir -p "$SPOTLESS_TEST_OUTPUT"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" "$@")
[ $# -gt 0 ] && exit 0

# Every fuzz target for a few seconds from its seeds, on the clang build with the layers instrumented
# (long runs: scripts/fuzz.sh SECONDS).
JOBS=$JOBS FUZZ_PARALLEL=$JOBS bash scripts/fuzz.sh 5

OPTIMISED=build/test-release
cmake -S . -B "$OPTIMISED" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_TESTS=ON -DSPOTLESS_BENCH=ON >/dev/null
cmake --build "$OPTIMISED" -j "$JOBS"
(cd "$OPTIMISED" && ctest --output-on-failure -j "$JOBS" -L unit)
