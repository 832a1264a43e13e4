#!/usr/bin/env bash
# Runs every test function of every Qt Test program of a build once on its own (`program function`), many
# at a time, so that a function that passes only after another has run fails here. Each run gets the
# environment CTest gives its program, with data and settings folders of its own.
# Usage: each-function.sh BUILD_DIR [JOBS]
# SPDX-License-Identifier: MIT
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
jobs="${2:-$(nproc)}"
seconds="${TAVLO_FUNCTION_TIMEOUT:-300}"
work="$build/each-function"
rm -rf "$work"
mkdir -p "$work/env" "$work/log" "$work/home"

ctest --test-dir "$build" --show-only=json-v1 >"$work/tests.json"
cmake -DIN="$work/tests.json" -DOUT="$work/env" -P "$here/qtests.cmake"

# One job a line: test name, function.
: >"$work/jobs"
while IFS=$'\t' read -r name program folder; do
    mapfile -t environment <"$work/env/$name.env"
    if ! functions="$(cd "$folder" && env "${environment[@]}" "$program" -functions 2>"$work/log/$name.txt")"; then
        echo "FAIL $name -functions (log: $work/log/$name.txt)"
        exit 1
    fi
    printf '%s\n' "$functions" | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)()$/\1/p' | sort -u |
        while read -r function; do printf '%s\t%s\n' "$name" "$function"; done >>"$work/jobs"
done <"$work/env/programs.txt"

run_one() {
    local name="$1" function="$2" program folder entry
    IFS=$'\t' read -r _ program folder < <(grep -P "^\Q$name\E\t" "$WORK/env/programs.txt")
    local home="$WORK/home/$name/$function"
    local environment=()
    while read -r entry; do
        case "$entry" in
            XDG_*_HOME=*) environment+=("${entry%%=*}=$home/${entry##*/}") ;;
            *) environment+=("$entry") ;;
        esac
    done <"$WORK/env/$name.env"
    # A home of its own too: Qt's test mode keeps its settings under the home, whatever XDG says.
    environment+=("HOME=$home")
    mkdir -p "$home"
    local log="$WORK/log/$name.$function.txt"
    if (cd "$folder" && timeout "$SECONDS_EACH" env "${environment[@]}" "$program" "$function") >"$log" 2>&1; then
        echo "ok   $name $function"
    else
        echo "FAIL $name $function (log: $log)"
        return 1
    fi
}
export -f run_one
export WORK="$work" SECONDS_EACH="$seconds"

count="$(wc -l <"$work/jobs")"
echo "running $count test functions, $jobs at a time"
status=0
tr '\t' '\n' <"$work/jobs" | xargs -d '\n' -n 2 -P "$jobs" bash -c 'run_one "$@"' _ >"$work/results" || status=$?
grep '^FAIL' "$work/results" | sort || true
if [ "$status" -ne 0 ]; then
    for log in $(sed -n 's/^FAIL .*(log: \(.*\))$/\1/p' "$work/results"); do
        echo "---- $log"; tail -n 30 "$log"
    done
    echo "$(grep -c '^FAIL' "$work/results") of $count test functions failed when run alone"
    exit 1
fi
echo "all $count test functions pass when run alone"
