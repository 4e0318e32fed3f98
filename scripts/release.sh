#!/usr/bin/env bash
# Makes the release for Windows users: dist/Vellport-1.00-win32.zip with
# Vellport.exe, vellport-convert.exe and the Japanese user guide.
#
#   scripts/release.sh [BUILD_DIR]    (default: build/win32, the win32 preset)
#
# The two programs are built in BUILD_DIR (configured with the MinGW-w64
# toolchain if it is not yet) and stripped in the zip. The guide is converted
# to Shift_JIS (CP932) with CR LF line ends, which every Notepad reads. Names
# in the zip are ASCII, so every unzip tool shows them alike.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=${1:-$root/build/win32}
version=1.00
name=Vellport-$version-win32

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target Vellport vellport-convert -j"$(nproc)" >/dev/null

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
i686-w64-mingw32-strip -o "$stage/Vellport.exe" "$build/frontend/Vellport.exe"
i686-w64-mingw32-strip -o "$stage/vellport-convert.exe" "$build/cli/vellport-convert.exe"
sed 's/\r$//; s/$/\r/' "$root/docs/ユーザーガイド.txt" | iconv -f UTF-8 -t CP932 >"$stage/README_ja.txt"

mkdir -p "$root/dist"
zip="$root/dist/$name.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" Vellport.exe vellport-convert.exe README_ja.txt)
echo "release: $zip"
unzip -l "$zip"
