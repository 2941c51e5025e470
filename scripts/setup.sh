#!/usr/bin/env bash
# Installs what the build needs (Debian packages), configures and builds.
#   scripts/setup.sh [--sanitize] [--build-dir DIR]
# The build uses CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set (all cores otherwise):
#   CMAKE_BUILD_PARALLEL_LEVEL=4 scripts/setup.sh
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
build_dir=build
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON; build_dir=build-asan ;;
    --build-dir) build_dir="$2"; shift ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

packages=(build-essential cmake ninja-build pkg-config ccache clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libpugixml-dev libsqlite3-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev fakeroot file xvfb xauth libgl1-mesa-dri)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else
    echo "setup.sh: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
case "$jobs" in
  ''|*[!0-9]*|0) echo "setup.sh: CMAKE_BUILD_PARALLEL_LEVEL must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac
bench=ON
[ "$sanitize" = ON ] && bench=OFF
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTARHIVE_SANITIZE="$sanitize" -DSTARHIVE_BENCH="$bench" -DSTARHIVE_WERROR="$werror" >/dev/null
cmake --build "$build_dir" -j "$jobs"
