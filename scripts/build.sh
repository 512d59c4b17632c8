#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as the first argument). Arguments up to
# "--" go to the configuration, those after it to the build (a --target list, say).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
configure=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    configure+=("$1")
    shift
done
[ $# -gt 0 ] && shift
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$dir/CMakeCache.txt" ] && generator=()
cmake -S . -B "$dir" "${generator[@]}" "${configure[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "$@"
