#!/usr/bin/env bash
# Formats a manual page with man's warnings on and fails when man says
# anything on standard error or cannot format it.
#   check_man_page.sh PAGE
set -euo pipefail
warnings=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null) || {
  echo "check_man_page: man could not format $1" >&2
  exit 1
}
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings" >&2
  exit 1
fi
