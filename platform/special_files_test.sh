#!/usr/bin/env bash
# Runs the special-file tests of platform_tests against a FIFO, a symbolic
# link to /dev/zero, a socket, a folder, a file with a hard link and symbolic
# links to it and to its folder, a link that leads nowhere, a device
# node (only as root, which mknod needs; VELLPORT_SPECIAL_DEVICE names it),
# and a folder to list holding links and a name that is not UTF-8, made here
# because a Windows test program cannot make them. Under Wine the folder is
# passed as a Z: path.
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
ln -s nowhere "$dir/dangling"
device=
if [ "$(id -u)" = 0 ] && mknod "$dir/null" c 1 3 2>/dev/null; then device=null; fi
# A folder to list: a folder, links to it and to a file, and a name that is not UTF-8.
mkdir -p "$dir/listing/01-folder"
touch "$dir/listing/01-folder/inside" "$dir/listing/03-file"
ln -s 01-folder "$dir/listing/02-link"
ln -s 03-file "$dir/listing/04-filelink"
mkdir "$dir/listing/05-$(printf '\377')"
where=$dir
if [ ${#runner[@]} -gt 0 ]; then where="Z:$dir"; fi
VELLPORT_SPECIAL_FILES="$where" VELLPORT_SPECIAL_DEVICE="$device" "${runner[@]}" "$@" \
  --gtest_filter='SpecialFileTest.*'
