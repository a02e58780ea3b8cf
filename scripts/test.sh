#!/usr/bin/env bash
# Sets up the machine, checks the format, builds everything, lints the QML and runs every test
# through ctest; then builds the library and the tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test again (arguments go to both ctest runs); last,
# runs each fuzz target for a few seconds (scripts/fuzz.sh, its own build in build-fuzz/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_BUILD_DIR:-$root/build}
sanitized=${VELMO_SANITIZE_BUILD_DIR:-$root/build-sanitize}

"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
# Every QML file passes qmllint without a warning.
cmake --build "$build" --target app_qmllint
(cd "$build" && ctest --output-on-failure --timeout 600 "$@")

if [ ! -f "$sanitized/build.ninja" ]; then
  cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMO_SANITIZE=ON >/dev/null
fi
cmake --build "$sanitized" -- -j"$(nproc)"
supp="$root/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
(cd "$sanitized" && ctest --output-on-failure --timeout 1800 "$@")

"$root/scripts/fuzz.sh"
