#!/usr/bin/env bash
# Tests the bash completion of vellport-convert in a plain bash (no
# bash-completion package helpers): the file registers its function for the
# command, and the function, called as bash calls it (COMP_WORDS and
# COMP_CWORD set), leaves the expected words in COMPREPLY, for options,
# encoding names, file names after --html and folder names.
#
#   completion_test.sh COMPLETION_FILE
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 COMPLETION_FILE" >&2
  exit 2
fi
file=$(realpath "$1")

# shellcheck source=/dev/null
. "$file"

failures=0
fail() {
  echo "completion_test: $*" >&2
  failures=$((failures + 1))
}

registration=$(complete -p vellport-convert 2>&1) || true
[ "$registration" = "complete -F _vellport_convert vellport-convert" ] ||
  fail "complete -p vellport-convert printed: $registration"
if declare -F _init_completion >/dev/null; then
  fail "the bash-completion package's helpers are loaded; the test would not show plain bash"
fi

# Folders and files to complete, in a folder of its own.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/alpha" "$tmp/album" "$tmp/-dash" "$tmp/with space"
touch "$tmp/alfa.txt" "$tmp/alpha.html"
cd "$tmp"

# expect "WHAT" "EXPECTED,WORDS" WORD... CURRENT: the words sorted, comma-separated.
# Completes CURRENT after the words before it, as bash would on
# "vellport-convert WORD... CURRENT<Tab>".
expect() {
  local what=$1 expected=$2
  shift 2
  COMP_WORDS=(vellport-convert "$@")
  COMP_CWORD=$#
  COMPREPLY=(unchanged)
  _vellport_convert || true
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd , -)
  [ "$got" = "$expected" ] || fail "$what: expected [$expected], got [$got]"
}

expect "an option by its start" "--encoding" --enc
expect "every option" "--,--dry-run,--encoding,--help,--html,--verify,--version,-V,-h,-n" -
expect "--verify and --version by their start" "--verify,--version" --ver
expect "--verify by its start" "--verify" --veri
expect "an encoding after --encoding" "CP932" --encoding C
expect "every encoding" "CP932,EUC-JP,SHIFT_JIS,UTF-8" --encoding ""
expect "an encoding after --encoding=" "SHIFT_JIS" --encoding = S
expect "every encoding after --encoding=" "CP932,EUC-JP,SHIFT_JIS,UTF-8" --encoding =
expect "no encoding that does not match" "" --encoding X
expect "folders only, not files" "album,alpha" al
expect "a folder name with a space" "with space" wi
expect "files and folders after --html" "album,alfa.txt,alpha,alpha.html" --html al
expect "files after --html=" "alfa.txt" --html = alf
expect "folders after an option" "album,alpha" --dry-run al
expect "the value of --encoding is no folder" "album,alpha" --encoding CP932 alpha al
expect "the value of --encoding= is no folder" "--dry-run" --encoding = CP932 --dr
expect "the value of --html is no folder" "--dry-run" --html b.html --dr
expect "options after a folder" "--,--dry-run,--encoding,--help,--html,--verify,--version,-V,-h,-n" alpha -
expect "folders after --verify" "album,alpha" --verify al
expect "folders after --veri and a folder" "album,alpha" alpha --veri al
expect "options after two folders" "--dry-run" alpha album --d
expect "folders after a short option" "album,alpha" -n al
expect "only folders after --" "-dash" -- -
expect "only folders after -- and a folder" "-dash" -- alpha -
expect "nothing after two folders" "" alpha album al
expect "nothing after --version" "" --version ""
expect "nothing after -V" "" -V ""
expect "nothing after --help" "" --help al
expect "nothing after -h in a group" "" -nh al
expect "nothing after -h behind a folder" "" alpha -h al
# A long option by a start of its name that no other shares, as the program
# reads it.
expect "an encoding after --enc" "CP932" --enc C
expect "an encoding after --e=" "UTF-8" --e = U
expect "files after --ht" "alfa.txt" --ht alf
expect "the value of --ht is no folder" "--dry-run" --ht b.html alpha --dr
expect "the value of --enc= is no folder" "album,alpha" --enc = CP932 alpha al
expect "nothing after --vers" "" --vers ""
expect "--ver is --verify or --version: folders follow" "album,alpha" --ver al
expect "nothing after --he" "" alpha --he al
expect "an ambiguous start (--help or --html) is neither: folders follow" "album,alpha" --h al
expect "a longer word is no option's start" "album,alpha" --encodingX al

if [ "$failures" -ne 0 ]; then
  echo "completion_test: $failures failed" >&2
  exit 1
fi
echo "completion_test: all completions as expected"
