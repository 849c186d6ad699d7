#!/usr/bin/env bash
# The cleaning step in WebAssembly, under node: bench/browser/clean-step.cpp built twice with Emscripten,
# without and with SIMD128 (the kernel and the block tree with the options the build gives them, read from
# cmake/CleaningStepFlags.cmake), run one after the other pinned to CORES (default 14).
#   bash bench/browser/clean-step.sh      (needs the browser's libraries: scripts/web-deps.sh, or WEB_DEPS_DIR)
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
cd "$(dirname "$0")/../.."
DEPS=${WEB_DEPS_DIR:-$PWD/build/web-deps}
if [ ! -f "$DEPS/lib/libmeshoptimizer.a" ]; then
  echo "bench/browser/clean-step.sh: no browser libraries in $DEPS (run scripts/web-deps.sh or set WEB_DEPS_DIR)" >&2
  exit 2
fi
CORES=${CORES:-14}
export NODE_PATH=/usr/share/nodejs # Debian's node modules, which Emscripten's tools use
OUT=build/wasm-bench
mkdir -p "$OUT"
COMMON=(-std=c++20 -O3 -DNDEBUG -Wall -Wextra -Werror -Isrc -isystem "$DEPS/include")
for flavour in scalar simd128; do
  simd=()
  browser=()
  if [ "$flavour" = simd128 ]; then
    simd=(-msimd128)
    browser=(-DEMSCRIPTEN=1)
  fi
  # The two files' own options, as the build gives them (without SIMD128: as a build for any other target).
  mapfile -t options < <(cmake "${browser[@]}" -P cmake/CleaningStepFlags.cmake)
  if [ "${#options[@]}" -ne 2 ]; then
    echo "bench/browser/clean-step.sh: cmake/CleaningStepFlags.cmake printed ${#options[@]} lines, not the kernel's and the tree's options" >&2
    exit 1
  fi
  read -ra kernel <<<"${options[0]}"
  read -ra tree <<<"${options[1]}"
  em++ "${COMMON[@]}" "${simd[@]}" "${kernel[@]}" -c src/Game/CleaningKernel.cpp -o "$OUT/kernel-$flavour.o"
  em++ "${COMMON[@]}" "${simd[@]}" "${tree[@]}" -c src/Engine/Render/PointBlockTree.cpp -o "$OUT/tree-$flavour.o"
  em++ "${COMMON[@]}" "${simd[@]}" -c bench/browser/clean-step.cpp -o "$OUT/main-$flavour.o"
  em++ "${simd[@]}" -O3 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 "$OUT/main-$flavour.o" "$OUT/kernel-$flavour.o" \
    "$OUT/tree-$flavour.o" "$DEPS/lib/libmeshoptimizer.a" -o "$OUT/clean-step-$flavour.js"
done
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for flavour in scalar simd128; do
  echo "built $( [ "$flavour" = simd128 ] && echo with || echo without ) SIMD128:"
  taskset -c "$CORES" node "$OUT/clean-step-$flavour.js"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
