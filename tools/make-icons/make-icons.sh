#!/usr/bin/env bash
# Renders the application icon from the brand mark (the "88" badge: accent gradient, rounded
# corners, white figures) into assets/icons/: hicolor PNGs from 16 to 256 px for Linux desktops
# and one multi-size .ico for the Windows executable. Small sizes are drawn at their own size, so
# the figures stay sharp instead of being scaled down from the large picture.
#   tools/make-icons/make-icons.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/assets/icons
font=/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
sizes=(16 24 32 48 64 128 256)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# badge SIZE OUT
badge() {
  local s=$1 inset radius point
  inset=$(( s / 16 ))
  radius=$(( s * 22 / 100 ))
  point=$(( s * 46 / 100 ))
  [ "$s" -le 16 ] && inset=0 && point=9
  [ "$s" -eq 24 ] && point=12
  local w=$(( s - 2 * inset ))
  convert -size ${w}x${w} -define gradient:direction=southeast gradient:'#F0473A-#CB2A20' \
    \( -size ${w}x${w} xc:none -fill white -draw "roundrectangle 0,0 $((w-1)),$((w-1)) $radius,$radius" \) \
    -compose DstIn -composite -compose Over \
    -font "$font" -pointsize "$point" -fill white -gravity center -annotate +0+0 '88' \
    -background none -gravity center -extent ${s}x${s} \
    -depth 8 -define png:exclude-chunks=date,time -strip "$2"
}

mkdir -p "$out"
pngs=()
for s in "${sizes[@]}"; do
  dir=$out/hicolor/${s}x${s}/apps
  mkdir -p "$dir"
  badge "$s" "$dir/velmo88.png"
  pngs+=("$dir/velmo88.png")
done
# The Windows icon holds the sizes the system asks for: 16, 32, 48, 64, 128 and 256.
convert "$out/hicolor/16x16/apps/velmo88.png" "$out/hicolor/32x32/apps/velmo88.png" \
  "$out/hicolor/48x48/apps/velmo88.png" "$out/hicolor/64x64/apps/velmo88.png" \
  "$out/hicolor/128x128/apps/velmo88.png" "$out/hicolor/256x256/apps/velmo88.png" \
  -depth 8 "$out/velmo88.ico"
echo "wrote ${#pngs[@]} PNGs under $out/hicolor and $out/velmo88.ico"
