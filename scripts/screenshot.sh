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

source scripts/screenshot-common.sh

take_screenshot() {
    make_settings_folder
    local window
    start_window
    put_on_clipboard "$kSampleText"
    xdotool mousemove --window "$window" "${kInputPoint[@]}" click 1
    xdotool key --clearmodifiers ctrl+v
    sleep 0.5
    xdotool mousemove --window "$window" "${kConvertPoint[@]}" click 1
    # Move the pointer out of the way so no hover highlight shows.
    xdotool mousemove 0 0
    sleep "$kPreviewWait"
    shoot_window "$out" "$window"
}

if [ "${1:-}" = --inside-xvfb ]; then
    out=$2
    take_screenshot
    exit 0
fi
out=${1:-docs/screenshot.png}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac

need_tools Xvfb xdotool xclip import
if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" >/dev/null
fi
cmake --build "$build" --target rainquill
RAINQUILL_TEST_SCREEN=1024x768x24 tests/run-under-xvfb.sh "$0" --inside-xvfb "$out"
