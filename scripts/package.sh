#!/usr/bin/env bash
# Builds the Debian package of the app into build/ (or $VELMO_BUILD_DIR):
#   scripts/package.sh        ->  build/velmo88_<version>_<arch>.deb
# Install it with:  sudo apt install ./build/velmo88_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$build"
rm -f velmo88_*.deb
cpack -G DEB >/dev/null
deb=$(ls velmo88_*.deb)
echo "package: $build/$deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Depends | sed 's/^/depends: /'
