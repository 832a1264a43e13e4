#!/usr/bin/env bash
# Compares benchmark builds in one session: runs each tavlo_bench in turn, rounds times over, and prints
# for each the best and all of its medians. A shared machine is noisy; alternating keeps the ratio fair.
#   scripts/bench-compare.sh FILTER ROUNDS old/bench/tavlo_bench new/bench/tavlo_bench ...
# Each tavlo_bench needs the Tavlo.xls that its build puts beside it.
# SPDX-License-Identifier: MIT
set -euo pipefail
if [ $# -lt 3 ]; then
    echo "usage: $0 FILTER ROUNDS BENCH..." >&2
    exit 2
fi
filter="$1"
rounds="$2"
shift 2
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for _ in $(seq "$rounds"); do
    for bench in "$@"; do
        "$bench" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
            2>/dev/null | awk -v b="$bench" '/_median/ { print b, $1, $2, $3 }'
    done
done | awk '{ key = $1 " " $2; sub(/_median$/, "", key); t = $3 + 0
              if (!(key in best) || t < best[key]) best[key] = t
              all[key] = all[key] " " $3; unit[key] = $4 }
            END { for (k in best) printf "%s  best %s %s  all%s\n", k, best[k], unit[k], all[k] }' | sort
