#!/usr/bin/env bash
# Builds the Debian package of clgl and clgl-admin (CPack) and prints the path of the .deb.
#   scripts/package.sh [--no-build] [--build-dir DIR] [--output DIR]
# --build-dir: the build folder (default build/); --output: where the .deb goes (default the build
# folder); --no-build: pack the programs already built there, building nothing (the installation test).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
output=""
make=1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) make=0 ;;
    --build-dir) build="$(realpath -m "$2")"; shift ;;
    --output) output="$(realpath -m "$2")"; shift ;;
    *) echo "usage: $0 [--no-build] [--build-dir DIR] [--output DIR]" >&2; exit 2 ;;
  esac
  shift
done
output="${output:-$build}"
if [ "$make" = 1 ]; then
  "$root/scripts/install-deps.sh"
  if [ ! -f "$build/build.ninja" ]; then
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  fi
  cmake --build "$build" --target clgl clgl-admin clgl_package_files
fi
for f in "$build/bin/clgl" "$build/bin/clgl-admin" "$build/CPackConfig.cmake"; do
  [ -e "$f" ] || { echo "$f is missing: build first (scripts/package.sh without --no-build)" >&2; exit 1; }
done
mkdir -p "$output"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$output" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
# the file CPack names on its "generated" line
deb="$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log" | tail -n 1)"
[ -f "$deb" ] || { cat "$log" >&2; echo "no package written" >&2; exit 1; }
rm -rf "$output/_CPack_Packages"
echo "$deb"
