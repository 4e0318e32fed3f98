#!/usr/bin/env bash
# Formats manual pages with man's warnings on, as UTF-8 whatever the caller's
# locale (the Japanese page too), and fails when man says anything on
# standard error or cannot format one of them, or when a page's Japanese text
# has a stray blank: after "。" within a line, or between two Japanese
# characters (a roff line end or a blank beside a font change). The synopsis,
# whose arguments stand apart, and the program's own text "終 了" may have one.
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
  # Wide, so that few lines break; the synopsis (after the header line and
  # the name's section) is left out.
  wide='[\p{Han}\p{Hiragana}\p{Katakana}ー、。「」（）]'
  if stray=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null |
    awk '/^[^ ]/ { section++ } section != 3' | sed 's/終 了/終了/g' |
    LC_ALL=C.UTF-8 grep -nP "$wide +$wide|。 +\S"); then
    echo "check_man_page: $page: stray blanks in Japanese text:" >&2
    printf '%s\n' "$stray" >&2
    failed=1
  fi
done
exit "$failed"
