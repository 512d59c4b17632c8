#!/usr/bin/env bash
# Runs one test program natively on Wayland: in a private headless Weston compositor of its own,
# with Qt's wayland plugin, in what looks to the program like a Wayland session. Works as root and
# without any display.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2; }

# Wayland clients and compositors want a runtime folder only the user can enter.
runtime=$(mktemp -d)
chmod 0700 "$runtime"
socket="rainquill-test-$$"
weston_pid=""
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" \
    --width="${RAINQUILL_TEST_WIDTH:-1280}" --height="${RAINQUILL_TEST_HEIGHT:-1024}" \
    --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!

for _ in $(seq 300); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "Weston did not start:" >&2
    cat "$runtime/weston.log" >&2 || true
    exit 1
fi

export XDG_RUNTIME_DIR="$runtime"
export WAYLAND_DISPLAY="$socket"
export XDG_SESSION_TYPE=wayland
export QT_QPA_PLATFORM=wayland
unset DISPLAY
status=0
"$@" || status=$?
exit "$status"
