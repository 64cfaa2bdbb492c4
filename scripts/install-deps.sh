#!/bin/sh
# Installs every Debian package the build, the program and the tests need.
# Run as root on Debian 12; safe to run again.
set -eu
export DEBIAN_FRONTEND=noninteractive
PKGS="
  build-essential cmake ninja-build pkg-config git ca-certificates
  clang clang-format libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5sql5-sqlite libqt5network5
  libhidapi-dev libhidapi-hidraw0
  zlib1g-dev libfontconfig-dev
  zint zbar-tools dmtx-utils lrzsz sqlite3 openssl
  xvfb xauth xdg-utils fonts-dejavu-core poppler-utils libxcb1-dev
  python3 python3-crcmod python3-cryptography
  imagemagick x11-apps x11-utils xdotool openbox
  at-spi2-core dbus python3-pyatspi
  coreutils util-linux procps
"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
fi
