#!/usr/bin/env bash
# Checks that every C++ source and header under src/, tests/, bench/ and fuzz/ is as clang-format-14
# writes it with the tree's .clang-format; lists the files that differ and fails if any does.
#   bash scripts/format-check.sh          check
#   bash scripts/format-check.sh --apply  rewrite the files that differ
# Headers are formatted as C++ (clang-format takes three of ours, UIBuilder.h, UIImage.h and Loader.h, for
# Objective-C). JavaScript inside EM_ASM/EM_JS stays between "clang-format off" and "on" markers.
# JOBS sets the parallelism (default: all cores).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$(dirname "$0")/.."

case "${1:-}" in
  "" | --apply) ;;
  *) echo "scripts/format-check.sh: unknown option '$1' (allowed: --apply)" >&2; exit 2 ;;
esac
FORMAT=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$FORMAT" >/dev/null; then
  echo "scripts/format-check.sh: $FORMAT not found (scripts/deps.sh installs it)" >&2
  exit 2
fi
JOBS=${JOBS:-$(nproc)}
MODE=${1:-}

# One file: formatted from standard input as a C++ file beside it (a header as .hpp), compared, and with
# --apply written back.
check_one() {
  local file=$1 assumed=$1
  [[ $file == *.h ]] && assumed="${file%.h}.hpp"
  if ! "$FORMAT" --style=file --assume-filename="$assumed" <"$file" | cmp -s - "$file"; then
    if [ "$MODE" = --apply ]; then
      local tmp
      tmp=$(mktemp)
      "$FORMAT" --style=file --assume-filename="$assumed" <"$file" >"$tmp" && cat "$tmp" >"$file"
      rm -f "$tmp"
    fi
    echo "$file"
  fi
}
export -f check_one
export FORMAT MODE

list=$(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
                       'fuzz/*.cpp' 'fuzz/*.h')
count=$(printf '%s\n' "$list" | grep -c .)
differ=$(printf '%s\n' "$list" | xargs -P "$JOBS" -I{} bash -c 'check_one "$1"' _ {} | sort)
if [ -n "$differ" ]; then
  printf '%s\n' "$differ"
  n=$(printf '%s\n' "$differ" | grep -c .)
  if [ "$MODE" = --apply ]; then
    echo "format: $n of $count files rewritten"
    exit 0
  fi
  echo "format: $n of $count files differ from $FORMAT's output (bash scripts/format-check.sh --apply rewrites them)" >&2
  exit 1
fi
echo "format: $count files as $FORMAT writes them"
