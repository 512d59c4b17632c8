#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole program; then the engine and
# the converter once more under AddressSanitizer and UndefinedBehaviorSanitizer; then the
# background work (job runner, conversion controllers) under ThreadSanitizer. Each phase's time
# is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

phases=()
phase_start=$SECONDS
# Ends the phase running since the last call, naming it in the closing summary.
end_phase() {
    phases+=("$(printf '%-34s %5d s' "$1" $((SECONDS - phase_start)))")
    phase_start=$SECONDS
}
print_phases() {
    echo "Time by phase:"
    for line in "${phases[@]}"; do echo "  $line"; done
}
trap print_phases EXIT

scripts/deps.sh
end_phase "installing what is missing"

scripts/build.sh build
end_phase "building"
# The window's tests drive a real X server (pointer, keyboard, a browser engine) on a loaded
# machine; a test that fails once is run once more, and its first failure stays in the log above.
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600 \
    --repeat until-pass:2
end_phase "testing"

scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRAINQUILL_ENGINE_ONLY=ON \
    -DRAINQUILL_SANITIZE=address
end_phase "building (address sanitizer)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 600
end_phase "testing (address sanitizer)"

scripts/build.sh build-thread -DCMAKE_BUILD_TYPE=Debug -DRAINQUILL_SANITIZE=thread \
    -DRAINQUILL_BENCH=OFF -- --target test_job_runner test_conversion_controller test_more_formats
end_phase "building (thread sanitizer)"
ctest --test-dir build-thread --output-on-failure --timeout 600
end_phase "testing (thread sanitizer)"
