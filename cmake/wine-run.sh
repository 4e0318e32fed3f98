#!/usr/bin/env bash
# Runs a Windows program under 32-bit Wine as a Japanese user would: LANG
# ja_JP.UTF-8 gives the ANSI code page 932. The prefix is the project's own
# (VELLPORT_WINEPREFIX, default under ~/.cache) so no user prefix is touched.
set -eu
export WINEPREFIX="${VELLPORT_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/vellport-wine}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
fi
exec wine "$@"
