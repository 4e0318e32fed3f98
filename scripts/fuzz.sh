#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, ASan + UBSan) and
# runs each for SECONDS (default 60), one after the other. Each run starts
# from the committed seeds in fuzz/corpus/<target>/ and keeps what it finds
# in build/fuzz/corpus/<target>/; an input that crashes or breaks a property
# is written to build/fuzz/artifacts/ and makes the script fail at the end.
# Usage: bash scripts/fuzz.sh [SECONDS]   (VELLPORT_JOBS=N builds with N jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

# Each target with the longest input worth trying on it.
targets=(
  "fuzz_line_splitter 4096"
  "fuzz_folder_list 8192"
  "fuzz_run 4096"
  "fuzz_settings 1024"
  "fuzz_list_number 64"
  "fuzz_make_folder_path 256"
  "fuzz_export 8192"
)

. scripts/build-lib.sh
vellport_build fuzz fuzzers

mkdir -p build/fuzz/artifacts build/fuzz/logs
failed=()
for entry in "${targets[@]}"; do
  read -r name max_len <<<"$entry"
  mkdir -p "build/fuzz/corpus/$name"
  log="build/fuzz/logs/$name.log"
  printf '%-24s %3ss, -max_len=%s ... ' "$name" "$seconds" "$max_len"
  if "build/fuzz/fuzz/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$name-" \
      "build/fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "ok, ${runs:-?} runs"
  else
    echo "FAILED"
    grep -E 'property violated|ERROR|SUMMARY|Test unit written' "$log" || tail -n 20 "$log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${failed[*]} failed; logs in build/fuzz/logs/" >&2
  exit 1
fi
