#!/usr/bin/env bash
# Sets up the machine, checks the format, builds everything, lints the QML, runs every test
# through ctest, then runs each fuzz target for a few seconds (scripts/fuzz.sh, its own build
# in build-fuzz/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
# Every QML file passes qmllint without a warning.
cmake --build "$build" --target app_qmllint
cd "$build"
ctest --output-on-failure --timeout 600 "$@"
"$root/scripts/fuzz.sh"
