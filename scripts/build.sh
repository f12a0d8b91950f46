#!/usr/bin/env bash
# Builds the native core (build/native, with sanitizers) and/or the Windows product (build/win).
# Usage: scripts/build.sh [native|win|all] [target...]   (default: all; targets: only those)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
what=${1:-all}
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
jobs=$(nproc)
# Several checkouts of the tree (and CI's fresh clone) compile mostly the same sources: ccache,
# keyed on paths relative to the folder above the checkout, lets them share the work.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

if [ "$what" = native ] || [ "$what" = all ]; then
  cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLEDGERINE_SANITIZE=ON "${launcher[@]}" >/dev/null
  cmake --build "$root/build/native" -j "$jobs" "${targets[@]}"
fi
if [ "$what" = win ] || [ "$what" = all ]; then
  cmake -S "$root" -B "$root/build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" "${launcher[@]}" >/dev/null
  cmake --build "$root/build/win" -j "$jobs" "${targets[@]}"
fi
