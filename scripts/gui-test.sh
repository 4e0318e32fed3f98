#!/usr/bin/env bash
# Runs the GUI tests of Vellport.exe under Wine on a virtual X server: starts
# Xvfb on a free display and, for this run alone, a fresh Wine prefix and its
# wine server (scripts/xvfb-wine.sh), runs the test driver there, and ends
# and removes all of it, whatever happens. Runs at the same time as other
# Wine programs, and as other runs, cannot disturb it.
#
#   scripts/gui-test.sh GUI_DRIVER.exe VELLPORT.exe [GoogleTest options]
#
# VELLPORT_GUI_SCREEN=WIDTHxHEIGHT sets the screen's size (default 1024x768);
# VELLPORT_GUI_DPI=N runs the window at N dots per inch (set in the prefix's
# registry).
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
xvfb_wine_start "${VELLPORT_GUI_SCREEN:-1024x768}"
if [ -n "${VELLPORT_GUI_DPI:-}" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$VELLPORT_GUI_DPI" /f \
    >/dev/null
fi

VELLPORT_GUI_EXE="$app" wine "$driver" "$@"
