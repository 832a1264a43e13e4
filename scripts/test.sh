#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine, builds Tavlo and runs all its tests: the normal
# build, a short fuzz run of every reader of outside input, and the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer.
# SPDX-License-Identifier: MIT
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVLO_BUILD_DIR:-$top/build-test}"
jobs="$(nproc)"

"$top/scripts/install-deps.sh"

echo "== format"
# Every C++ file of the tree as .clang-format lays it out.
git -C "$top" ls-files -z '*.cpp' '*.h' | (cd "$top" && xargs -0 clang-format --dry-run -Werror)

# And every source file carries its licence line.
missing="$(cd "$top" && git ls-files '*.cpp' '*.h' '*.h.in' | while read -r f; do
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)"
if [ -n "$missing" ]; then
    echo "no SPDX-License-Identifier line in:"; echo "$missing"; exit 1
fi

echo "== build and test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$jobs"

echo "== short fuzz runs"
TAVLO_FUZZ_BUILD_DIR="$build-fuzz" "$top/scripts/fuzz.sh" "${TAVLO_FUZZ_SECONDS:-5}"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$top" -B "$build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_SANITIZE=ON \
    -DTAVLO_BUILD_BENCH=OFF
cmake --build "$build-sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$build-sanitize" --output-on-failure --timeout 600 -j "$jobs"
