#!/usr/bin/env bash
# Runs every test of both builds:
#   1. the 32-bit Windows build (MinGW-w64 i686), its tests under Wine with
#      LANG=ja_JP.UTF-8 (ANSI code page 932), the GUI tests under Xvfb;
#   2. the native build, with the end-to-end tests of both vellport-convert
#      programs (the Windows one under Wine);
#   3. the native tests once more with AddressSanitizer + UBSan;
#   4. a short run of every fuzz target (clang, libFuzzer), 7 s each.
# Usage: bash scripts/test.sh      (VELLPORT_JOBS=N builds and tests with N jobs)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
. scripts/build-lib.sh

step() { printf '\n==== %s\n' "$*"; }

step "Windows build (MinGW-w64 i686)"
vellport_build win32
# Make the Wine prefix once before tests run in parallel.
cmake/wine-run.sh cmd /c exit >/dev/null 2>&1 || true

step "Windows tests under Wine (code page 932)"
ctest --test-dir build/win32 --output-on-failure -j"$((vellport_jobs < 4 ? vellport_jobs : 4))"

step "Native build"
vellport_build native -DVELLPORT_WIN32_CONVERT="$PWD/build/win32/cli/vellport-convert.exe"

step "Native tests, and the end-to-end tests of both programs"
# One wine server for the whole step, ending a minute after its last program:
# a server that ends between two runs of the Windows program, as one does
# seconds after its last program by default, can drop a program that is just
# connecting ("wine client error: recvmsg").
(. cmake/wine-env.sh && wineserver -p60) || true
ctest --test-dir build/native --output-on-failure -j"$vellport_jobs"

step "Native tests with AddressSanitizer and UndefinedBehaviorSanitizer"
vellport_build asan
ctest --test-dir build/asan --output-on-failure -j"$vellport_jobs"

step "Fuzz targets, 7 s each"
bash scripts/fuzz.sh 7

step "All tests passed"
