#!/usr/bin/env bash
# Brings translations/*.ts up to date with the captions in the code (new ones come in
# unfinished, for Qt Linguist or scripts/fill_translations.py); the build turns them into the
# program's .qm resources. The work is the build's update_translations target (qt_add_lupdate in
# src/app/CMakeLists.txt, over all of src/ with the engine's RAINQUILL_TRANSLATE_NOOP), run in
# build/ or the folder given, which is configured first when it is not yet.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
if [ ! -f "$dir/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S . -B "$dir" "${generator[@]}" >/dev/null
fi
cmake --build "$dir" --target update_translations
