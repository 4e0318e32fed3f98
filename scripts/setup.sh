#!/usr/bin/env bash
# Installs what building and testing Vellport needs from Debian's packages:
# the MinGW-w64 i686 cross compiler, 32-bit Wine, Xvfb, the ja_JP.UTF-8 locale,
# a Japanese font, and clang 14 with its libFuzzer and sanitizer runtimes
# (libclang-rt-14-dev, which clang-14 does not pull in) for the fuzz targets;
# Python 3 for the bookmark reader of the export tests, man-db for the manual
# page check, dpkg-dev (dpkg-shlibdeps) for the Debian package and lintian to
# check it.
# Idempotent: when everything is present it only checks.
set -euo pipefail

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo "$@"
    else
      echo "setup: run as root (or install sudo) to install: $*" >&2
      exit 1
    fi
  else
    "$@"
  fi
}

packages=(cmake g++ make libgtest-dev googletest g++-mingw-w64-i686 wine wine32:i386
  xvfb xauth locales fonts-ipafont-gothic fonts-wine zip unzip x11-apps imagemagick
  clang-14 libclang-rt-14-dev python3 man-db dpkg-dev lintian)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    need_root dpkg --add-architecture i386
  fi
  need_root apt-get update -q
  need_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | need_root tee -a /etc/locale.gen >/dev/null
  fi
  need_root locale-gen
fi

echo "setup: all build and test tools are present"
