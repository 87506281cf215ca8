#!/usr/bin/env bash
# The whole test run: dependencies, formatting, then the release, AddressSanitizer and ThreadSanitizer trees with
# their tests, and a short pass over every benchmark. Stops at the first failing stage, but always ends with a
# timing summary and the test totals, so a failed run still says how far it got.
# The stage functions are called through Stage's "$@", which shellcheck cannot follow.
# shellcheck disable=SC2317
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repoRoot"

jobs="$(nproc)"
testTimeoutSeconds=120
benchMinTime=0.01

logDir="$(mktemp -d)"
trap 'rm -rf "$logDir"' EXIT

stageNames=()
stageResults=()
stageSeconds=()
totalPassed=0
totalFailed=0
anyFailed=0

# ThreadSanitizer of this compiler cannot map its shadow memory under the wide address randomisation of newer
# kernels; the tests then run without randomisation.
tsanRunner=()
if (($(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0) > 28)); then
    tsanRunner=(setarch "$(uname -m)" -R)
fi

# Adds the counts from ctest's closing line; a run that found no tests prints none and adds nothing.
CountTests() {
    local log="$1"
    local line
    line="$(grep -Eo '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
    if [[ -z "$line" ]]; then
        return 0
    fi
    local failed total
    read -r failed _ _ _ _ total <<<"$line"
    totalFailed=$((totalFailed + failed))
    totalPassed=$((totalPassed + total - failed))
}

# Runs ctest in one tree; the remaining arguments go to ctest, and the caller's local array `runner` prefixes it.
# Tests are counted even when some fail.
RunCtest() {
    local name="$1" buildDir="$2"
    shift 2
    local log="$logDir/$name.log"
    local rc=0
    "${runner[@]}" ctest --test-dir "$buildDir" --output-on-failure --no-tests=ignore -j "$jobs" \
        --timeout "$testTimeoutSeconds" "$@" 2>&1 | tee "$log" || rc=$?
    CountTests "$log"
    return "$rc"
}

TestRelease() {
    local runner=()
    RunCtest release build/release
}

TestAsan() {
    local runner=()
    local -x ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
    local -x UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    RunCtest asan build/asan
}

TestTsan() {
    local runner=("${tsanRunner[@]}")
    local -x TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
    RunCtest tsan build/tsan -L threaded
}

# Runs each benchmark program for a moment, so that none stops building or running unnoticed.
RunBenchmarks() {
    local programs=()
    if [[ -d build/release/bench ]]; then
        mapfile -t programs < <(find build/release/bench -maxdepth 1 -type f -executable | sort)
    fi
    if ((${#programs[@]} == 0)); then
        echo "no benchmark programs"
        return 0
    fi
    local program
    for program in "${programs[@]}"; do
        echo "--- $program"
        BINDING_BENCH_LOOP=100000 "$program" --benchmark_min_time="$benchMinTime" || return 1
    done
    # Script benchmarks, in their short form, so that they never rot either.
    echo "--- bench/boot_time.sh"
    RUNS=3 bash bench/boot_time.sh || return 1
    echo "--- bench/update_bench.sh --quick"
    bash bench/update_bench.sh --quick build/release || return 1
}

Stage() {
    local name="$1"
    shift
    stageNames+=("$name")
    if ((anyFailed)); then
        stageResults+=("skipped")
        stageSeconds+=("-")
        return 0
    fi
    echo
    echo "=== $name"
    local start="$EPOCHREALTIME"
    local result="ok"
    "$@" || result="FAILED"
    local end="$EPOCHREALTIME"
    stageResults+=("$result")
    stageSeconds+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }')")
    if [[ "$result" != "ok" ]]; then
        anyFailed=1
    fi
}

PrintSummary() {
    echo
    echo "=== summary"
    local i
    for i in "${!stageNames[@]}"; do
        printf '%-16s %-8s %8s s\n' "${stageNames[$i]}" "${stageResults[$i]}" "${stageSeconds[$i]}"
    done
    echo "$totalPassed passed, $totalFailed failed"
}

Stage install-deps bash scripts/install-deps.sh
Stage check-format bash scripts/check-format.sh
Stage check-layers python3 scripts/check-layers.py
Stage build-release bash scripts/build.sh release
Stage test-release TestRelease
Stage bench-release RunBenchmarks
Stage build-asan bash scripts/build.sh asan
Stage test-asan TestAsan
Stage build-tsan bash scripts/build.sh tsan
Stage test-tsan TestTsan
Stage fuzz bash scripts/run-fuzz.sh

PrintSummary
exit "$anyFailed"
