#!/usr/bin/env bash
# The collision tree in WebAssembly (node), beside the browser's own build of Bullet's: build and cast
# times on a 100k-triangle sheet, and a check that 20,000 random casts get Bullet's answers bit for bit.
#   bash bench/browser/collision-tree.sh      (CORES, default 14; WEB_DEPS_DIR, default build/web-deps)
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
cd "$(dirname "$0")/../.."
DEPS=${WEB_DEPS_DIR:-$PWD/build/web-deps}
if [ ! -f "$DEPS/lib/libBulletCollision_LinearMath.a" ]; then
  echo "bench/browser/collision-tree.sh: no browser libraries in $DEPS (run scripts/web-deps.sh or set WEB_DEPS_DIR)" >&2
  exit 2
fi
CORES=${CORES:-14}
export NODE_PATH=/usr/share/nodejs # Debian's node modules, which Emscripten's tools use
OUT=build/wasm-bench
mkdir -p "$OUT"
COMMON=(-std=c++20 -O3 -DNDEBUG -Wall -Wextra -Werror -Isrc -isystem "$DEPS/include" -isystem "$DEPS/include/bullet")
em++ "${COMMON[@]}" -ffp-contract=off -c src/Engine/Physics/CollisionMesh.cpp -o "$OUT/collision-mesh.o"
em++ "${COMMON[@]}" -c bench/browser/collision-tree.cpp -o "$OUT/collision-tree-main.o"
em++ -O3 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 "$OUT/collision-tree-main.o" \
  "$OUT/collision-mesh.o" "$DEPS/lib/libBulletCollision_LinearMath.a" -o "$OUT/collision-tree.js"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$CORES" node "$OUT/collision-tree.js"
