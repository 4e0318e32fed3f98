#!/usr/bin/env bash
# Makes the release for Windows users: dist/Vellport-VERSION-win32.zip with
# Vellport.exe, vellport-convert.exe and the Japanese user guide.
#
#   scripts/release.sh      (VELLPORT_JOBS=N builds with N jobs)
#
# The two programs are built with the win32 preset (build/win32) and stripped
# in the zip; VERSION ("1.00") is the one of the generated version.h. The guide is converted
# to Shift_JIS (CP932) with CR LF line ends, which every Notepad reads. Names
# in the zip are ASCII, so every unzip tool shows them alike.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cd "$root"
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Vellport vellport-convert -j"${VELLPORT_JOBS:-$(nproc)}" \
  >/dev/null
build=$root/build/win32
version=$(sed -n 's/^#define VELLPORT_VERSION_SHORT "\(.*\)"$/\1/p' "$build/generated/version.h")
if [ -z "$version" ]; then
  echo "release: no version in $build/generated/version.h" >&2
  exit 1
fi
name=Vellport-$version-win32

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
