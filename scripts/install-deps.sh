#!/usr/bin/env bash
# Installs the Debian packages the program, its tests, its package and its screenshots need (only what is
# missing).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libxlsxwriter-dev libzip-dev libsodium-dev libsqlite3-dev libpq-dev
  clang clang-format libclang-rt-14-dev
  libgtest-dev libbenchmark-dev
  postgresql
  xvfb xauth x11-apps imagemagick fonts-wqy-microhei fonts-noto-cjk
  poppler-utils unzip libqrencode-dev zbar-tools qt6-charts-dev
  ccache qt6-translations-l10n libqt6svg6 adwaita-icon-theme
  dpkg-dev lintian desktop-file-utils man-db icewm xdotool lxmenu-data locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
