#!/usr/bin/env bash
# The benchmark: builds a Release vellport-convert (and, with Wine and MinGW
# present, the win32 preset's vellport-convert.exe), generates WebAuto folders
# at several scales, checks the output tree, then times cp -r, the converter
# and the .exe under Wine, each conversion followed by its verification of the
# tree it wrote (--verify), and prints medians, peak RSS and ratios. With
# --baseline PATH another vellport-convert (say, a build of an earlier commit)
# is checked and timed in the same rounds, for a comparison on equal terms.
# Builds use VELLPORT_JOBS jobs (default: the number of processors).
# Not a test and not part of CI.
# Usage: bash bench/run.sh [--rounds N] [--scales 0.25,1,4] [--seed N] [--no-wine] [--baseline PATH]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
rounds=5 scales=0.25,1,4 seed=1 wine=yes baseline=
jobs=${VELLPORT_JOBS:-$(nproc)}
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --scales) scales=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --no-wine) wine=no; shift ;;
    --baseline) baseline=$2; shift 2 ;;
    *) echo "usage: bash bench/run.sh [--rounds N] [--scales 0.25,1,4] [--seed N] [--no-wine] [--baseline PATH]" >&2; exit 2 ;;
  esac
done
if [ "$wine" = yes ] && ! { command -v wine && command -v wineserver && command -v i686-w64-mingw32-g++; } >/dev/null; then
  echo "bench: Wine or MinGW-w64 missing, the .exe is not timed"
  wine=no
fi

echo "building Release vellport-convert in build/bench ..."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVELLPORT_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target vellport-convert -j"$jobs" >/dev/null
args=(--convert "$top/build/bench/cli/vellport-convert")
if [ -n "$baseline" ]; then
  args+=(--baseline "$(realpath "$baseline")")
fi
if [ "$wine" = yes ]; then
  echo "building the win32 preset's vellport-convert.exe in build/win32 ..."
  cmake --preset win32 >/dev/null
  cmake --build build/win32 --target vellport-convert -j"$jobs" >/dev/null
  args+=(--exe "$top/build/win32/cli/vellport-convert.exe" --wine-run "$top/cmake/wine-run.sh")
fi

exec python3 bench/bench.py "${args[@]}" --work "$top/build/bench" \
  --rounds "$rounds" --scales "$scales" --seed "$seed"
