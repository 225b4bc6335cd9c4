#!/usr/bin/env bash
# The whole test suite on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
#   check-sanitize.sh [BUILD_DIR [CTEST_ARGS...]]   (default build-sanitize, every test)
# CTEST_ARGS pick tests as ctest takes them, e.g. `-R '^scanner\.'` to run one part again.
# Every report fails the run, also one from a program a test starts (the simulators,
# helvant-report) whose own exit status the test does not look at: the sanitizers write their
# reports into BUILD_DIR/sanitizer-reports/, and any file there at the end is a failure.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build-sanitize}
shift || true
jobs=${JOBS:-2}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHELVANT_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build "$build" -j "$jobs"

reports=$(cd "$build" && pwd)/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"

status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" "$@") || status=$?

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
    for f in "${found[@]}"; do
        echo "== $f"
        cat "$f"
    done
    echo "check-sanitize: ${#found[@]} sanitizer report(s), see above" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "check-sanitize: the tests failed" >&2
    exit "$status"
fi
echo "check-sanitize: no sanitizer report"
