#!/usr/bin/env bash
# Runs a program with accessibility on, as it runs beside a screen reader: on a private session
# bus with the AT-SPI bus (and its registry) started on it. Use it inside run-under-xvfb.sh:
#
#   tests/run-under-xvfb.sh tests/run-with-screen-reader-bus.sh PROGRAM [ARGS...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2; }
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "$launcher is missing (Debian package at-spi2-core)" >&2; exit 1; }

exec dbus-run-session -- bash -c '
    launcher=$1; shift
    "$launcher" --launch-immediately &
    launcher_pid=$!
    trap "kill $launcher_pid 2>/dev/null || true" EXIT
    # The bus is up once the launcher answers for its address.
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.1
    done
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    status=0
    "$@" || status=$?
    exit "$status"
' bash "$launcher" "$@"
