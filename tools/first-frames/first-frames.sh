#!/usr/bin/env bash
# Starts a virtual display (1600x900, so the whole 1280x720 window at (10,10) is on it) and the
# demo service, then runs velmo-first-frames on the app: screenshots from the moment the process
# starts, checked to be the page colour or the splash.
#   tools/first-frames/first-frames.sh [OUT_DIR] [PROGRAM]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELMO_BUILD_DIR:-$root/build}
out=${1:-$build/first-frames}
program=${2:-$build/velmo88}
rm -rf "$out"; mkdir -p "$out"
home=$(mktemp -d)
xpid= service=
trap 'kill $service $xpid 2>/dev/null; rm -rf "$home"' EXIT

for _ in 1 2 3 4 5; do
  n=$(( 500 + RANDOM % 400 ))
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 100); do DISPLAY=:$n xdotool getdisplaygeometry >/dev/null 2>&1 && break 2; sleep 0.1; done
  kill $xpid 2>/dev/null; xpid=
done
[ -n "$xpid" ] || { echo "first-frames: no virtual display" >&2; exit 1; }
export DISPLAY=:$n

"$build/tools/demo-service/velmo-demo-service" --port 0 >"$out/service.log" 2>&1 &
service=$!
origin=
for _ in $(seq 600); do
  origin=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$out/service.log" | head -n 1)
  [ -n "$origin" ] && break
  sleep 0.1
done
[ -n "$origin" ] || { echo "first-frames: the demo service did not start" >&2; exit 1; }

HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache VELMO_SERVICE_ORIGIN=$origin \
  "$build/tools/first-frames/velmo-first-frames" --out "$out" -- "$program"
