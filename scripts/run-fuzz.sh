#!/usr/bin/env bash
# Short libFuzzer pass for CI: builds the *_fuzz programs of the AddressSanitizer tree, then runs every one
# for FUZZ_SECONDS (default 20) each, keeping a corpus per target under <tree>/corpus/<name> so
# that later runs start where earlier ones stopped. Prints one line per target and fails on any crash,
# leak, sanitizer report or timeout (the input that caused it is kept under <tree>/artifacts/<name>/).
#
# FUZZ_BUILD_DIR overrides the tree (default build/asan, see scripts/build.sh); FUZZ_JOBS the build parallelism.
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repoRoot"

buildDir="${FUZZ_BUILD_DIR:-build/asan}"
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-$(nproc)}"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
    echo "run-fuzz: FUZZ_SECONDS must be a positive whole number of seconds, not '$seconds'" >&2
    exit 2
fi

# The fuzz programs live in the AddressSanitizer tree (clang, with the fuzzer's coverage instrumentation in
# the libraries), which the test command has built by now; alone, this builds just them and what they need.
if [[ -z "${FUZZ_BUILD_DIR:-}" ]]; then
    if [[ ! -f "$buildDir/build.ninja" ]]; then
        bash scripts/build.sh asan bundle_reader_fuzz >/dev/null
    fi
elif [[ ! -f "$buildDir/build.ninja" ]]; then
    echo "run-fuzz: $buildDir is not a configured tree" >&2
    exit 2
fi
mapfile -t fuzzTargets < <(ninja -C "$buildDir" -t targets all | sed -nE 's/^([A-Za-z0-9_]+_fuzz): phony$/\1/p')
if ((${#fuzzTargets[@]} == 0)); then
    echo "run-fuzz: $buildDir builds no *_fuzz programs (configured without REELSHELL_BUILD_FUZZ?)" >&2
    exit 1
fi
ninja -C "$buildDir" -j "$jobs" "${fuzzTargets[@]}" >"$buildDir/fuzz-build.log" 2>&1 || {
    tail -n 40 "$buildDir/fuzz-build.log" >&2
    echo "run-fuzz: the fuzz programs did not build (full log: $buildDir/fuzz-build.log)" >&2
    exit 1
}

# The programs the tree builds now, so that a stale binary of a removed fuzz source is not run.
mapfile -t targets < <(ninja -C "$buildDir" -t targets all | grep -E '^tests/fuzz/[A-Za-z0-9_]+_fuzz: ' |
    cut -d: -f1 | sed "s|^|$buildDir/|" | sort -u)
if ((${#targets[@]} == 0)); then
    echo "run-fuzz: no *_fuzz programs in $buildDir/tests/fuzz" >&2
    exit 1
fi

failed=0
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    corpus="$buildDir/corpus/$name"
    artifacts="$buildDir/artifacts/$name"
    log="$buildDir/logs/$name.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    # A seed corpus beside the fuzz source, when there is one, is read but never written.
    seeds=()
    if [[ -d "tests/fuzz/corpus/$name" ]]; then
        seeds=("tests/fuzz/corpus/$name")
    fi
    start=$SECONDS
    if ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
        "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        runs="$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')"
        files="$(find "$corpus" -type f | wc -l)"
        echo "$name: ok ($((SECONDS - start)) s, $runs runs, corpus $files files)"
    else
        failed=1
        reason="$(grep -m1 -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|Test unit written' "$log" || true)"
        echo "$name: FAILED after $((SECONDS - start)) s: ${reason:-see log} (log: $log, inputs: $artifacts/)"
        tail -n 30 "$log" | sed 's/^/    /' >&2
    fi
done
exit "$failed"
