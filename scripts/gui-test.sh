#!/usr/bin/env bash
# Runs the GUI tests of Vellport.exe under Wine on a virtual X server: starts
# Xvfb on a free display and a wine server for the project's prefix (the one
# cmake/wine-run.sh uses), runs the test driver, and ends both by their
# process ids, whatever happens.
#
#   scripts/gui-test.sh GUI_DRIVER.exe VELLPORT.exe [GoogleTest options]
#
# VELLPORT_GUI_DPI=N runs the window at N dots per inch (set in the prefix's
# registry; use it with a prefix of its own, VELLPORT_WINEPREFIX=...).
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 GUI_DRIVER.exe VELLPORT.exe [GoogleTest options]" >&2
  exit 2
fi
driver=$(realpath "$1")
app=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

. "$root/scripts/xvfb-wine.sh"
xvfb_wine_start 1024x768
if [ -n "${VELLPORT_GUI_DPI:-}" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$VELLPORT_GUI_DPI" /f \
    >/dev/null
fi

VELLPORT_GUI_EXE="$app" "$root/cmake/wine-run.sh" "$driver" "$@"
