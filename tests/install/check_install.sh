#!/usr/bin/env bash
# Checks what reaches a user's machine, from a finished build tree:
#   check_install.sh tree BUILD_DIR VERSION LIBDIR   `cmake --install` into a temporary prefix
#   check_install.sh deb  BUILD_DIR VERSION LIBDIR   the Debian package that CPack makes
# LIBDIR is the build's library folder below the prefix (lib, lib64 or lib/x86_64-linux-gnu).
# Both work in a temporary folder of their own and never install into the system; the package is
# only tried against this system's packages (apt-get --simulate).
# CMAKE_COMMAND and CPACK_COMMAND name the tools of the build (cmake and cpack by default).
set -euo pipefail
# The checks read and render UTF-8 text (the manual page names the styles in Chinese). Without a
# locale, as on a fresh minimal system, man formats for a plain ASCII terminal, where troff warns
# about every Chinese character; so every tool here runs in the UTF-8 C locale, whatever the
# caller has set. glibc always provides it.
export LC_ALL=C.UTF-8
unset LANGUAGE

mode=${1:?mode: tree or deb}
build=${2:?build folder}
version=${3:?project version}
libdir=${4:?library folder}
here=$(cd "$(dirname "$0")" && pwd)
cmake_cmd=${CMAKE_COMMAND:-cmake}
cpack_cmd=${CPACK_COMMAND:-cpack}
app_id=org.example.Rainquill
# ctest's code for a skipped test, used when a checking tool is missing.
skip=77

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

need() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/deps.sh installs it)"
            exit "$skip"
        fi
    done
}

mapfile -t expected < <(sed "s|^LIBDIR/|$libdir/|" "$here/expected_files.txt")

# Runs a command quietly and shows its output only when it fails.
quietly() {
    local log="$tmp/command.log"
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "FAIL: $*" >&2
        exit 1
    fi
}

desktop_key() { sed -n "s/^$1=//p" "$2" | head -n 1; }

check_tree() {
    need desktop-file-validate appstreamcli file readelf
    local root=$tmp/root prefix=$tmp/root/usr
    quietly "$cmake_cmd" --install "$build" --prefix "$prefix"

    for f in "${expected[@]}"; do
        [ -f "$prefix/$f" ] || fail "not installed: $f"
    done
    [ "$failures" -eq 0 ] || return 0
    for f in bin/rainquill bin/rainquill-text; do
        [ -x "$prefix/$f" ] || fail "not executable: $f"
    done

    # The window shows before the browser engine loads: only the preview module, which the
    # program loads from LIBDIR/rainquill once its window is on screen, links Qt WebEngine.
    readelf -d "$prefix/bin/rainquill" | grep -q 'NEEDED.*libQt6WebEngine' &&
        fail "the program links Qt WebEngine itself"
    readelf -d "$prefix/$libdir/rainquill/librainquill-preview.so" | grep -q 'NEEDED.*libQt6WebEngineCore' ||
        fail "the preview module does not link Qt WebEngine"

    local icons=$prefix/share/icons/hicolor
    for size in 48 256; do
        file -b "$icons/${size}x${size}/apps/$app_id.png" | grep -q "^PNG image data, $size x $size," ||
            fail "the ${size}x${size} icon is not a $size pixel PNG"
    done
    file -b "$icons/scalable/apps/$app_id.svg" | grep -q "SVG" || fail "the scalable icon is no SVG"

    local desktop=$prefix/share/applications/$app_id.desktop
    local report
    report=$(desktop-file-validate "$desktop" 2>&1) || true
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    local exec icon
    exec=$(desktop_key Exec "$desktop")
    icon=$(desktop_key Icon "$desktop")
    local program=${exec%% *}
    [ -x "$prefix/bin/$program" ] || fail "the menu entry starts '$program', which is not installed"
    [ "$exec" = "$program" ] || fail "the menu entry passes arguments to the window: '$exec'"
    # The browser's sandbox is switched off only by the program itself, and only for root.
    if grep -Eiq 'sandbox|seccomp|QTWEBENGINE_CHROMIUM_FLAGS' "$desktop"; then
        fail "the menu entry touches the browser's sandbox"
    fi
    [ -n "$(find "$icons" -name "$icon.png" -o -name "$icon.svg")" ] ||
        fail "the menu entry's icon '$icon' is not installed"

    # validate-tree checks the metainfo file and that its desktop entry is installed beside it.
    report=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli: $report"
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    grep -q "<icon type=\"stock\">$icon</icon>" "$metainfo" ||
        fail "the metainfo names another icon than the menu entry"

    local converter=$prefix/bin/rainquill-text
    "$converter" --version | grep -qF "$version" ||
        fail "the installed converter does not report version $version"
    [ -n "$(printf 'Hi\n' | "$converter")" ] || fail "the installed converter wrote nothing"

    local manual=$prefix/share/man/man1/rainquill-text.1.gz
    if command -v man >/dev/null; then
        report=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null) || true
        [ -z "$report" ] || fail "the manual page has roff warnings: $report"
    else
        echo "NOTE: man is not installed, so the manual page was not rendered"
    fi
    # The manual page and --help must name the same options.
    local in_help in_manual
    in_help=$("$converter" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    in_manual=$(gzip -dc "$manual" | sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ "$in_help" = "$in_manual" ] ||
        fail "options differ between --help and the manual page:
$(diff <(echo "$in_help") <(echo "$in_manual") | grep '^[<>]')"
}

