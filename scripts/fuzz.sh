#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on a copy of its seed
# corpus: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# SPDX-License-Identifier: MIT
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVLO_FUZZ_BUILD_DIR:-$top/build-fuzz}"
seconds="${1:-60}"
shift || true

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVLO_FUZZ=ON -DTAVLO_BUILD_TESTS=OFF -DTAVLO_BUILD_BENCH=OFF -DTAVLO_WERROR="${TAVLO_WERROR:-OFF}" > /dev/null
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
    set +e
    (cd "$work" && "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$work/$target" \
        > "$work/$target.log" 2>&1)
    status=$?
    set -e
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Test unit written" "$work/$target.log" || true
    # libFuzzer ends non-zero and leaves a crash-, leak-, timeout- or oom- file for any finding.
    findings="$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \))"
    if [ $status -ne 0 ] || [ -n "$findings" ]; then
        mkdir -p "$top/build-fuzz-findings"
        [ -z "$findings" ] || cp $findings "$top/build-fuzz-findings/"
        tail -n 40 "$work/$target.log"
        echo "fuzz_$target found a fault (status $status); inputs kept in build-fuzz-findings/"
        exit 1
    fi
done
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each with no finding"
