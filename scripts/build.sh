#!/usr/bin/env bash
# Configures and builds into build/ (through ccache when it is installed).
set -euo pipefail
cd "$(dirname "$0")/.."
# Checkouts of the same sources in other folders share the compiler cache: paths inside the checkout's
# parent are hashed relative to the build folder, and the build folder itself is not hashed.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
if [ ! -f build/build.ninja ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build build -j "$(nproc)"