check_deb() {
    need dpkg-deb dpkg dpkg-shlibdeps
    # The package is for the release it is built on, and its version says which.
    local release
    release=$( (. /etc/os-release && case "${ID:-}" in
        debian) [ -z "${VERSION_ID:-}" ] || echo "~deb${VERSION_ID}u1" ;;
        ubuntu) [ -z "${VERSION_ID:-}" ] || echo "~ubuntu${VERSION_ID}.1" ;;
    esac) || true)
    local package_version=$version$release
    quietly "$cpack_cmd" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out"
    local debs=("$tmp"/out/rainquill_"$package_version"_*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        fail "expected one rainquill_${package_version}_*.deb, got: $(ls "$tmp/out")"
        return 0
    fi
    local deb=${debs[0]}

    [ "$(dpkg-deb -f "$deb" Package)" = rainquill ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$package_version" ] || fail "package version"
    local depends names
    depends=$(dpkg-deb -f "$deb" Depends)
    names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/' | sort -u)
    # Needed at run time, though no program links them: the browser's helper process, a font
    # for the Chinese texts, one for colour emoji, Qt's Chinese translations and Qt's Wayland
    # plugin.
    for p in libqt6webenginecore6-bin fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n \
        qt6-wayland; do
        grep -qx "$p" <<<"$names" || fail "Depends lacks $p: $depends"
    done
    # The screen eyedropper of Wayland sessions.
    grep -qw xdg-desktop-portal <<<"$(dpkg-deb -f "$deb" Recommends)" ||
        fail "Recommends lacks xdg-desktop-portal"

    local listing
    listing=$(dpkg-deb -c "$deb")
    for f in "${expected[@]}"; do
        grep -qE " \./usr/$f\$" <<<"$listing" || fail "not in the package: /usr/$f"
    done
    local stray
    stray=$(awk '{print $6}' <<<"$listing" | grep -vE '^\./(usr/.*)?$' || true)
    [ -z "$stray" ] || fail "files outside /usr: $stray"
    awk '{print $2}' <<<"$listing" | grep -qvx root/root && fail "files not owned by root"

    # dpkg-shlibdeps works out what the linked libraries demand, the preview module's included;
    # Depends must grant all of it.
    dpkg-deb -x "$deb" "$tmp/root"
    mkdir -p "$tmp/shlibs/debian"
    printf 'Source: rainquill\n\nPackage: rainquill\nArchitecture: any\n' >"$tmp/shlibs/debian/control"
    local demanded
    demanded=$(cd "$tmp/shlibs" &&
        dpkg-shlibdeps -O "$tmp"/root/usr/bin/* "$tmp"/root/usr/"$libdir"/rainquill/* 2>"$tmp/shlibdeps.log") || {
        cat "$tmp/shlibdeps.log" >&2
        fail "dpkg-shlibdeps failed"
        return 0
    }
    local item name minimum granted
    while read -r item; do
        [ -n "$item" ] || continue
        name=${item%% *}
        minimum=$(sed -nE 's/.*\(>= ([^)]+)\).*/\1/p' <<<"$item")
        granted=$(granted_version "$name" "$depends")
        if [ -z "$granted" ]; then
            fail "Depends lacks $item"
        elif [ -n "$minimum" ] && ! dpkg --compare-versions "${granted#=}" ge "$minimum"; then
            granted=${granted#=}
            fail "Depends allows $name ${granted:-of any version}, but the programs need $item"
        fi
    done < <(tr ',' '\n' <<<"${demanded#shlibs:Depends=}" | sed 's/^ *//')

    # And it installs here, on the release it was built on: apt finds every package it depends
    # on, in a version that will do.
    if command -v apt-get >/dev/null; then
        local report
        report=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1) ||
            fail "the package does not install on this system: $report"
    else
        echo "NOTE: apt-get is not installed, so the package was not tried against this system"
    fi
}

# "=" and the highest version Depends ($2) asks of package $1 (just "=" when it asks for any), or
# nothing when Depends does not name the package. A package may be named more than once, by the
# package's own list and by the libraries' needs.
granted_version() {
    local want=$1 entry version best="" named=""
    while read -r entry; do
        [ "${entry%% *}" = "$want" ] || continue
        named=yes
        version=$(sed -nE 's/.*\(>= ([^)]+)\).*/\1/p' <<<"$entry")
        if [ -n "$version" ] && { [ -z "$best" ] || dpkg --compare-versions "$version" gt "$best"; }; then
            best=$version
        fi
    done < <(tr ',' '\n' <<<"$2" | sed 's/^ *//')
    [ -z "$named" ] || echo "=$best"
}

case "$mode" in
    tree) check_tree ;;
    deb) check_deb ;;
    *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "OK: $mode"
