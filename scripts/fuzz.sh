#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the layers instrumented) and runs each for SECONDS
# (default 60) from its seed corpus, FUZZ_PARALLEL targets at a time (default 1); FUZZ_TARGETS="A B"
# runs only those (names as in fuzz/<Name>Fuzz.cpp). New inputs go to
# build/fuzz/corpus/<Name>/, logs to build/fuzz/logs/, crashes to build/fuzz/artifacts/.
# Prints one line per target (runs, coverage, corpus size) and fails when any target found a crash.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
PARALLEL=${FUZZ_PARALLEL:-1}
BUILD=build/fuzz
JOBS=${JOBS:-$(nproc)}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSPOTLESS_FUZZ=ON -DSPOTLESS_TESTS=OFF -DSPOTLESS_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all
mkdir -p "$BUILD/logs" "$BUILD/artifacts"

run_one() {
  local name=$1
  local corpus="$BUILD/corpus/$name"
  mkdir -p "$corpus" "$BUILD/artifacts/$name"
  # The glTF reader starts from the shipped model too.
  local seeds=("fuzz/corpus/$name")
  [ "$name" = GltfRead ] && seeds+=(assets/levels)
  ASAN_OPTIONS=detect_leaks=1 "$BUILD/fuzz/fuzz_${name}Fuzz" "$corpus" "${seeds[@]}" \
    -max_total_time="$SECONDS_EACH" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/$name/" >"$BUILD/logs/$name.log" 2>&1
}

names=()
for source in fuzz/*Fuzz.cpp; do
  name=$(basename "$source" Fuzz.cpp)
  if [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" $name "* ]]; then names+=("$name"); fi
done

declare -A pids
status=0
for name in "${names[@]}"; do
  while (( $(jobs -rp | wc -l) >= PARALLEL )); do wait -n || true; done
  run_one "$name" &
  pids[$name]=$!
done
for name in "${names[@]}"; do
  if wait "${pids[$name]}"; then result=ok; else result=FOUND; status=1; fi
  log="$BUILD/logs/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  printf '%-16s %s  runs %s  cov %s  corpus %s\n' "$name" "$result" "$runs" "$cov" \
    "$(ls "$BUILD/corpus/$name" | wc -l)"
done
exit $status
