#!/usr/bin/env bash
# Photographs the window with the colour ramp chosen, its editor in the style column and a stop
# focused, a sample text converted with it, in the window's three languages: docs/ramp-editor-<lang>.png for zh_CN, zh_TW and en.
# RAINQUILL_SCALE (say 1.5 or 2) takes them at that scale instead, into the folder given as the
# first argument (default docs). Each run starts the window on a private Xvfb with a throw-away
# settings folder. Needs Xvfb, xdotool, xclip and ImageMagick's import (scripts/deps.sh installs them).
# RAINQUILL_BUILD_DIR picks the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${RAINQUILL_BUILD_DIR:-build}

# A ramp of five stops, one of them off the even spread, chosen over style 5.
readonly kSettings='[General]
Color1=3947775
Color2=3924735
Color3=2006783
Color4=16752187
Color5=8838207
Color6=16735392
SelectStyle=5

[Ramp]
Stops="E0303C,FF9A1E@20,F5E14B,3CB4A0@70,6040D0"
Chosen=true'

kSampleText='多色渐变：任意多个颜色，各在自己的位置
A colour ramp: any number of colours, each in its place
多色漸層：任意多個顏色，各在自己的位置'

source scripts/screenshot-common.sh

take_screenshot() {
    local lang=$1 out=$2
    make_settings_folder
    export LANGUAGE=$lang LANG=C.UTF-8
    [ -z "${RAINQUILL_SCALE:-}" ] || export QT_SCALE_FACTOR=$RAINQUILL_SCALE
    local window
    start_window
    xdotool windowfocus --sync "$window"
    # The sample pasted into the input and converted there (Ctrl+Enter).
    put_on_clipboard "$kSampleText"
    # From the style list past the ramp's five stops and four commands into the input.
    xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool key --clearmodifiers ctrl+v
    sleep 0.5
    xdotool key --clearmodifiers ctrl+Return
    sleep 4
    # Back past the commands to the stop last focused, the fifth, and on to the fourth.
    xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
    xdotool mousemove 0 0
    sleep 1
    shoot_window "$out" "$window"
}

if [ "${1:-}" = --inside-xvfb ]; then
    take_screenshot "$2" "$3"
    exit 0
fi
need_tools Xvfb xdotool xclip import
out_dir=${1:-docs}
case "$out_dir" in /*) ;; *) out_dir="$(pwd)/$out_dir" ;; esac
suffix=${RAINQUILL_SCALE:+-x$RAINQUILL_SCALE}
cmake --build "$build" --target rainquill
for lang in zh_CN zh_TW en; do
    RAINQUILL_TEST_SCREEN=1280x1024x24 tests/run-under-xvfb.sh "$0" --inside-xvfb "$lang" \
        "$out_dir/ramp-editor-$lang$suffix.png"
done
