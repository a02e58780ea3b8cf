#!/usr/bin/env bash
# Compiles the host's Win32 sources with the mingw-w64 cross compiler, links them with their test
# program and the executable's resources, and runs the test under Wine in a private prefix (made
# on the first run, which takes a while; later runs take seconds). Recompiles only when a source,
# header or resource changed.
#   tests/win32/run-win32-tests.sh OUT_DIR SOURCE...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?usage: run-win32-tests.sh OUT_DIR SOURCE...}
shift
cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
wine=/usr/lib/wine/wine64
for tool in "$cxx" "$windres"; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install g++-mingw-w64-x86-64)" >&2; exit 1; }
done
[ -x "$wine" ] || { echo "needs $wine (apt-get install wine64)" >&2; exit 1; }

exe=$out/test_win32_host.exe
sources=("$@" "$root/tests/win32/test_win32_host.cpp")
inputs=("$root/host" "$root/app/main/AppEntry.h" "$root/assets/icons/velmo88.ico" "$root/tests/win32" "$0")
if [ ! -f "$exe" ] || [ -n "$(find "${inputs[@]}" -newer "$exe" -print -quit)" ]; then
  mkdir -p "$out/obj"
  flags=(-std=c++20 -O1 -Wall -Wextra -Werror -DUNICODE -D_UNICODE
    -I "$root/host" -I "$root/host/win" -I "$root/app")
  objects=()
  for source in "${sources[@]}"; do
    object=$out/obj/$(basename "${source%.cpp}").o
    "$cxx" "${flags[@]}" -c "$source" -o "$object"
    objects+=("$object")
  done
  "$windres" -I "$root/host/win" -I "$root/assets/icons" "$root/host/win/velmo88.rc" -O coff \
    -o "$out/obj/resources.o"
  "$cxx" -static -o "$exe.tmp" "${objects[@]}" "$out/obj/resources.o" \
    -lshell32 -ldwmapi -lgdi32 -luser32 -ladvapi32
  mv "$exe.tmp" "$exe"
  echo "compiled ${#objects[@]} sources for Windows with mingw-w64 GCC $("$cxx" -dumpversion)"
  # The Qt side of the Windows code cannot be built without Qt for Windows; a syntax and API
  # check against this Qt's headers still catches most mistakes in it.
  if [ -n "${VELMO_QT_HEADERS:-}" ]; then
    q=$VELMO_QT_HEADERS
    for source in "$root/host/HostWindow.cpp" "$root/host/WindowsEvents.cpp" "$root/host/main.cpp"; do
      "$cxx" -fsyntax-only -w -std=c++20 -DUNICODE -D_UNICODE -DNOMINMAX \
        -DVELMO_WINDOW_TITLE='"velmo88"' -DVELMO_APP_LIBRARY_NAME='"app.dll"' \
        -DVELMO_INSTALLED_LIBRARY_DIR='"."' -I "$root/host" -I "$root/app" -I "$q" \
        -I "$q/QtCore" -I "$q/QtGui" -I "$q/QtQuick" -I "$q/QtQml" -I "$q/QtQmlModels" \
        -I "$q/QtNetwork" -I "$q/QtOpenGL" "$source"
    done
    echo "checked the Qt-side Windows sources against the Qt headers in $q"
  fi
else
  echo "Windows test program up to date ($# host sources)"
fi

export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix outlives this run; its server does not.
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/.velmo-ready" ]; then
  echo "making the Wine prefix $WINEPREFIX (first run only)"
  # Windows without a display: Wine's null graphics driver.
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  touch "$WINEPREFIX/.velmo-ready"
fi
"$wine" "$exe" 2> >(grep -v -e '^wine: ' -e 'configuration in' >&2)
