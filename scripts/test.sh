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
# Every CMake file as .cmake-format.py lays it out.
git -C "$top" ls-files -z '*CMakeLists.txt' '*.cmake' | (cd "$top" && xargs -0 cmake-format --check)

# And every source file carries its licence line.
missing="$(cd "$top" && git ls-files '*.cpp' '*.h' '*.h.in' | while read -r f; do
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)"
if [ -n "$missing" ]; then
    echo "no SPDX-License-Identifier line in:"; echo "$missing"; exit 1
fi

echo "== build and test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_WERROR=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$jobs"

echo "== every test function on its own"
# So that no test passes only because another one ran before it.
"$top/tests/support/each-function.sh" "$build" "$jobs"

echo "== short fuzz runs"
TAVLO_WERROR=ON TAVLO_FUZZ_BUILD_DIR="$build-fuzz" "$top/scripts/fuzz.sh" "${TAVLO_FUZZ_SECONDS:-5}"

echo "== clang-tidy"
# The checks of .clang-tidy on the project's own sources, from the plain build's compile database
# (src, tests, bench, packaging; not the include probes, one of which must not compile) and the fuzz
# build's (fuzz); any finding fails. Compiler warnings are the builds' business: -Werror is lifted here.
top_re="$(printf '%s' "$top" | sed 's/[][\\.*^$+?(){}|]/\\&/g')"
tidy() {
    run-clang-tidy -quiet -j "$jobs" -extra-arg=-Wno-error -header-filter="^$top_re/(src|tests|bench|fuzz)/" \
        "$@" 2>&1 | sed -e '/^clang-tidy[-0-9]* /d' -e '/^[0-9]* warnings\? generated\.$/d'
}
tidy -p "$build" "^$top_re/(src|tests(?!/sheets/probes/)|bench|packaging)/"
tidy -p "$build-fuzz" "^$top_re/fuzz/"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$top" -B "$build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_SANITIZE=ON \
    -DTAVLO_BUILD_BENCH=OFF -DTAVLO_WERROR=ON
cmake --build "$build-sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$build-sanitize" --output-on-failure --timeout 600 -j "$jobs"
