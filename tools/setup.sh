#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), with
# sudo when not run as root. Nothing else is downloaded.
#   tools/setup.sh             everything: the program and its tests
#   tools/setup.sh --program   only what building and running the program needs
set -euo pipefail

# The program's: to build it (-DBUILD_TESTING=OFF) and to run it.
program=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n qt6-wayland libgl-dev libfontconfig-dev libxcb1-dev
  libjpeg62-turbo-dev
  fonts-ipafont-gothic fonts-liberation2
)
# The tests': GoogleTest, real windows under Xvfb with and without a window
# manager, the benchmark's keys (XTest), the fuzzers, the package's checks.
tests=(
  libgtest-dev libturbojpeg0-dev
  xvfb libxtst-dev libxdamage-dev xdotool x11-utils imagemagick python3 dbus-daemon openbox weston xwayland
  libfuse3-dev fuse3
  at-spi2-core python3-pyatspi
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream man-db shared-mime-info libgdk-pixbuf2.0-bin lintian
)
packages=("${program[@]}")
[ "${1:-}" = --program ] || packages+=("${tests[@]}")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
