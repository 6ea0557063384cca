#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only when one is missing.
#   setup.sh           what the Linux build, the client and its tests need
#   setup.sh windows   the mingw-w64 cross compiler and Wine, for the Windows host and its tests
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config lld lld-15
  nlohmann-json3-dev libintelrdfpmath-dev libsimdjson-dev libgtest-dev libbenchmark-dev valgrind
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev qt6-translations-l10n
  qtkeychain-qt6-dev libgl-dev libcurl4-openssl-dev libssl-dev libfontconfig-dev
  fonts-noto-core fonts-material-design-icons-iconfont fonts-noto-color-emoji
  xvfb xauth dbus dbus-x11 gnome-keyring openssl poppler-utils
)
if [ "${1:-}" = windows ]; then
  packages=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
