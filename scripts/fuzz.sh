#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (clang-14 with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one on its seed corpus for a short fixed time.
# A crash, a leak, running out of memory or a hang fails the run.
#   scripts/fuzz.sh [TARGET...]                   default: every target, 5 seconds each
#   VELMO_FUZZ_SECONDS=600 scripts/fuzz.sh home    longer runs (seconds per target)
# Targets: home listing detail filters_velmo filters_marlo play snapshot store_lists
# picture_header. Inputs found along the way collect in build-fuzz/corpus/TARGET; an input that
# failed is saved as build-fuzz/fuzz-TARGET-crash-* (or leak-, oom-, timeout-) and can be replayed
# with build-fuzz/tests/fuzz/fuzz_TARGET FILE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${VELMO_FUZZ_SECONDS:-5}
targets=(home listing detail filters_velmo filters_marlo play snapshot store_lists picture_header)
if [ $# -gt 0 ]; then targets=("$@"); fi

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMO_FUZZ=ON "${launcher[@]}" >/dev/null
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
cmake --build "$build" "${build_targets[@]}" -- -j2

status=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  log="$build/fuzz_$t.log"
  mkdir -p "$work"
  # New inputs go to the first folder; the committed seeds are only read.
  if UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-$t-" \
      "$work" "$root/tests/fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $t: ${runs:-?} runs in ${seconds} s, no fault"
  else
    echo "fuzz $t: FAILED (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
