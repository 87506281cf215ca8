#!/usr/bin/env bash
# Short libFuzzer pass for CI: configures the clang fuzz tree once, builds it, then runs every *_fuzz
# program for FUZZ_SECONDS (default 20) each, keeping a corpus per target under <tree>/corpus/<name> so
# that later runs start where earlier ones stopped. Prints one line per target and fails on any crash,
# leak, sanitizer report or timeout (the input that caused it is kept under <tree>/artifacts/<name>/).
#
# FUZZ_BUILD_DIR overrides the tree (default build/fuzz); FUZZ_JOBS the build parallelism.
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repoRoot"

buildDir="${FUZZ_BUILD_DIR:-build/fuzz}"
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-$(nproc)}"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
    echo "run-fuzz: FUZZ_SECONDS must be a positive whole number of seconds, not '$seconds'" >&2
    exit 2
fi

# The libraries get the fuzzer's coverage instrumentation and the sanitizers too, so that the fuzzer is
# guided by, and checks, the code under test and not only the small fuzz programs; AddressSanitizer's
# runtime satisfies the instrumentation in the tree's other programs. The undefined-behaviour checks are
# clang's "undefined" group without "function": clang 14 cannot emit that check's prologue for
# coroutines in inline functions ("Cannot represent a difference across sections"). Line tables only and -O1:
# reports keep their files and lines, and the tree, a second build of the libraries, costs about half.
sanitizers="fuzzer-no-link,address,alignment,bool,builtin,bounds,enum,float-cast-overflow"
sanitizers+=",integer-divide-by-zero,nonnull-attribute,null,object-size,pointer-overflow,return"
sanitizers+=",returns-nonnull-attribute,shift,signed-integer-overflow,unreachable,vla-bound,vptr"
if [[ ! -f "$buildDir/build.ninja" ]]; then
    cmake -S . -B "$buildDir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DREELSHELL_BUILD_FUZZ=ON -DREELSHELL_BUILD_TESTS=OFF -DREELSHELL_BUILD_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREELSHELL_SANITIZE="$sanitizers" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
fi
# Only the fuzz programs (and what they link): the tree has no other use.
mapfile -t fuzzTargets < <(ninja -C "$buildDir" -t targets all | sed -nE 's/^([A-Za-z0-9_]+_fuzz): phony$/\1/p')
ninja -C "$buildDir" -j "$jobs" "${fuzzTargets[@]}" >"$buildDir/build.log" 2>&1 || {
    tail -n 40 "$buildDir/build.log" >&2
    echo "run-fuzz: the fuzz tree did not build (full log: $buildDir/build.log)" >&2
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
