#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs of it: the program
# finds its library there, the menu entry and the AppStream metadata are valid, the icon is in
# the hicolor theme at every size.
#   tests/install/check-install.sh BUILD_DIR APP_ID
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR APP_ID}
app_id=${2:?usage: check-install.sh BUILD_DIR APP_ID}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
check() { # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

check "program installed" test -x "$prefix/bin/velmo88"
library=$(find "$prefix/lib" -path '*/velmo88/libapp.so' -print -quit)
check "application library in a private folder ($library)" test -n "$library"
check "menu entry" test -f "$prefix/share/applications/$app_id.desktop"
check "AppStream metadata" test -f "$prefix/share/metainfo/$app_id.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/velmo88.png
  check "hicolor icon ${size}x${size}" \
    test "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}"
done
check "manual page" test -f "$prefix/share/man/man1/velmo88.1.gz"
check "copyright" test -f "$prefix/share/doc/velmo88/copyright"

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$app_id.desktop"
check "appstreamcli validate" \
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/$app_id.metainfo.xml"

# The installed program finds the installed library: it gets as far as the display.
reason=$(QT_QPA_PLATFORM=nonexistent "$prefix/bin/velmo88" 2>&1 >/dev/null || true)
check "installed program loads its library ($reason)" \
  grep -q 'Could not find the Qt platform plugin "nonexistent"' <<<"$reason"

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "install layout ok"
