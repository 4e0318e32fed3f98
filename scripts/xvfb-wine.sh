# Shared by scripts/gui-test.sh and scripts/screenshot.sh (sourced, not run):
# a virtual X server on a free display and a wine server of the project's
# prefix, in the Wine environment of cmake/wine-env.sh (the one
# cmake/wine-run.sh gives Windows programs), both ended by their process ids
# when the calling script exits.
#
#   . scripts/xvfb-wine.sh
#   xvfb_wine_start WIDTHxHEIGHT   # exports DISPLAY and the Wine variables

. "$(dirname "${BASH_SOURCE[0]}")/../cmake/wine-env.sh"

xvfb_wine_dir=$(mktemp -d)
xvfb_pid=
wineserver_pid=

xvfb_wine_stop() {
  if [ -n "$wineserver_pid" ]; then
    # The server we started ends the Wine processes it serves (the program,
    # the driver, Wine's own helpers) and then itself; if it does not, it is
    # ended by its process id.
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

  # A server left from earlier Wine programs of this prefix (it lingers a few
  # seconds after its last program) would not know this display: wait for it
  # to go, then start our own and keep it until the end.
  mkdir -p "$WINEPREFIX"
  timeout 60 wineserver -w || true
  wineserver -f -p 2>"$xvfb_wine_dir/wineserver.log" &
  wineserver_pid=$!
  sleep 0.5
  if ! kill -0 "$wineserver_pid" 2>/dev/null; then
    # Another server holds the prefix after all; use it, and leave it alone.
    echo "$0: using the wine server already running for $WINEPREFIX" >&2
    wineserver_pid=
  fi
  wine_env_make_prefix
}
