#!/usr/bin/env bash
# Makes the releases: for Windows users dist/Vellport-VERSION-win32.zip with
# Vellport.exe, vellport-convert.exe and the Japanese user guide; for Debian
# and Ubuntu dist/vellport-convert_DEBIAN-VERSION_ARCH.deb with the Linux
# converter, its manual pages, bash completion, copyright file and changelog
# (CPack, from the native preset's build/native). The package is kept only
# after tests/package_test.sh passed on it: installed into a temporary root
# with dpkg-deb -x, the installed program run on the sample and its files
# checked (tests/install_test.sh), and no error or warning from lintian.
#
#   scripts/release.sh      (VELLPORT_JOBS=N builds with N jobs)
#
# The two programs are built with the win32 preset (build/win32) and stripped
# in the zip; VERSION is the number and the stage's ASCII name of the
# generated version.h ("1.00beta", the version users see, 1.00β), and the
# release script writes the number into the first line of the user guide. The
# guide is converted to Shift_JIS (CP932) with CR LF line ends, which every
# Notepad reads. Names in the zip are ASCII, so every unzip tool shows them
# alike.
# Dates in the package (manual pages, changelog) and of the zip's entries are
# SOURCE_DATE_EPOCH's, by default the time of the last commit; the entries
# are in the order of their names, with fixed modes and no extra fields, so
# the same commit gives the same pages and the same zip, byte for byte: the
# zip is made twice, from two stagings, and the two must be the same.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
. "$root/scripts/build-lib.sh"
cd "$root"
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi
# Without a commit, now: both stagings of the zip take the same date.
: "${SOURCE_DATE_EPOCH:=$(date +%s)}"
export SOURCE_DATE_EPOCH

vellport_build win32 Vellport vellport-convert >/dev/null
build=$root/build/win32
define() { sed -n "s/^#define $1 \"\(.*\)\"\$/\1/p" "$build/generated/version.h"; }
version=$(define VELLPORT_VERSION_SHORT)
if [ -z "$version" ]; then
  echo "release: no version in $build/generated/version.h" >&2
  exit 1
fi
name=Vellport-$version$(define VELLPORT_VERSION_STAGE_ASCII)-win32

# The guide's title line is "Vellport ユーザーガイド"; the zip's names the version.
guide=$root/docs/ユーザーガイド.txt
if [ "$(head -n 1 "$guide")" != "Vellport ユーザーガイド" ]; then
  echo "release: the first line of $guide is not the title \"Vellport ユーザーガイド\"" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# make_zip ZIP: stages the zip's files afresh and zips them into ZIP.
make_zip() {
  local files=$stage/files
  rm -rf "$files"
  mkdir "$files"
  i686-w64-mingw32-strip -o "$files/Vellport.exe" "$build/frontend/Vellport.exe"
  i686-w64-mingw32-strip -o "$files/vellport-convert.exe" "$build/cli/vellport-convert.exe"
  sed "1s/^Vellport /Vellport $version /; s/\r\$//; s/\$/\r/" "$guide" |
    iconv -f UTF-8 -t CP932 >"$files/README_ja.txt"
  chmod 644 "$files"/*
  touch -d "@$SOURCE_DATE_EPOCH" "$files"/*
  rm -f "$1"
  # Zip writes local times: in UTC they are the same wherever it runs.
  (cd "$files" && LC_ALL=C ls | TZ=UTC zip -q -X -D "$1" -@)
}

mkdir -p "$root/dist"
zip="$root/dist/$name.zip"
make_zip "$zip"
make_zip "$stage/again.zip"
if ! cmp -s "$zip" "$stage/again.zip"; then
  echo "release: making $name.zip twice gave two different files" >&2
  exit 1
fi
echo "release: $zip (made twice, byte for byte the same)"
unzip -l "$zip"

vellport_build native vellport-convert >/dev/null
bash "$root/tests/package_test.sh" "$root/build/native" "$root" "$stage/deb"
debs=("$stage"/deb/*.deb)
deb="$root/dist/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"
echo "release: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
