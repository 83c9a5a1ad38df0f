#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each over its seed corpus.
#   scripts/fuzz.sh [RUNS [TARGET]]
# RUNS: executions per target (default 3000, the short run of ./test); TARGET: one of the names below.
# New inputs go to a scratch folder; the seed corpora in fuzz/corpus/ stay as committed. A crash stops
# the run and leaves its input as crash-* in build-fuzz/artifacts/ (never in the source tree). Exits 77 (skipped) without clang or its
# fuzzer runtime (scripts/install-deps.sh installs both).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-3000}"
only="${2:-}"
targets=(Numbers Script ReportTemplate LoginIni RegIni SetIni TemplateImport SheetReader)
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "clang with its fuzzer runtime is not installed: fuzz targets skipped"
  exit 77
fi
build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" "${launcher[@]}" >/dev/null
fi
cmake --build "$build" >/dev/null
export QT_QPA_PLATFORM=offscreen
artifacts="$build/artifacts"
mkdir -p "$artifacts"
# Scratch files of the targets in memory where there is such a folder: the disk is not what is tested.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
for t in "${targets[@]}"; do
  [ -z "$only" ] || [ "$only" = "$t" ] || continue
  scratch="$(mktemp -d)"
  echo "fuzz$t: $runs runs"
  if ! "$build/fuzz$t" -runs="$runs" -max_len=8192 -timeout=120 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" \
      "$scratch" "$root/fuzz/corpus/$t" 2>"$scratch.log"; then
    tail -n 60 "$scratch.log"
    rm -rf "$scratch" "$scratch.log"
    echo "fuzz$t: FAILED"
    exit 1
  fi
  grep -E "stat::number_of_executed_units|Done" "$scratch.log" | tr '\n' ' '; echo
  rm -rf "$scratch" "$scratch.log"
done
echo "fuzz targets passed"
