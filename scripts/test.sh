#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole program, then the engine and
# the converter once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

scripts/build.sh build
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600

scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRAINQUILL_ENGINE_ONLY=ON \
    -DRAINQUILL_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 600
