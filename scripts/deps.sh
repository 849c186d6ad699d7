#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need, and any named as arguments;
# does nothing when all are there.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libimgui-dev libbullet-dev libglm-dev nlohmann-json3-dev libssl-dev libmbedtls-dev libcurl4-openssl-dev
  libsqlite3-dev libspdlog-dev libfmt-dev libstb-dev libcpp-httplib-dev libpcre2-dev libcli11-dev
  libtinyobjloader-dev libtinygltf-dev libmeshoptimizer-dev libdraco-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
