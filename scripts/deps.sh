#!/usr/bin/env bash
# Installs the Debian 12 packages Rainquill needs to build, run and test, when any is missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginecore6-bin libicu-dev
    libfontconfig-dev libxcb1-dev libgl-dev libglx-dev libgl1-mesa-dri libegl1 libxkbcommon-x11-0 libxcb-cursor0
    qt6-wayland qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
    fonts-noto-cjk fonts-noto-color-emoji
    libbenchmark-dev
    xvfb xauth xdotool xclip x11-xserver-utils imagemagick weston dbus-daemon
    at-spi2-core python3-pyatspi
    desktop-file-utils appstream dpkg-dev file man-db
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [[ "$status" == ii* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
