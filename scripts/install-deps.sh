#!/usr/bin/env bash
# Installs every Debian package the build, the client and the tests need.
# Idempotent: returns at once when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld
  liblog4cplus-dev libcurl4-openssl-dev libsqlite3-dev sqlite3 libboost-dev libboost-system-dev
  rapidjson-dev libpugixml-dev libssl-dev openssl ca-certificates
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins libgl1-mesa-dev
  libcanberra-dev libcanberra-pulse sound-theme-freedesktop
  fonts-wqy-microhei
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick trayer xdotool
  desktop-file-utils libglib2.0-bin
  cups cups-client cups-daemon libcups2-dev
  avahi-daemon libavahi-client-dev dbus-daemon dbus-bin dunst iproute2 util-linux
  appstream dpkg-dev fakeroot lintian
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
