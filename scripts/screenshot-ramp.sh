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

wait_for_window() {
    local window="" tries=0
    while [ -z "$window" ]; do
        window=$(xdotool search --onlyvisible --pid "$app_pid" --name Brindlebox 2>/dev/null |
            tail -n 1 || true)
        tries=$((tries + 1))
        if [ "$tries" -gt 60 ] || ! kill -0 "$app_pid" 2>/dev/null; then
            echo "The window did not appear:" >&2
            cat "$tmp/rainquill.log" >&2
            exit 1
        fi
        [ -n "$window" ] || sleep 0.5
    done
    echo "$window"
}

take_screenshot() {
    local lang=$1 out=$2
    tmp=$(mktemp -d)
    trap clean_up EXIT
    mkdir -p "$tmp/config/Marrowfen"
    printf '%s\n' "$kSettings" >"$tmp/config/Marrowfen/BrindleboxPro11.conf"
    mkdir -m 700 "$tmp/runtime"
    export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
    export XDG_RUNTIME_DIR=$tmp/runtime LANGUAGE=$lang LANG=C.UTF-8
    [ -z "${RAINQUILL_SCALE:-}" ] || export QT_SCALE_FACTOR=$RAINQUILL_SCALE

    "$build/src/app/rainquill" >"$tmp/rainquill.log" 2>&1 &
    app_pid=$!
    wait_for_window >/dev/null
    # Time to paint on a busy machine; the window is made anew when the preview's browser comes.
    sleep 6
    local window
    window=$(wait_for_window)
    xdotool windowfocus --sync "$window"
    # The sample pasted into the input and converted there (Ctrl+Enter).
    printf '%s' "$kSampleText" >"$tmp/sample.txt"
    xclip -quiet -selection clipboard -in "$tmp/sample.txt" >/dev/null 2>&1 &
    clip_pid=$!
    sleep 0.5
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
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    mkdir -p "$(dirname "$out")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out"
    echo "Wrote $out"
}

if [ "${1:-}" = --inside-xvfb ]; then
    take_screenshot "$2" "$3"
    exit 0
fi
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run scripts/deps.sh" >&2
        exit 1
    }
done
out_dir=${1:-docs}
case "$out_dir" in /*) ;; *) out_dir="$(pwd)/$out_dir" ;; esac
suffix=${RAINQUILL_SCALE:+-x$RAINQUILL_SCALE}
cmake --build "$build" --target rainquill
for lang in zh_CN zh_TW en; do
    RAINQUILL_TEST_SCREEN=1280x1024x24 tests/run-under-xvfb.sh "$0" --inside-xvfb "$lang" \
        "$out_dir/ramp-editor-$lang$suffix.png"
done
