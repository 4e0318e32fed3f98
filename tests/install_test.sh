#!/usr/bin/env bash
# Installs vellport-convert into a temporary root, from the build tree
# (cmake --install) or from its Debian package (dpkg -x), and checks the
# installed files: the program converts the sample WebAuto folder into the
# same tree as the build tree's program, and the manual page is the source's.
#
#   install_test.sh --install BUILD_DIR BUILD_PROGRAM SAMPLE_FOLDER MAN_PAGE
#   install_test.sh --deb PACKAGE.deb  BUILD_PROGRAM SAMPLE_FOLDER MAN_PAGE
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 --install BUILD_DIR | --deb PACKAGE  BUILD_PROGRAM SAMPLE MAN_PAGE" >&2
  exit 2
fi
mode=$1 from=$2 built=$3 manpage=$5
# The program takes absolute folders only.
sample=$(cd "$4" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
case $mode in
  --install)
    cmake --install "$from" --prefix "$root/usr" >/dev/null
    ;;
  --deb)
    dpkg-deb -x "$from" "$root"
    ;;
  *)
    echo "install_test: unknown mode $mode" >&2
    exit 2
    ;;
esac

fail() {
  echo "install_test: $*" >&2
  exit 1
}

program=$root/usr/bin/vellport-convert
[ -x "$program" ] || fail "no program at usr/bin/vellport-convert"
cmp -s "$manpage" "$root/usr/share/man/man1/vellport-convert.1" ||
  fail "the manual page at usr/share/man/man1 is not $manpage"

mkdir "$tmp/installed" "$tmp/built"
"$program" "$sample/" "$tmp/installed/" >"$tmp/installed.out" ||
  fail "the installed program failed (exit $?)"
"$built" "$sample/" "$tmp/built/" >"$tmp/built.out" || fail "the build tree's program failed"
[ -s "$tmp/built/webauto/01-ニュース/Item.dat" ] || fail "the sample made no tree"
diff -r "$tmp/built" "$tmp/installed" || fail "the installed program made another tree"
diff "$tmp/built.out" "$tmp/installed.out" || fail "the installed program printed otherwise"
"$program" --version | grep -q '^vellport-convert ' || fail "no version from the installed program"
echo "install_test: $mode: the installed program and manual page are as built"
