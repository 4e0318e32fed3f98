# The Wine environment of the project's Windows programs, sourced (not run)
# by cmake/wine-run.sh and scripts/xvfb-wine.sh: 32-bit Wine in the project's
# own prefix (VELLPORT_WINEPREFIX, default under ~/.cache, so no user prefix
# is touched) as a Japanese user has it: LANG ja_JP.UTF-8 gives the ANSI code
# page 932.
export VELLPORT_WINEPREFIX="${VELLPORT_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/vellport-wine}"
export WINEPREFIX="$VELLPORT_WINEPREFIX"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# Makes the prefix on first use.
wine_env_make_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
  fi
}
