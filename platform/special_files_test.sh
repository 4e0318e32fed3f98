#!/usr/bin/env bash
# Runs the special-file tests of platform_tests against a FIFO, a symbolic
# link to /dev/zero, a socket, a folder, and a file with a hard link and
# symbolic links to it and to its folder, made here, because a Windows test
# program cannot make them. Under Wine the folder is passed as a Z: path.
#   special_files_test.sh [--wine RUNNER] PROGRAM
set -eu
runner=()
if [ "${1:-}" = --wine ]; then
  runner=("$2")
  shift 2
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/fifo"
ln -s /dev/zero "$dir/zero"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$dir/sock"
mkdir "$dir/folder"
echo data >"$dir/data"
echo other >"$dir/other"
ln "$dir/data" "$dir/hard"
ln -s data "$dir/sym"
ln -s . "$dir/symfolder"
where=$dir
if [ ${#runner[@]} -gt 0 ]; then where="Z:$dir"; fi
VELLPORT_SPECIAL_FILES="$where" "${runner[@]}" "$@" --gtest_filter='SpecialFileTest.*'
