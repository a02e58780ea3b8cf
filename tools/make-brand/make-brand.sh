#!/usr/bin/env bash
# Renders the splash pictures under assets/brand/ from the brand mark: a red glow on the page
# colour, the "88" badge beside "Velmo", a thin red rule and the service domain in capitals.
#   tools/make-brand/make-brand.sh [DOMAIN]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/assets/brand
domain=${1:-velmo88.example}
font=/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
bold=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# mark W SCALE OUT: the brand mark alone, transparent background.
mark() {
  local s=$2
  local badge_h=$(( 120 * s / 100 )) badge_w=$(( 150 * s / 100 ))
  # The gradient has no alpha channel of its own: without one, the cut corners turn opaque black.
  convert -size ${badge_w}x${badge_h} -define gradient:direction=southeast gradient:'#F0473A-#CB2A20' -alpha set \
    \( -size ${badge_w}x${badge_h} xc:none -fill white -draw "roundrectangle 0,0 $((badge_w-1)),$((badge_h-1)) $((26*s/100)),$((26*s/100))" \) \
    -compose DstIn -composite +compose \
    -font "$font" -pointsize $(( 78 * s / 100 )) -fill white -gravity center -annotate +0+2 '88' "$tmp/badge.png"
  convert "$tmp/badge.png" \( +clone -background '#E8352A' -shadow 70x$(( 18 * s / 100 ))+0+0 \) +swap -background none -layers merge +repage "$tmp/badge_glow.png"
  convert -background none -fill white -font "$font" -pointsize $(( 112 * s / 100 )) label:'Velmo' "$tmp/word.png"
  convert "$tmp/badge_glow.png" "$tmp/word.png" -background none -gravity center +smush $(( 18 * s / 100 )) "$tmp/line1.png"
  local rule_w=$(( 420 * s / 100 ))
  convert -size $(( rule_w / 2 ))x3 -define gradient:direction=east gradient:'rgba(255,59,48,0)'-'#FF3B30' "$tmp/left.png"
  convert "$tmp/left.png" -flop "$tmp/right.png"
  convert "$tmp/left.png" "$tmp/right.png" +append "$tmp/rule.png"
  convert -background none -fill 'rgba(255,255,255,0.72)' -font "$bold" -pointsize $(( 30 * s / 100 )) -kerning $(( 9 * s / 100 )) \
    label:"$(echo "$domain" | tr '[:lower:]' '[:upper:]')" "$tmp/domain.png"
  convert -background none -gravity center "$tmp/line1.png" \( -size 1x$(( 30 * s / 100 )) xc:none \) "$tmp/rule.png" \
    \( -size 1x$(( 26 * s / 100 )) xc:none \) "$tmp/domain.png" -append "$3"
}

# backdrop W H OUT: page colour with a faint red glow a little above the middle.
backdrop() {
  local w=$1 h=$2 r=$(( ($1 > $2 ? $1 : $2) * 7 / 10 ))
  convert -size ${w}x${h} xc:'#07070B' \
    \( -size $((r*2))x$((r*2)) radial-gradient:'rgba(179,18,15,0.32)'-'rgba(7,7,11,0)' \) \
    -gravity center -geometry +0-$(( h / 12 )) -composite "$3"
}

backdrop 1920 1080 "$tmp/h.png"
mark 1920 100 "$tmp/mark_h.png"
convert "$tmp/h.png" "$tmp/mark_h.png" -gravity center -geometry +0-40 -composite "$tmp/splash_h.png"
convert "$tmp/splash_h.png" -quality 90 "$out/splash_h.jpg"
# The same picture at the desktop window's opening size, which then decodes without scaling.
convert "$tmp/splash_h.png" -filter Lanczos -resize 1280x720 -quality 90 "$out/splash_h_1280x720.jpg"

backdrop 1080 1920 "$tmp/v.png"
mark 1080 72 "$tmp/mark_v.png"
convert "$tmp/v.png" "$tmp/mark_v.png" -gravity center -geometry +0-120 -composite -quality 90 "$out/splash_v.jpg"

# The loading picture adds a row of three accent dots under the mark.
convert "$tmp/v.png" "$tmp/mark_v.png" -gravity center -geometry +0-120 -composite \
  -fill '#E8352A' -draw "circle 500,1160 512,1160" -fill '#F0473A' -draw "circle 540,1160 552,1160" \
  -fill '#CB2A20' -draw "circle 580,1160 592,1160" -quality 90 "$out/loading_v.jpg"
echo "wrote $out/splash_h.jpg $out/splash_h_1280x720.jpg $out/splash_v.jpg $out/loading_v.jpg"
