#!/usr/bin/env bash
# Runs a Windows program under 32-bit Wine as a Japanese user would, in the
# environment of cmake/wine-env.sh (the project's prefix, code page 932).
set -eu
. "$(dirname "$0")/wine-env.sh"
wine_env_make_prefix
exec wine "$@"
