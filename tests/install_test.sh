#!/usr/bin/env bash
# Installs vellport-convert into a temporary root, from the build tree
# (cmake --install) or from its Debian package (dpkg-deb -x), and checks the
# installed files: the program converts the sample WebAuto folder into the
# same tree as the build tree's program; the English and Japanese manual
# pages, the changelog, the copyright file and the bash completion are the
# ones the build made (build/*/generated/), the pages and the changelog
# gzipped; the program is rwxr-xr-x and every other file rw-r--r--. For a package also its version, the changelog's, and the owners
# and modes in the archive itself.
#
#   install_test.sh --install BUILD_DIR   SOURCE_DIR
#   install_test.sh --deb     PACKAGE.deb BUILD_DIR SOURCE_DIR
set -euo pipefail

usage() {
  echo "usage: $0 --install BUILD_DIR SOURCE_DIR | --deb PACKAGE.deb BUILD_DIR SOURCE_DIR" >&2
  exit 2
}
[ $# -ge 1 ] || usage
mode=$1
case $mode in
  --install) [ $# -eq 3 ] || usage; build=$2 source=$3 ;;
  --deb) [ $# -eq 4 ] || usage; deb=$2 build=$3 source=$4 ;;
  *) usage ;;
esac
generated=$build/generated
built=$build/cli/vellport-convert
# The sample by its absolute path, so both programs are given the same text.
sample=$(cd "$source/examples/webauto" && pwd)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
case $mode in
  --install) cmake --install "$build" --prefix "$root/usr" >/dev/null ;;
  --deb) dpkg-deb -x "$deb" "$root" ;;
esac

fail() {
  echo "install_test: $mode: $*" >&2
  exit 1
}

program=$root/usr/bin/vellport-convert
doc=$root/usr/share/doc/vellport-convert
[ -x "$program" ] || fail "no program at usr/bin/vellport-convert"

# same_gzipped INSTALLED EXPECTED: INSTALLED is EXPECTED, gzipped.
same_gzipped() {
  [ -f "$1" ] || fail "no ${1#"$root"/}"
  gzip -t "$1" 2>/dev/null || fail "${1#"$root"/} is not gzipped"
  gzip -dc "$1" | cmp -s - "$2" || fail "${1#"$root"/} is not $2"
}
same_gzipped "$root/usr/share/man/man1/vellport-convert.1.gz" "$generated/man/man1/vellport-convert.1"
same_gzipped "$root/usr/share/man/ja/man1/vellport-convert.1.gz" \
  "$generated/man/ja/man1/vellport-convert.1"
same_gzipped "$doc/changelog.gz" "$generated/doc/changelog"
cmp -s "$doc/copyright" "$generated/doc/copyright" ||
  fail "usr/share/doc/vellport-convert/copyright is not $generated/doc/copyright"
cmp -s "$root/usr/share/bash-completion/completions/vellport-convert" \
  "$generated/bash-completion/vellport-convert" ||
  fail "usr/share/bash-completion/completions/vellport-convert is not $generated/bash-completion/vellport-convert"
cmp -s "$root/usr/share/lintian/overrides/vellport-convert" "$source/packaging/lintian-overrides" ||
  fail "usr/share/lintian/overrides/vellport-convert is not packaging/lintian-overrides"

# Modes: the program rwxr-xr-x, everything else a rw-r--r-- file.
while IFS= read -r line; do
  fail "wrong mode or kind: $line"
done < <(cd "$root" && find . ! -type d ! -path ./usr/bin/vellport-convert \
  \( ! -type f -o ! -perm 0644 \) -printf '%M %p\n')
[ "$(stat -c %a "$program")" = 755 ] || fail "usr/bin/vellport-convert is $(stat -c %A "$program")"

if [ "$mode" = --deb ]; then
  # In the archive: owned by root, folders and the program rwxr-xr-x, other
  # files rw-r--r--, nothing else (no link, no device).
  while read -r perms owner _ _ _ name _; do
    case $perms:$name in
      drwxr-xr-x:*/ | -rwxr-xr-x:./usr/bin/vellport-convert | -rw-r--r--:*[!/]) ;;
      *) fail "wrong mode in the package: $perms $name" ;;
    esac
    [ "$owner" = root/root ] || fail "$name is owned by $owner in the package"
  done < <(dpkg-deb --contents "$deb")
  version=$(dpkg-deb --field "$deb" Version)
  changelog_version=$(sed -n '1s/^vellport-convert (\([^)]*\)).*/\1/p' "$generated/doc/changelog")
  [ "$version" = "$changelog_version" ] ||
    fail "the package is version $version, its changelog's entry $changelog_version"
fi

mkdir "$tmp/installed" "$tmp/built"
"$program" "$sample/" "$tmp/installed/" >"$tmp/installed.out" ||
  fail "the installed program failed (exit $?)"
"$built" "$sample/" "$tmp/built/" >"$tmp/built.out" || fail "the build tree's program failed"
[ -s "$tmp/built/webauto/01-ニュース/Item.dat" ] || fail "the sample made no tree"
diff -r "$tmp/built" "$tmp/installed" || fail "the installed program made another tree"
diff "$tmp/built.out" "$tmp/installed.out" || fail "the installed program printed otherwise"
"$program" --version | grep -q '^vellport-convert ' || fail "no version from the installed program"
echo "install_test: $mode: the installed program, manual pages, completion and documents are as built"
