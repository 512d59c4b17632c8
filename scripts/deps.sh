#!/usr/bin/env bash
# Installs what Rainquill needs to build, run and test, when any of it is missing, with the
# system's own package manager: apt on Debian and Ubuntu, dnf on Fedora, pacman on Arch and
# zypper on openSUSE, and on the systems derived from them (ID and ID_LIKE in /etc/os-release).
# Runs the package manager directly as root, through sudo otherwise. On any other system it says
# what is needed and leaves the installing to the user: the build that follows names what it
# cannot find.
set -euo pipefail

# The same needs in each family's names: compiler and build tools; Qt 6 Widgets and WebEngine,
# the browser's helper process, the Linguist tools, Qt's translations and its Wayland plugin;
# ICU; what Qt's CMake files look for (fontconfig, xcb, OpenGL); the fonts of the Chinese
# captions and of emoji; Google Benchmark; and the tests' virtual displays (Xvfb, Weston), their
# X tools, a session bus and the install checks' validators.
debian_packages=(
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
fedora_packages=(
    gcc-c++ cmake ninja-build pkgconf-pkg-config
    qt6-qtbase-devel qt6-qtwebengine-devel qt6-qttools-devel qt6-linguist libicu-devel
    'pkgconfig(fontconfig)' 'pkgconfig(xcb)' 'pkgconfig(gl)' 'pkgconfig(egl)' mesa-dri-drivers
    'pkgconfig(xkbcommon-x11)' 'pkgconfig(xcb-cursor)'
    qt6-qtwayland qt6-qttranslations
    google-noto-sans-cjk-fonts google-noto-color-emoji-fonts
    google-benchmark-devel
    xorg-x11-server-Xvfb xorg-x11-xauth xdotool xclip xrandr ImageMagick weston dbus-daemon
    desktop-file-utils appstream file man-db binutils
)
arch_packages=(
    base-devel cmake ninja pkgconf
    qt6-base qt6-webengine qt6-tools icu
    fontconfig libxcb mesa libglvnd libxkbcommon-x11 xcb-util-cursor
    qt6-wayland qt6-translations
    noto-fonts-cjk noto-fonts-emoji
    benchmark
    xorg-server-xvfb xorg-xauth xdotool xclip xorg-xrandr imagemagick weston dbus
    desktop-file-utils appstream file man-db binutils
)
suse_packages=(
    gcc-c++ cmake ninja pkg-config
    qt6-base-devel qt6-webenginewidgets-devel qt6-linguist-devel qt6-tools-linguist libicu-devel
    'pkgconfig(fontconfig)' 'pkgconfig(xcb)' 'pkgconfig(gl)' 'pkgconfig(egl)' Mesa-dri
    'pkgconfig(xkbcommon-x11)' 'pkgconfig(xcb-cursor)'
    qt6-wayland qt6-translations
    google-noto-sans-cjk-fonts google-noto-coloremoji-fonts
    benchmark-devel
    xorg-x11-server-Xvfb xauth xdotool xclip xrandr ImageMagick weston dbus-1
    desktop-file-utils AppStream file man binutils
)

# The system's description; another file for the tests.
os_release=${RAINQUILL_OS_RELEASE:-/etc/os-release}

# The family of this system: its own ID first, then those it says it is like.
family() {
    local ids
    ids=$( (. "$os_release" 2>/dev/null && echo "${ID:-} ${ID_LIKE:-}") || true)
    for id in $ids; do
        case "$id" in
            debian | ubuntu) command -v dpkg-query >/dev/null && echo debian && return ;;
            fedora) command -v dnf >/dev/null && echo fedora && return ;;
            arch) command -v pacman >/dev/null && echo arch && return ;;
            opensuse* | suse | sles) command -v zypper >/dev/null && echo suse && return ;;
        esac
    done
    echo other
}

# Prints the packages of the list that are not installed, one a line.
missing_packages() {
    local p status
    case "$1" in
        debian)
            for p in "${debian_packages[@]}"; do
                status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
                [[ "$status" == ii* ]] || echo "$p"
            done
            ;;
        fedora | suse)
            local -n list="$1_packages"
            for p in "${list[@]}"; do
                rpm -q --whatprovides "$p" >/dev/null 2>&1 || echo "$p"
            done
            ;;
        arch)
            # -T prints what no installed package provides.
            pacman -T "${arch_packages[@]}" || true
            ;;
    esac
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

system=$(family)
if [ "$system" = other ]; then
    cat >&2 <<'EOF'
scripts/deps.sh installs packages on Debian, Ubuntu, Fedora, Arch and openSUSE (and the systems
derived from them) only. Here, install with your own package manager:
  to build: a C++17 compiler, CMake 3.22 or later, Ninja, pkg-config, Qt 6.4 or later (Base with
    Widgets, Concurrent, D-Bus, Network and Test; WebEngine; the Linguist tools), ICU, fontconfig
    and Google Benchmark;
  to run: Qt's Wayland plugin and translations, the Noto CJK and Noto Color Emoji fonts, and
    xdg-desktop-portal for picking screen colours in Wayland sessions;
  to test: Xvfb, xauth, xdotool, xclip, xrandr, ImageMagick, Weston, dbus-daemon,
    desktop-file-utils, AppStream, file, man and readelf.
Going on to the build, which names what it cannot find.
EOF
    exit 0
fi

mapfile -t missing < <(missing_packages "$system")
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
case "$system" in
    debian)
        export DEBIAN_FRONTEND=noninteractive
        as_root apt-get update -q
        as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
        ;;
    fedora) as_root dnf install -y "${missing[@]}" ;;
    arch) as_root pacman -S --needed --noconfirm "${missing[@]}" ;;
    suse) as_root zypper --non-interactive install --no-recommends "${missing[@]}" ;;
esac
