#!/usr/bin/env bash
# The main job: builds vellport-convert (native), converts the bundled sample
# WebAuto folder examples/webauto/ into out/ and shows the resulting tree with
# each Item.dat (its CP932 text shown as UTF-8 for the terminal).
# Usage: bash scripts/run.sh [OUTPUT_FOLDER]   (default: out/)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out="${1:-$top/out}"
case "$out" in /*) ;; *) out="$top/$out" ;; esac

bash scripts/setup.sh
. scripts/build-lib.sh
vellport_build native vellport-convert >/dev/null

mkdir -p "$out"
echo "== vellport-convert $top/examples/webauto/ $out/"
status=0
build/native/cli/vellport-convert "$top/examples/webauto/" "$out/" || status=$?
echo "== exit code $status"
echo "== $out/webauto"
(cd "$out" && find webauto | sort | while read -r p; do
  if [ -f "$p" ]; then
    echo "$p"
    iconv -f CP932 -t UTF-8 "$p" | sed 's/\r$//; s/\t/ <TAB> /g; s/^/    /'
  else
    echo "$p/"
  fi
done)
exit "$status"
