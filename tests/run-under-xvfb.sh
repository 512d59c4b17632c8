#!/usr/bin/env bash
# Runs one test program on a private Xvfb display of its own, so GUI tests never share a screen,
# a pointer grab or a clipboard, and never touch the user's desktop.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2; }

screen="${RAINQUILL_TEST_SCREEN:-1280x1024x24}"
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/displayfd"

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo_dir/displayfd" \
    >"$fifo_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT

display=""
if ! read -r -t 30 display <"$fifo_dir/displayfd" || [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$fifo_dir/xvfb.log" >&2 || true
    exit 1
fi

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
# An X11 session, whatever session the tests were started from (tests that need another say so).
export XDG_SESSION_TYPE=x11
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
