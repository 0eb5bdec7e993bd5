#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), with
# sudo when not run as root. Nothing else is downloaded.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n qt6-wayland libgl-dev libfontconfig-dev
  libturbojpeg0-dev libjpeg62-turbo-dev
  googletest libgtest-dev libgmock-dev
  fonts-ipafont-gothic fonts-liberation2
  xvfb libxtst-dev xdotool x11-utils imagemagick python3 dbus-daemon openbox weston xwayland
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream man-db lintian
)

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
