#!/usr/bin/env bash
# Makes the Debian package of vellport-convert with CPack from a build tree
# and checks it: installed into a temporary root (tests/install_test.sh
# --deb) and looked over by lintian, pedantic tags and information included,
# which must report no error, no warning and no hardening tag (the program is
# built with dpkg-buildflags' flags). The package is made in a temporary folder, or in OUT_DIR, where it
# is left for the caller (scripts/release.sh).
#
#   package_test.sh BUILD_DIR SOURCE_DIR [OUT_DIR]
#
# Without lintian the package is made and installed, and the script ends with
# status 77 (which CTest counts as skipped), since the check is not complete.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR [OUT_DIR]" >&2
  exit 2
fi
build=$(realpath "$1")
source=$(realpath "$2")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=${3:-$tmp/deb}
mkdir -p "$out"
out=$(realpath "$out")

fail() {
  echo "package_test: $*" >&2
  exit 1
}

# The folders in the package get their modes from the folders CPack makes,
# and those from the umask.
umask 022
(cd "$build" && cpack -G DEB -B "$out") >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log" >&2
  fail "cpack failed"
}
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb in $out"
deb=${debs[0]}
echo "package_test: made $(basename "$deb")"

bash "$source/tests/install_test.sh" --deb "$deb" "$build" "$source"

if ! command -v lintian >/dev/null; then
  echo "package_test: lintian is not installed; the package was not looked over" >&2
  exit 77
fi
# Its findings are shown, the informational and pedantic ones too; errors,
# warnings and any hardening tag fail. (Run as root, it says it would rather
# not be: left out.)
status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$tmp/lintian.log" 2>&1 ||
  status=$?
grep -v 'running with root privileges is not recommended' "$tmp/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings in $(basename "$deb") (exit $status)"
if grep -q ': hardening-' "$tmp/lintian.log"; then
  fail "lintian reports a hardening tag for $(basename "$deb")"
fi
echo "package_test: lintian reports no error, no warning and no hardening tag"
