#!/usr/bin/env bash
# Builds and runs every benchmark, then prints one line per figure with its floor measured in the
# same run, the ratio and the target. Runs under a virtual display when none is set.
#   scripts/bench.sh            everything
#   scripts/bench.sh --no-build run what is built
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_BUILD_DIR:-$root/build}
benches=(bench_start_idle bench_home_scroll bench_browse_grid bench_shimmer bench_home_decode
  bench_empty_window)

if [ "${1:-}" != "--no-build" ]; then
  "$root/scripts/build.sh" "${benches[@]}" >/dev/null || exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1280x720x24' "$0" --no-build
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {
  echo "--- $*"
  "$build/bench/$1" "${@:2}" 2>&1 | tee -a "$out" | sed 's/^/  /'
}

run bench_start_idle
run bench_home_scroll
run bench_browse_grid
run bench_shimmer
run bench_home_decode
if [ -n "${VELMO_HOME_FEED:-}" ]; then
  run bench_home_decode "$VELMO_HOME_FEED"
fi

echo
echo "=== figures (value | floor measured in this run | ratio | target)"
# Programs that print no summary line of their own give their last line.
grep '^= ' "$out" | sed 's/^= //'
if ! grep -q '^= .*decode' "$out"; then
  grep -E '^ *home decode generated feed|^ *floor, simdjson' "$out" | sed 's/^ *//'
fi
