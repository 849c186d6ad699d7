#!/usr/bin/env bash
# Real model files no one here wrote, each checked as a level: the sample models shipped in Debian's
# source packages of model libraries (tinygltf, tinyobjloader, draco), fetched once into a cache folder
# (default build/model-corpus) like the browser's libraries. Every file must either be read, prepared and
# measured (check-level exits 0) or be refused with one clear line (exit 2); a crash, a hang, any other
# exit code or a refusal without its line fails. Usage: scripts/model-corpus.sh [SPOTLESS]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SPOTLESS=${1:-$ROOT/build/release/spotless}
CACHE=${MODEL_CORPUS_DIR:-$ROOT/build/model-corpus}
JOBS=${JOBS:-$(nproc)}
PACKAGES=(tinygltf tinyobjloader draco)

[ -x "$SPOTLESS" ] || { echo "scripts/model-corpus.sh: no game at $SPOTLESS (build it first)" >&2; exit 2; }
mkdir -p "$CACHE"

# The deb-src entries the browser's libraries need serve here too.
bash "$ROOT/scripts/web-deps.sh" --sources-only
for pkg in "${PACKAGES[@]}"; do
  [ -f "$CACHE/.$pkg" ] && continue
  (cd "$CACHE" && apt-get source -qq "$pkg" >"$CACHE/$pkg.log" 2>&1) ||
    { cat "$CACHE/$pkg.log" >&2; echo "scripts/model-corpus.sh: apt-get source $pkg failed" >&2; exit 1; }
  rm -f "$CACHE/${pkg}_"*
  touch "$CACHE/.$pkg"
done

mapfile -t files < <(find "$CACHE" -type f \( -iname '*.gltf' -o -iname '*.glb' -o -iname '*.obj' \) | sort)
[ ${#files[@]} -gt 100 ] || { echo "scripts/model-corpus.sh: only ${#files[@]} model files in $CACHE" >&2; exit 1; }

# One file: "plays", "refused: <line>" or "FAILED: <why>", then the file.
check() {
  local file=$1 out err code
  err=$(mktemp)
  code=0
  out=$(timeout 120 "$SPOTLESS" check-level "$file" --no-play 2>"$err") || code=$?
  case $code in
    0) echo "plays $file" ;;
    2) if [ "$(sed -n 1p "$err")" = "spotless: check-level: a level list would refuse $file:" ] && [ "$(wc -l <"$err")" -eq 2 ]; then
         echo "refused $file: $(sed -n '2s/^  //p' "$err")"
       else
         echo "FAILED $file: exit 2 without its one line: $(head -c 300 "$err")"
       fi ;;
    124) echo "FAILED $file: no answer in 120 s" ;;
    *) echo "FAILED $file: exit code $code: $(tail -c 300 "$err")" ;;
  esac
  rm -f "$err"
}
export -f check
export SPOTLESS

start=$(date +%s)
results=$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$JOBS" bash -c 'check "$1"' _ | sort)
plays=$(grep -c '^plays ' <<<"$results" || true)
refused=$(grep -c '^refused ' <<<"$results" || true)
failed=$(grep -c '^FAILED ' <<<"$results" || true)
{ grep -E '^(refused|FAILED) ' <<<"$results" || true; } | sed "s|$CACHE/||g"
echo "model corpus: ${#files[@]} files, $plays play, $refused refused with a line, $failed failed ($(($(date +%s) - start)) s)"
[ "$failed" -eq 0 ] || exit 1
