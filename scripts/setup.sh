#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Idempotent: quick when everything is present; refreshes the package lists only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-declarative-dev libqt6opengl6-dev qt6-httpserver-dev qt6-shadertools-dev qcoro-qt6-dev
  libmpv-dev libsqlite3-dev zlib1g-dev libxcb1-dev libsimdjson-dev
  # run
  qt6-qpa-plugins libqt6sql6-sqlite libgl1-mesa-dri
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-templates qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtqml-models qml6-module-qtquick-shapes
  fonts-ukij-uyghur fonts-noto-core fonts-material-design-icons-iconfont
  # test and try
  qml6-module-qttest xvfb xauth xdotool imagemagick ffmpeg sqlite3 mpv curl
  dbus-x11 at-spi2-core python3-pyatspi
  # Windows sources cross-compiled and tested under Wine
  g++-mingw-w64-x86-64 wine64
  # desktop integration and the Debian package
  desktop-file-utils appstream dpkg-dev lintian
  # fuzz (scripts/fuzz.sh)
  clang-14 libfuzzer-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
