#!/usr/bin/env bash
# Installs what is missing, builds Tavlo in build/ (Release) and starts it: scripts/run.sh
# SPDX-License-Identifier: MIT
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build"

"$top/scripts/install-deps.sh"

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
# The program and what installing it needs (the icons); the tests and benchmarks are the test
# command's business.
cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTAVLO_BUILD_TESTS=OFF -DTAVLO_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
exec "$build/src/app/tavlo" "$@"
