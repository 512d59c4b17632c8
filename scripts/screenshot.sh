#!/usr/bin/env bash
# Retakes the README's screenshot (docs/screenshot.png, or the file given): builds the window if
# needed, starts it on a private Xvfb with sample colours in a throw-away settings folder, pastes a
# sample text, presses the convert button and photographs the window once the preview is drawn.
# Needs Xvfb, xdotool, xclip and ImageMagick's import (scripts/deps.sh installs them).
# RAINQUILL_BUILD_DIR picks the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${RAINQUILL_BUILD_DIR:-build}

# Positions inside the window's client area, which is laid out in fixed pixels: the middle of
# the input text and of the convert button "↓转换＆预览↓".
readonly kInputPoint=(315 76)
readonly kConvertPoint=(278 198)
# Time for the browser to draw the preview after the convert button.
readonly kPreviewWait=4

# The icon's colours, stored as 0x00BBGGRR. Style 5 blends the four corners: slot 1 red at the
# top left, slot 3 orange at the top right, slot 4 blue at the bottom left, slot 6 violet at the
# bottom right; slots 2 (yellow) and 5 (green) wait for another style.
readonly kSettings='[General]
Color1=3947775
Color2=3924735
Color3=2006783
Color4=16752187
Color5=8838207
Color6=16735392
SelectStyle=5'

kSampleText='彩笔 Rainquill：把普通文字变成渐变彩色文字
Type or paste a text, pick one of seven styles and up to
six colours, press ↓转换＆预览↓ and copy the result as
forum BBCode, BBCode with "#" colours or HTML font tags.
颜色可以从调色板选，也可以从屏幕上任意一点取色。
Gradient-coloured text for forums and web pages!'

# The sample in English for a window that speaks English (LANG=en_US.UTF-8 scripts/screenshot.sh).
if [[ "${LANGUAGE:-${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}}" == en* ]]; then
    kSampleText='Rainquill: plain text becomes gradient-coloured text
Type or paste a text, pick one of seven styles and up to
six colours, press Convert & Preview and copy the result as
forum BBCode, BBCode with "#" colours or HTML font tags.
Pick colours from a chooser or from any pixel of the screen.
Gradient-coloured text for forums and web pages!'
fi

app_pid=""
clip_pid=""
tmp=""
clean_up() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    [ -z "$clip_pid" ] || kill "$clip_pid" 2>/dev/null || true
    [ -z "$tmp" ] || rm -rf "$tmp"
}

take_screenshot() {
    tmp=$(mktemp -d)
    trap clean_up EXIT

    # A settings folder of its own, so the user's colours stay untouched; browser data too.
    mkdir -p "$tmp/config/Marrowfen"
    printf '%s\n' "$kSettings" >"$tmp/config/Marrowfen/BrindleboxPro11.conf"
    mkdir -m 700 "$tmp/runtime"
    export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
    export XDG_RUNTIME_DIR=$tmp/runtime

    "$build/src/app/rainquill" >"$tmp/rainquill.log" 2>&1 &
    app_pid=$!

    local window="" tries=0
    while [ -z "$window" ]; do
        window=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Brindlebox' 2>/dev/null |
            head -n 1 || true)
        tries=$((tries + 1))
        if [ "$tries" -gt 60 ] || ! kill -0 "$app_pid" 2>/dev/null; then
            echo "The window did not appear:" >&2
            cat "$tmp/rainquill.log" >&2
            exit 1
        fi
        [ -n "$window" ] || sleep 0.5
    done
    sleep 2
    # The window is made again once the preview's browser is there: look it up afresh.
    window=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Brindlebox' | head -n 1)

    printf '%s' "$kSampleText" >"$tmp/sample.txt"
    xclip -quiet -selection clipboard -in "$tmp/sample.txt" >/dev/null 2>&1 &
    clip_pid=$!
    sleep 0.5
    xdotool mousemove --window "$window" "${kInputPoint[@]}" click 1
    xdotool key --clearmodifiers ctrl+v
    sleep 0.5
    xdotool mousemove --window "$window" "${kConvertPoint[@]}" click 1
    # Move the pointer out of the way so no hover highlight shows.
    xdotool mousemove 0 0
    sleep "$kPreviewWait"

    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    mkdir -p "$(dirname "$out")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out"
    echo "Wrote $out (${WIDTH}x${HEIGHT})"
}

if [ "${1:-}" = --inside-xvfb ]; then
    out=$2
    take_screenshot
    exit 0
fi
out=${1:-docs/screenshot.png}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac

for tool in Xvfb xdotool xclip import; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run scripts/deps.sh" >&2
        exit 1
    }
done
if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" >/dev/null
fi
cmake --build "$build" --target rainquill
RAINQUILL_TEST_SCREEN=1024x768x24 tests/run-under-xvfb.sh "$0" --inside-xvfb "$out"
