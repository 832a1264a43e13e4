#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on a copy of its seed
# corpus: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVLO_FUZZ_BUILD_DIR:-$top/build-fuzz}"
seconds="${1:-60}"
shift || true

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVLO_FUZZ=ON -DTAVLO_BUILD_TESTS=OFF -DTAVLO_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in "$top"/fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
    binary="$build/fuzz/fuzz_$target"
    [ -x "$binary" ] || { echo "no fuzz target $target"; exit 1; }
    mkdir -p "$work/$target"
    cp "$top/fuzz/corpus/$target/"* "$work/$target/"
    echo "fuzz_$target: ${seconds}s"
    (cd "$work" && "$binary" -max_total_time="$seconds" -print_final_stats=1 "$work/$target" 2>&1 |
        grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Test unit written|==[0-9]+==" || true)
    # libFuzzer leaves a crash-* or leak-* file for any finding.
    if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* > /dev/null 2>&1; then
        mkdir -p "$top/build-fuzz-findings"
        cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$top/build-fuzz-findings/" 2> /dev/null || true
        echo "fuzz_$target found a fault; inputs kept in build-fuzz-findings/"
        exit 1
    fi
done
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each with no finding"
