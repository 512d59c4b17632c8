# Shared by the screenshot scripts (sourced, not run): the window started on the private Xvfb
# with a throw-away settings folder, found once shown, and parts of the screen photographed.
# The sourcing script sets `build` and `kSettings` (the settings file's text) first.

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

# Makes the throw-away folders, with kSettings as the settings file; the folder for the
# program's other files is "$tmp/config/Marrowfen".
make_settings_folder() {
    tmp=$(mktemp -d)
    trap clean_up EXIT
    mkdir -p "$tmp/config/Marrowfen"
    printf '%s\n' "$kSettings" >"$tmp/config/Marrowfen/BrindleboxPro11.conf"
    mkdir -m 700 "$tmp/runtime"
    export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
    export XDG_RUNTIME_DIR=$tmp/runtime
}

# The window of the running program whose name matches (default the main window), once shown.
wait_for_window() {
    local name=${1:-Brindlebox} window="" tries=0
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

# Starts the program and sets `window` to its main window once it has settled: the window is
# made anew when the preview's browser comes, and a busy machine needs time to paint. (Not to be
# called in a $(...): app_pid must stay set for clean_up.)
start_window() {
    "$build/src/app/rainquill" >"$tmp/rainquill.log" 2>&1 &
    app_pid=$!
    wait_for_window >/dev/null
    sleep 6
    window=$(wait_for_window)
}

# Puts the text on the clipboard, held by xclip until clean_up.
put_on_clipboard() {
    printf '%s' "$1" >"$tmp/clipboard.txt"
    xclip -quiet -selection clipboard -in "$tmp/clipboard.txt" >/dev/null 2>&1 &
    clip_pid=$!
    sleep 0.5
}

# Photographs the rectangle (x y width height) of the screen into the file.
shoot() {
    local out=$1
    mkdir -p "$(dirname "$out")"
    import -window root -crop "${4}x${5}+${2}+${3}" +repage -strip "$out"
    echo "Wrote $out"
}

# Photographs a window.
shoot_window() {
    local out=$1 X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$2" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    shoot "$out" "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# Stops unless every tool named is installed.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "$tool is missing: run scripts/deps.sh" >&2
            exit 1
        }
    done
}
