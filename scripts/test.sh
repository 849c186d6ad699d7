#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (unit, integration, gui and the fuzz-corpus replays).
# A full run (no arguments; extra arguments go to ctest and pick tests) first checks that the C++ sources
# are as clang-format writes them, then also runs the crypto and protected-store tests on the browser's
# crypto library, fuzzes every target briefly, builds the optimised configuration (the game and the
# benchmarks: optimisers raise warnings of their own) and checks the model corpus with it, and builds the
# browser build and plays it in headless Chromium. JOBS sets the parallelism (default: all cores).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ $# -eq 0 ]; then
  bash scripts/format-check.sh
fi

BUILD=build/test
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPOTLESS_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export SPOTLESS_TEST_OUTPUT="$PWD/$BUILD/test-output"
mkdir -p "$SPOTLESS_TEST_OUTPUT"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" "$@")
[ $# -gt 0 ] && exit 0

# The desktop on the browser build's crypto back end (Mbed TLS): its crypto and protected-store tests only.
MBEDTLS=build/test-mbedtls
cmake -S . -B "$MBEDTLS" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPOTLESS_SANITIZE=ON -DSPOTLESS_CRYPTO_MBEDTLS=ON \
  >/dev/null
cmake --build "$MBEDTLS" -j "$JOBS" --target tests_crypto_backend
(cd "$MBEDTLS" && ctest --output-on-failure -j "$JOBS" -L crypto-backend)

# Every fuzz target for a few seconds from its seeds, on the clang build with the layers instrumented
# (long runs: scripts/fuzz.sh SECONDS).
JOBS=$JOBS FUZZ_PARALLEL=$JOBS bash scripts/fuzz.sh 5

# The optimised configuration of the game and the benchmarks, as optimisers raise warnings of their own;
# compiled in unity batches, in a third of the time.
OPTIMISED=build/test-release
cmake -S . -B "$OPTIMISED" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOTLESS_TESTS=OFF -DSPOTLESS_BENCH=ON \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build "$OPTIMISED" -j "$JOBS"
# Real model files from Debian's source packages of model libraries, each read as a level (about 15 s on
# 2 cores, and the source packages' download the first time).
JOBS=$JOBS bash scripts/model-corpus.sh "$OPTIMISED/spotless"

# The browser build, published (its icons rendered by the optimised game) and played in headless
# Chromium; its frame-for-frame comparison runs the desktop build.
SPOTLESS_DESKTOP_BINARY="$PWD/$OPTIMISED/spotless" JOBS=$JOBS bash scripts/web.sh --build-only
SPOTLESS_DESKTOP_BINARY="$PWD/$BUILD/spotless" bash scripts/web-test.sh
