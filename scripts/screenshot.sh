#!/usr/bin/env bash
# Takes the screenshot of the main window shown in the README: runs
# Vellport.exe under Wine in a virtual desktop on Xvfb, with the Japanese font
# standing in for the window's fonts, and saves the window to
# docs/screenshot.png.
#
#   scripts/screenshot.sh [VELLPORT.exe [OUTPUT.png]]
#
# Without arguments Vellport.exe is built first with the win32 preset
# (build/win32).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
. "$root/scripts/build-lib.sh"
app=${1:-}
output=${2:-$root/docs/screenshot.png}
if [ -z "$app" ]; then
  vellport_build win32 Vellport >/dev/null
  app=$root/build/win32/frontend/Vellport.exe
fi
app=$(realpath "$app")
mkdir -p "$(dirname "$output")"
output=$(realpath "$output")

. "$root/scripts/xvfb-wine.sh"
desktop=640x400
xvfb_wine_start "$desktop"

# Wine draws the close box with Marlett; Debian's fonts-wine has it, but
# this Wine finds it only in the prefix's own font folder.
marlett=/usr/share/wine/fonts/marlett.ttf
if [ -e "$marlett" ] && [ ! -e "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
fi
# The window asks for "ＭＳ Ｐゴシック" and the default GUI font (MS Shell Dlg,
# which a Japanese system maps to MS UI Gothic); IPA P Gothic draws both here.
for face in 'ＭＳ Ｐゴシック' 'MS PGothic' 'MS UI Gothic'; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAPGothic /f >/dev/null
done

# A program folder of its own, with settings that fill the two fields.
folder="$WINEPREFIX/drive_c/vellport-screenshot"
rm -rf "$folder"
mkdir -p "$folder"
cp "$app" "$folder/Vellport.exe"
printf 'InputFolder=C:\\Program Files\\WebAuto\\\r\nOutputFolder=D:\\ブックマーク\\\r\n\r\n' |
  iconv -f UTF-8 -t CP932 >"$folder/config.ini"

# In a virtual desktop Wine draws the caption and frame itself, as Windows would.
wine explorer "/desktop=Vellport,$desktop" 'C:\vellport-screenshot\Vellport.exe' &
shot="$xvfb_wine_dir/desktop.png"
for _ in $(seq 60); do
  sleep 1
  import -window root "$shot"
  # The desktop is one colour until the window is drawn on it.
  if [ "$(convert "$shot" -format '%k' info:)" -gt 2 ]; then
    sleep 2
    import -window root "$shot"
    break
  fi
done
# Only the window: trim the desktop around it.
convert "$shot" -trim +repage "$output"
rm -rf "$folder"
echo "screenshot: $output ($(identify -format '%wx%h' "$output"))"
