#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine, builds Tavlo and runs all its tests.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVLO_BUILD_DIR:-$top/build-test}"

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
