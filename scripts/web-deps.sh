#!/usr/bin/env bash
# Builds the game's libraries for the browser (emscripten, no threads) once, from Debian's source
# packages, into a cache folder (default build/web-deps) with include/ and lib/; a second run reuses it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${WEB_DEPS_DIR:-$ROOT/build/web-deps}
case "$OUT" in /*) ;; *) OUT=$PWD/$OUT ;; esac
JOBS=${JOBS:-$(nproc)}
SRC=$OUT/src
STAMPS=$OUT/stamps
INC=$OUT/include
LIB=$OUT/lib
# emcc's JavaScript tools find their node modules (acorn) only through this on Debian.
export NODE_PATH=/usr/share/nodejs

# Size and speed, no debug info, no threads anywhere. The libraries whose code the first frame does not run
# (the model readers, which run behind play; image decoding and writing; text formatting; the store's SQL)
# are built -Os instead: this emscripten's -Os also turns off inlining (it passes -fno-inline-functions),
# smaller code but several times slower in loops, so the code start-up waits for keeps -O2.
CFLAGS_WEB="-O2 -DNDEBUG -g0"
CXXFLAGS_WEB="$CFLAGS_WEB -std=c++20"

# The source packages built here; the header-only libraries come from their installed -dev packages.
SOURCE_PACKAGES=(libsdl2 libsdl2-mixer bullet sqlite3 imgui mbedtls meshoptimizer fmtlib draco)
HEADER_PACKAGES=(nlohmann-json3-dev libglm-dev libcli11-dev libstb-dev libtinygltf-dev libtinyobjloader-dev)
TOOL_PACKAGES=(emscripten dpkg-dev xz-utils patch gcc libc6-dev make cmake tcl util-linux)


log() { echo "web-deps: $*"; }
BUILDING=""

# ---- Setup: packages, deb-src lines, sources -------------------------------------------------

has_deb_src() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
  grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

# Mirrors the Debian "deb" entries already configured (deb822 stanzas or one-line entries) as
# "deb-src"; falls back to the public bookworm mirrors when there is none to mirror.
deb_src_entries() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+(.*debian.*)$/deb-src \1/p' "$f"
  done
}

write_deb_src() {
  local entries
  entries=$(deb_src_entries)
  if [ -z "$entries" ]; then
    entries="deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main"
  fi
  case "$entries" in
    Types:*) printf '%s\n' "$entries" | $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null ;;
    *) printf '%s\n' "$entries" | $SUDO tee /etc/apt/sources.list.d/debian-src.list >/dev/null ;;
  esac
  log "added deb-src entries for apt-get source"
}

# Makes the source packages reachable: deb-src entries, and the lists read again once they are written.
ensure_deb_src() {
  has_deb_src && return 0
  write_deb_src
  apt_get update -qq
}

# The source packages reachable, and the tools and headers installed by deps.sh (one check a package).
setup_apt() {
  ensure_deb_src
  bash "$ROOT/scripts/deps.sh" "${TOOL_PACKAGES[@]}" "${HEADER_PACKAGES[@]}"
}

# Fills `versions` with the newest version of each source package in the apt lists; fails when one is
# not there.
read_source_versions() {
  local pkg version
  while read -r pkg version; do
    if [ -z "${versions[$pkg]:-}" ] || dpkg --compare-versions "$version" gt "${versions[$pkg]}"; then
      versions[$pkg]=$version
    fi
  # apt-cache fails when a package is not in the lists yet; the check below says which one.
  done < <({ apt-cache showsrc --only-source "${SOURCE_PACKAGES[@]}" 2>/dev/null || true; } |
    awk '/^Package:/ { p = $2 } /^Version:/ { print p, $2 }')
  for pkg in "${SOURCE_PACKAGES[@]}"; do
    [ -n "${versions[$pkg]:-}" ] || return 1
  done
}

# Unpacks (once) the source package $1 at version $2 into $SRC; prints the unpacked folder.
source_dir() {
  local pkg=$1 version=$2 upstream dir
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir=$SRC/$pkg-$upstream
  if [ ! -f "$dir/.unpacked-$version" ]; then
    rm -rf "$dir"
    mkdir -p "$SRC"
    # One download at a time: the two build lanes may both need a source.
    (cd "$SRC" && flock "$SRC/.apt-lock" apt-get source -qq "$pkg=$version" >/dev/null 2>"$SRC/$pkg.log") ||
      { cat "$SRC/$pkg.log" >&2; log "apt-get source $pkg=$version failed"; exit 1; }
    rm -f "$SRC/${pkg}_"*
    touch "$dir/.unpacked-$version"
  fi
  echo "$dir"
}

# ---- Helpers for the recipes ------------------------------------------------------------------

# Compiles the given sources (C or C++ by their extension) with the flags $2, in parallel, and
# archives the objects into lib/$1.
compile_archive() {
  local name=$1 flags=$2 objdir=$OUT/obj/${1%.a}
  shift 2
  rm -rf "$objdir"
  mkdir -p "$objdir" "$LIB"
  # shellcheck disable=SC2016 # the inner script expands its own variables
  printf '%s\0' "$@" | OBJDIR=$objdir FLAGS=$flags xargs -0 -n 1 -P "$JOBS" bash -c '
    case "$1" in *.c) exec emcc $CFLAGS_WEB $FLAGS -c "$1" -o "$OBJDIR/${1//\//_}.o" ;;
                 *) exec em++ $CXXFLAGS_WEB $FLAGS -c "$1" -o "$OBJDIR/${1//\//_}.o" ;; esac' _
  rm -f "$LIB/$name"
  emar rcs "$LIB/$name" "$objdir"/*.o
}

# The implementation unit of a header-only library: lib/$1 from the source text $3, flags $2.
compile_unit() {
  local unit=$OUT/obj/${1%.a}.cpp
  mkdir -p "$OUT/obj"
  printf '%s\n' "$3" >"$unit"
  compile_archive "$1" "$2" "$unit"
}

# ---- Recipes: one function per library; its text is part of its stamp -----------------------

recipe_headers() {
  rm -rf "$INC/nlohmann" "$INC/glm" "$INC/CLI" "$INC/stb"
  mkdir -p "$INC/stb"
  cp -r /usr/include/nlohmann /usr/include/glm /usr/include/CLI "$INC/"
  # Dear ImGui reads the rectangle packer and the font rasteriser from stb, as on the desktop.
  cp /usr/include/stb/{stb_image.h,stb_image_write.h,stb_rect_pack.h,stb_truetype.h} "$INC/stb/"
  cp /usr/include/tiny_gltf.h /usr/include/tiny_obj_loader.h "$INC/"
}

# SDL's own emscripten configuration, less what the game does not use (joysticks, haptics, sensors,
# power, shared objects, paths, locales, URLs, the 2D renderer, the disk audio driver, and the surface
# blitters and pixel-format conversions: the game draws with GL only).
SDL_CONFIG_OVERRIDES='
#undef SDL_JOYSTICK_EMSCRIPTEN
#undef SDL_POWER_EMSCRIPTEN
#undef SDL_LOADSO_DLOPEN
#undef SDL_FILESYSTEM_EMSCRIPTEN
#undef SDL_VIDEO_RENDER_OGL_ES2
#undef SDL_AUDIO_DRIVER_DISK
#define SDL_ATOMIC_DISABLED 1
#define SDL_JOYSTICK_DISABLED 1
#define SDL_JOYSTICK_DUMMY 1
#define SDL_HAPTIC_DUMMY 1
#define SDL_SENSOR_DISABLED 1
#define SDL_POWER_DISABLED 1
#define SDL_LOADSO_DISABLED 1
#define SDL_LOADSO_DUMMY 1
#define SDL_FILESYSTEM_DISABLED 1
#define SDL_FILESYSTEM_DUMMY 1
#define SDL_LOCALE_DISABLED 1
#define SDL_LOCALE_DUMMY 1
#define SDL_MISC_DISABLED 1
#define SDL_MISC_DUMMY 1
#define SDL_RENDER_DISABLED 1
#define SDL_LEAN_AND_MEAN 1'

# Compiled directly (SDL's configure checks cost minutes under emcc): video, events, timers, audio.
recipe_sdl2() {
  local src=$1/src headers=$OUT/obj/sdl2-include
  rm -rf "$headers"
  mkdir -p "$headers"
  cp "$1"/include/*.h "$headers/"
  printf '%s\n' '/* SDL for the browser: video (WebGL 2), events, timers and audio; no threads. */' \
    '#ifndef SDL_config_h_' '#define SDL_config_h_' '#include "SDL_config_emscripten.h"' \
    "$SDL_CONFIG_OVERRIDES" '#endif' >"$headers/SDL_config.h"
  grep -q '^#define SDL_VIDEO_DRIVER_EMSCRIPTEN 1' "$headers/SDL_config_emscripten.h"
  grep -q '^#define SDL_AUDIO_DRIVER_EMSCRIPTEN 1' "$headers/SDL_config_emscripten.h"
  local sources=() dir
  for dir in . atomic audio cpuinfo dynapi events file haptic hidapi joystick libm locale misc power \
    render sensor stdlib thread timer video video/yuv2rgb audio/emscripten audio/dummy video/emscripten \
    haptic/dummy joystick/dummy loadso/dummy filesystem/dummy locale/dummy misc/dummy sensor/dummy \
    thread/generic timer/unix; do
    sources+=("$src/$dir"/*.c)
  done
  compile_archive libSDL2.a "-I$headers -Wno-warn-absolute-paths" "${sources[@]}"
  rm -rf "$INC/SDL2"
  cp -r "$headers" "$INC/SDL2"
}

# Only raw chunks are played: the mixer is built with no music codec at all.
recipe_sdl2_mixer() {
  local src=$1
  compile_archive libSDL2_mixer.a "-I$INC/SDL2 -I$src/include -I$src/src -I$src/src/codecs" \
    "$src"/src/*.c "$src"/src/codecs/load_aiff.c "$src"/src/codecs/load_voc.c
  rm -rf "$INC/SDL2_mixer"
  mkdir -p "$INC/SDL2_mixer"
  cp "$src/include/SDL_mixer.h" "$INC/SDL2_mixer/"
}

# Collision detection only: BulletCollision and LinearMath, in single precision as on the desktop,
# through Bullet's own one-unit-per-library sources (a third of the build time of file by file).
recipe_bullet() {
  local src=$1/src
  compile_archive libBulletCollision_LinearMath.a "-I$src -Wno-deprecated -Wno-macro-redefined" \
    "$src/btBulletCollisionAll.cpp" "$src/btLinearMathAll.cpp"
  rm -rf "$INC/bullet"
  mkdir -p "$INC/bullet"
  cp "$src"/btBulletCollisionCommon.h "$INC/bullet/"
  (cd "$src" && find BulletCollision LinearMath -name '*.h' -exec cp --parents {} "$INC/bullet/" \;)
}

# The amalgamation is made with the host's compiler and tclsh through SQLite's generic makefile (no
# configure step), then compiled without threads and for size (-Os: a third smaller and three times
# faster to compile than -O2; the game's store is small). The store is one table of keys read and written
# with plain statements, upserts, PRAGMA journal_mode=delete, synchronous, integrity_check and table_info:
# the features it never uses are left out (half the library), the parser and keyword table made without
# them too (the makefile's OPTS), as SQLite's own build does. (ATTACH and VACUUM stay: leaving them out of
# this version leaves references to their helpers.)
recipe_sqlite3() {
  local src=$1 build=$OUT/obj/sqlite3-amalgamation options
  local omit=(LOAD_EXTENSION WAL SHARED_CACHE DEPRECATED PROGRESS_CALLBACK AUTHORIZATION COMPLETE DECLTYPE GET_TABLE
    TCL_VARIABLE TRACE UTF16 JSON WINDOWFUNC VIRTUALTABLE TRIGGER FOREIGN_KEY ALTERTABLE ANALYZE REINDEX VIEW CTE
    AUTOVACUUM INCRBLOB EXPLAIN INTROSPECTION_PRAGMAS SCHEMA_VERSION_PRAGMAS COMPILEOPTION_DIAGS DATETIME_FUNCS
    AUTOINCREMENT DESERIALIZE FLAG_PRAGMAS GENERATED_COLUMNS BLOB_LITERAL)
  options="$(printf -- '-DSQLITE_OMIT_%s ' "${omit[@]}")-DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_MAX_EXPR_DEPTH=0"
  rm -rf "$build"
  mkdir -p "$build"
  make -C "$build" -f "$src/Makefile.linux-gcc" TOP="$src" BCC=gcc TCC=gcc NAWK=awk TCLSH_CMD=tclsh \
    OPTS="$options" sqlite3.c >"$build/make.log" 2>&1 || { tail -40 "$build/make.log" >&2; return 1; }
  compile_archive libsqlite3.a "-Os -DSQLITE_THREADSAFE=0 $options" "$build/sqlite3.c"
  cp "$build/sqlite3.h" "$INC/"
}

recipe_imgui() {
  local src=$1
  compile_archive libimgui.a "-I$src -I$INC \
    -DIMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h> -DIMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>" \
    "$src"/imgui.cpp "$src"/imgui_draw.cpp "$src"/imgui_tables.cpp "$src"/imgui_widgets.cpp \
    "$src"/misc/cpp/imgui_stdlib.cpp
  rm -rf "$INC/imgui"
  mkdir -p "$INC/imgui"
  cp "$src"/imconfig.h "$src"/imgui.h "$src"/imgui_internal.h "$src"/imstb_textedit.h \
    "$src"/misc/cpp/imgui_stdlib.h "$INC/imgui/"
}

# The crypto library alone (hashes, PBKDF2, AES, Base64) in its default configuration: no TLS, no X.509.
recipe_mbedtls() {
  local src=$1
  mapfile -t sources < <(sed -n '/^OBJS_CRYPTO=/,/^$/p' "$src/library/Makefile" |
    grep -oE '[a-z0-9_]+\.o' | sed "s|^|$src/library/|; s|\.o\$|.c|")
  [ ${#sources[@]} -gt 20 ]
  compile_archive libmbedcrypto.a "-I$src/include -I$src/library" "${sources[@]}"
  rm -rf "$INC/mbedtls" "$INC/psa"
  cp -r "$src/include/mbedtls" "$src/include/psa" "$INC/"
}

recipe_meshoptimizer() {
  local src=$1/src
  compile_archive libmeshoptimizer.a "" "$src"/*.cpp
  cp "$src/meshoptimizer.h" "$INC/"
}

# The decoder alone (the game unpacks Draco-packed glTF and packs nothing): no encoder, no file formats,
# no transcoder; its features header as Draco's own build writes it.
recipe_draco() {
  local src=$1/src features=$OUT/obj/draco-include
  rm -rf "$features"
  mkdir -p "$features/draco"
  # Debian's own features but for the transcoder: the same points, in the same order, as on the desktop.
  printf '#define DRACO_%s\n' POINT_CLOUD_COMPRESSION_SUPPORTED MESH_COMPRESSION_SUPPORTED NORMAL_ENCODING_SUPPORTED \
    STANDARD_EDGEBREAKER_SUPPORTED PREDICTIVE_EDGEBREAKER_SUPPORTED BACKWARDS_COMPATIBILITY_SUPPORTED \
    ATTRIBUTE_INDICES_DEDUPLICATION_SUPPORTED ATTRIBUTE_VALUES_DEDUPLICATION_SUPPORTED |
    sed '1i #ifndef DRACO_FEATURES_H_\n#define DRACO_FEATURES_H_' | sed '$a #endif' >"$features/draco/draco_features.h"
  mapfile -t sources < <(cd "$src" && find draco/attributes draco/compression draco/core draco/mesh draco/metadata \
    draco/point_cloud -name '*.cc' ! -name '*_test.cc' ! -name 'draco_test_utils.cc' ! -name '*encode*' |
    sort | sed "s|^|$src/|")
  [ ${#sources[@]} -gt 40 ]
  compile_archive libdraco.a "-Os -I$features -I$src -Wno-deprecated-declarations" "${sources[@]}"
  rm -rf "$INC/draco"
  (cd "$src" && find draco -name '*.h' -exec cp --parents {} "$INC/" \;)
  cp "$features/draco/draco_features.h" "$INC/draco/"
}

# The headers come with the compiled part, from the same source package.
recipe_fmt() {
  local src=$1
  compile_archive libfmt.a "-Os -I$src/include" "$src/src/format.cc" "$src/src/os.cc"
  rm -rf "$INC/fmt"
  cp -r "$src/include/fmt" "$INC/"
}

# The desktop links these implementations from Debian's shared libraries, so the game defines none.
recipe_stb() {
  compile_unit libstb.a "-Os -I$INC/stb" '#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>'
}

# Malformed glTF is reported as an error rather than thrown: C++ exceptions are off in these objects.
recipe_tinygltf() {
  compile_unit libtinygltf.a "-Os -I$INC -I$INC/stb -DTINYGLTF_NOEXCEPTION" '#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>'
}

recipe_tinyobjloader() {
  compile_unit libtinyobjloader.a "-Os -I$INC" '#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>'
}

# ---- Stamps and the run ----------------------------------------------------------------------

# A recipe's stamp key: the package version $2, the compiler, the common flags and the recipe's text.
recipe_key() {
  printf '%s %s\n' "$2" "$(printf '%s\n' "$EMCC_VERSION" "$CFLAGS_WEB" "$SDL_CONFIG_OVERRIDES" \
    "$(declare -f "recipe_$1" compile_archive compile_unit)" | sha1sum | cut -c1-16)"
}

stamp_matches() {
  [ "$(cat "$STAMPS/$1" 2>/dev/null)" = "$(recipe_key "$1" "$2")" ]
}

# Runs recipe_$1 (version $2, source folder $3) unless its stamp is up to date.
run_recipe() {
  local name=$1 version=$2 start
  stamp_matches "$name" "$version" && return 0
  start=$(date +%s%N)
  rm -f "$STAMPS/$name"
  BUILDING=$name
  "recipe_$name" "${3:-}"
  BUILDING=""
  recipe_key "$name" "$version" >"$STAMPS/$name"
  log "$name built in $((($(date +%s%N) - start) / 1000000)) ms"
}

# run_recipe for a library from the source package $2, unpacked only when it must be built.
run_recipe_from() {
  local name=$1 version=${versions[$2]} dir
  stamp_matches "$name" "$version" && return 0
  dir=$(source_dir "$2" "$version")
  run_recipe "$name" "$version" "$dir"
}

report_failure() {
  local status=$?
  [ "$status" -eq 0 ] || log "failed (exit code $status)${BUILDING:+ building $BUILDING}"
}

main() {
  trap report_failure EXIT
  setup_apt
  EMCC_VERSION=$(dpkg-query -W -f='${Version}' emscripten)
  export CFLAGS_WEB CXXFLAGS_WEB
  mkdir -p "$INC" "$LIB" "$STAMPS"

  local headers
  headers=$(dpkg-query -W -f='${Version} ' "${HEADER_PACKAGES[@]}")
  declare -A versions
  if ! read_source_versions; then # a deb-src entry whose lists were never fetched
    apt_get update -qq
    read_source_versions || { log "source packages missing from the apt lists: ${SOURCE_PACKAGES[*]}"; exit 1; }
  fi

  run_recipe headers "$headers"
  run_recipe_from sdl2 libsdl2 # the mixer compiles against SDL's headers
  # Two lanes keep the cores busy: the libraries of one large unit beside those of several files.
  local single many failed=""
  single_unit_lane &
  single=$!
  many_file_lane &
  many=$!
  wait "$single" || failed=1
  wait "$many" || failed=1
  if [ -n "$failed" ]; then
    log "a library failed to build (the lines above say which); its log is under $OUT/obj or $SRC"
    exit 1
  fi
}

single_unit_lane() {
  trap report_failure EXIT
  run_recipe_from sqlite3 sqlite3
  run_recipe tinygltf "$headers"
  run_recipe tinyobjloader "$headers"
  run_recipe stb "$headers"
  run_recipe_from fmt fmtlib
}

many_file_lane() {
  trap report_failure EXIT
  run_recipe_from sdl2_mixer libsdl2-mixer
  run_recipe_from mbedtls mbedtls
  run_recipe_from imgui imgui
  run_recipe_from meshoptimizer meshoptimizer
  run_recipe_from draco draco
  run_recipe_from bullet bullet
}

# --sources-only: only the deb-src entries, for other scripts that fetch source packages (the model corpus).
if [ "${1:-}" = --sources-only ]; then
  ensure_deb_src
  exit 0
fi
main "$@"
