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

source scripts/screenshot-common.sh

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

take_screenshots() {
    local lang=$1 out_dir=$2
    make_settings_folder
    presets_file >"$tmp/config/Marrowfen/presets.json"
    export LANGUAGE=$lang LANG=C.UTF-8
    local window
    start_window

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
    shoot_window "$out_dir/presets-manager-$lang.png" "$manager"
}

if [ "${1:-}" = --inside-xvfb ]; then
    take_screenshots "$2" "$3"
    exit 0
fi
need_tools Xvfb xdotool import
cmake --build "$build" --target rainquill
for lang in zh_CN zh_TW en; do
    RAINQUILL_TEST_SCREEN=1024x768x24 tests/run-under-xvfb.sh "$0" --inside-xvfb "$lang" \
        "$(pwd)/docs"
done
