#!/usr/bin/env bash
# Brings translations/*.ts up to date with the captions in the code (new ones come in
# unfinished, for Qt Linguist or scripts/fill_translations.py); the build turns them into the
# program's .qm resources.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
# The engine marks its captions without Qt, as RAINQUILL_TRANSLATE_NOOP(context, text).
"$lupdate" -no-obsolete -locations none -tr-function-alias QT_TRANSLATE_NOOP+=RAINQUILL_TRANSLATE_NOOP \
    src -ts translations/rainquill_en.ts translations/rainquill_zh_TW.ts
