#!/usr/bin/env bash
# Formats manual pages with man's warnings on, as UTF-8 whatever the caller's
# locale (the Japanese page too), and fails when man says anything on
# standard error or cannot format one of them.
#   check_man_page.sh PAGE...
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 PAGE..." >&2
  exit 2
fi
failed=0
for page in "$@"; do
  if ! warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null); then
    echo "check_man_page: man could not format $page" >&2
    failed=1
  elif [ -n "$warnings" ]; then
    echo "check_man_page: $page:" >&2
    printf '%s\n' "$warnings" >&2
    failed=1
  fi
done
exit "$failed"
