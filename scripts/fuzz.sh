#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs each for a while.
#   fuzz.sh [BUILD_DIR] [SECONDS]   (default build-fuzz, 60 seconds a target)
# Each target starts from its seed corpus in tests/fuzz/corpus/<target> and keeps what it finds
# new in BUILD_DIR/corpus/<target>. A failed property, a crash, a sanitizer report, a leak or an
# input that runs over 10 s stops that target, leaves the input as
# BUILD_DIR/findings/<target>-crash-<hash> (or -leak-, -timeout-) and fails the run; the others
# still run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build-fuzz}
seconds=${2:-60}
jobs=${JOBS:-2}

targets=(fuzz_board_replies fuzz_code_framer fuzz_value_texts fuzz_quick_search fuzz_workbook)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DHELVANT_BUILD_FUZZ=ON -DHELVANT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

build=$(cd "$build" && pwd)
mkdir -p "$build/findings"
export QT_QPA_PLATFORM=offscreen
failed=()
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    echo "== $t for ${seconds} s"
    if ! "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$root/tests/fuzz/corpus/$t" \
        >"$build/$t.log" 2>&1; then
        tail -n 40 "$build/$t.log"
        failed+=("$t")
    else
        grep -E '^stat::number_of_executed_units|^Done' "$build/$t.log" || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}; inputs in $build/findings/" >&2
    exit 1
fi
echo "fuzz: no finding"
