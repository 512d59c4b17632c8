#!/usr/bin/env bash
# Photographs the presets button, its menu open, and the presets manager, in the window's three
# languages: docs/presets-button-<lang>.png, docs/presets-menu-<lang>.png and
# docs/presets-manager-<lang>.png for zh_CN, zh_TW and en. Each run starts the window on a private Xvfb with a throw-away settings folder
# that holds sixty saved presets, more than the menu has room for.
# Needs Xvfb, xdotool and ImageMagick's import (scripts/deps.sh installs them).
# RAINQUILL_BUILD_DIR picks the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${RAINQUILL_BUILD_DIR:-build}

# Inside the window's client area: the middle of the presets button under the colour buttons.
readonly kPresetsButtonPoint=(57 203)
readonly kSettings='[General]
Color1=3947775
Color2=3924735
Color3=2006783
Color4=16752187
Color5=8838207
Color6=16735392
SelectStyle=5'
# Saved presets: a name and six colours as RRGGBB; style and background vary with the number.
readonly kNames=(晨曦 薄荷 Sunrise 深海 Lavender 琥珀 "Forest walk" 樱花 Ember 极光 Glacier 秋叶
    "Neon night" 暮色 Citrus 青瓷 Coral 星空 Meadow 胭脂)

app_pid=""
tmp=""
clean_up() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    [ -z "$tmp" ] || rm -rf "$tmp"
}

presets_file() {
    local i name r g b
    printf '{"format": "rainquill-presets", "version": 1, "presets": [\n'
    for ((i = 0; i < 60; i++)); do
        name=${kNames[i % ${#kNames[@]}]}
        [ "$i" -lt "${#kNames[@]}" ] || name="$name $((i / ${#kNames[@]} + 1))"
        r=$(((i * 53 + 40) % 256)) g=$(((i * 97 + 120) % 256)) b=$(((i * 31 + 200) % 256))
        printf '  {"name": "%s", "style": %d, "colors": ["#%02X%02X%02X", "#%02X%02X%02X", ' \
            "$name" $((i % 7)) "$r" "$g" "$b" "$g" "$b" "$r"
        printf '"#%02X%02X%02X", "#%02X%02X%02X", "#%02X%02X%02X", "#%02X%02X%02X"]}%s\n' \
            "$b" "$r" "$g" 255 "$g" 64 64 "$r" 255 "$b" 200 "$g" "$([ "$i" -lt 59 ] && echo ,)"
    done
    printf ']}\n'
}

# The window of the running program whose name matches, once it is shown.
wait_for_window() {
    local name=$1 window="" tries=0
    while [ -z "$window" ]; do
        window=$(xdotool search --onlyvisible --pid "$app_pid" --name "$name" 2>/dev/null |
            tail -n 1 || true)
        tries=$((tries + 1))
        if [ "$tries" -gt 60 ] || ! kill -0 "$app_pid" 2>/dev/null; then
            echo "No window '$name' appeared:" >&2
            cat "$tmp/rainquill.log" >&2
            exit 1
        fi
        [ -n "$window" ] || sleep 0.5
    done
    echo "$window"
}

# Photographs the rectangle (x y width height) of the screen.
shoot() {
    local out=$1
    mkdir -p "$(dirname "$out")"
    import -window root -crop "${4}x${5}+${2}+${3}" +repage -strip "$out"
    echo "Wrote $out"
}

take_screenshots() {
    local lang=$1 out_dir=$2
    tmp=$(mktemp -d)
    trap clean_up EXIT
    mkdir -p "$tmp/config/Marrowfen"
    printf '%s\n' "$kSettings" >"$tmp/config/Marrowfen/BrindleboxPro11.conf"
    presets_file >"$tmp/config/Marrowfen/presets.json"
    mkdir -m 700 "$tmp/runtime"
    export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
    export XDG_RUNTIME_DIR=$tmp/runtime LANGUAGE=$lang LANG=C.UTF-8

    "$build/src/app/rainquill" >"$tmp/rainquill.log" 2>&1 &
    app_pid=$!
    local window
    wait_for_window Brindlebox >/dev/null
    # Time to paint on a busy machine; the window is made anew when the preview's browser comes.
    sleep 6
    window=$(wait_for_window Brindlebox)

    # The window with its presets button.
    local X Y WIDTH HEIGHT SCREEN_HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    shoot "$out_dir/presets-button-$lang.png" "$X" "$Y" "$WIDTH" "$HEIGHT"

    # The menu, open by its button, with the window behind it; a menu of a screenful stands from
    # the screen's top to its foot.
    xdotool mousemove --window "$window" "${kPresetsButtonPoint[@]}" click 1
    sleep 2
    SCREEN_HEIGHT=$(xdotool getdisplaygeometry | cut -d' ' -f2)
    shoot "$out_dir/presets-menu-$lang.png" "$X" 0 "$WIDTH" "$SCREEN_HEIGHT"

    # The manager, from the menu's sixth item from its end, past the commands to reverse and to
    # import presets and gradient text (and the undo, disabled, which the keys pass over).
    xdotool key End Up Up Up Up Up Up Return
    local manager
    manager=$(wait_for_window '管理预设|管理預設|Manage presets')
    sleep 3
    eval "$(xdotool getwindowgeometry --shell "$manager" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    shoot "$out_dir/presets-manager-$lang.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}

if [ "${1:-}" = --inside-xvfb ]; then
    take_screenshots "$2" "$3"
    exit 0
fi
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run scripts/deps.sh" >&2
        exit 1
    }
done
cmake --build "$build" --target rainquill
for lang in zh_CN zh_TW en; do
    RAINQUILL_TEST_SCREEN=1024x768x24 tests/run-under-xvfb.sh "$0" --inside-xvfb "$lang" \
        "$(pwd)/docs"
done
