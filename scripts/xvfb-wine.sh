# Shared by scripts/gui-test.sh and scripts/screenshot.sh (sourced, not run):
# a virtual X server on a free display, and a Wine prefix and a wine server of
# this run's own, made fresh in a temporary folder, in the Wine environment of
# cmake/wine-env.sh otherwise. No other program uses that prefix, so neither
# another Wine program of the user nor a second run can hand this run's
# programs to a server that does not know its display. All of it is ended by
# process id and removed when the calling script exits.
#
#   . scripts/xvfb-wine.sh
#   xvfb_wine_start WIDTHxHEIGHT   # exports DISPLAY, WINEPREFIX (and VELLPORT_WINEPREFIX)
#
# A fresh prefix costs a wineboot: about 4 seconds here.

. "$(dirname "${BASH_SOURCE[0]}")/../cmake/wine-env.sh"

# A run ended by SIGKILL (a test runner stopped) cannot remove its folder, and
# a prefix takes about 600 MB: the folders whose run has gone are removed by
# the next run. Each holds the process id of its run.
for xvfb_wine_old in "${TMPDIR:-/tmp}"/vellport-gui.*; do
  [ -f "$xvfb_wine_old/run.pid" ] || continue
  kill -0 "$(cat "$xvfb_wine_old/run.pid")" 2>/dev/null || rm -rf "$xvfb_wine_old"
done
xvfb_wine_dir=$(mktemp -d "${TMPDIR:-/tmp}/vellport-gui.XXXXXXXX")
echo $$ >"$xvfb_wine_dir/run.pid"
xvfb_pid=
wineserver_pid=

xvfb_wine_stop() {
  if [ -n "$wineserver_pid" ]; then
    # The server ends the Wine processes it serves (the program, the driver,
    # Wine's own helpers) and then itself; if it does not, it is ended by its
    # process id.
    wineserver -k 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$wineserver_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wineserver_pid" 2>/dev/null || true
    wait "$wineserver_pid" 2>/dev/null || true
    wineserver_pid=
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
  rm -rf "$xvfb_wine_dir"
}
trap xvfb_wine_stop EXIT
trap 'exit 130' INT TERM

# Waits until the wine server of the prefix listens: it works in a folder of
# its own and makes its socket there.
xvfb_wine_wait_server() {
  for _ in $(seq 100); do
    [ -S "/proc/$wineserver_pid/cwd/socket" ] && return 0
    kill -0 "$wineserver_pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$xvfb_wine_dir/wineserver.log" >&2
  echo "$0: the wine server did not start" >&2
  return 1
}

xvfb_wine_start() {
  local size=$1
  # Xvfb picks a free display itself and tells its number.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$xvfb_wine_dir/display" \
    2>"$xvfb_wine_dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$xvfb_wine_dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$xvfb_wine_dir/display" ]; then
    cat "$xvfb_wine_dir/xvfb.log" >&2
    echo "$0: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$xvfb_wine_dir/display")"

  # The prefix of this run, and its server, kept until the end so that no
  # program finds it gone between two others.
  export VELLPORT_WINEPREFIX="$xvfb_wine_dir/prefix"
  export WINEPREFIX="$VELLPORT_WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -f -p 2>"$xvfb_wine_dir/wineserver.log" &
  wineserver_pid=$!
  xvfb_wine_wait_server
  wineboot -i >/dev/null 2>&1 || true
}
