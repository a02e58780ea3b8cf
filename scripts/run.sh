#!/usr/bin/env bash
# Sets up the machine, builds, starts the bundled demo catalogue service and runs the app against
# it. The service stops when the app exits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh" velmo88 velmo-demo-service

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "run: start it under a virtual display:  xvfb-run -a -s '-screen 0 1280x720x24' $0" >&2
  exit 1
fi

log=$(mktemp)
"$build/tools/demo-service/velmo-demo-service" --port 0 "$@" >"$log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null; rm -f "$log"' EXIT
origin=
for _ in $(seq 600); do
  origin=$(sed -n 's/^listening on \(http:[^ ]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$origin" ] && break
  kill -0 $service 2>/dev/null || { cat "$log" >&2; echo "run: the demo service did not start" >&2; exit 1; }
  sleep 0.2
done
[ -n "$origin" ] || { echo "run: the demo service did not report its address" >&2; exit 1; }
echo "run: demo service at $origin" >&2

VELMO_SERVICE_ORIGIN=$origin "$build/velmo88"
