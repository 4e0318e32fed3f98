#!/usr/bin/env bash
# Makes the releases: for Windows users dist/Vellport-VERSION-win32.zip with
# Vellport.exe, vellport-convert.exe and the Japanese user guide; for Debian
# and Ubuntu dist/vellport-convert_VERSION_ARCH.deb with the Linux converter
# and its manual page (CPack, from the native preset's build/native), which
# is installed into a temporary root and checked on the sample before it
# is kept (tests/install_test.sh).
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

cmake --preset native >/dev/null
cmake --build --preset native --target vellport-convert -j"${VELLPORT_JOBS:-$(nproc)}" >/dev/null
(cd "$root/build/native" && cpack -G DEB -B "$stage/deb" >/dev/null)
debs=("$stage"/deb/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "release: cpack made no single .deb in $stage/deb" >&2
  exit 1
fi
bash "$root/tests/install_test.sh" --deb "${debs[0]}" "$root/build/native/cli/vellport-convert" \
  "$root/examples/webauto" "$root/cli/vellport-convert.1"
deb="$root/dist/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"
echo "release: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
