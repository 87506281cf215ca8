#!/usr/bin/env bash
# Time from process start to the end of the boot routine for the sample package, and the wall time of a
# whole one-frame run, over RUNS runs (default 20) of the release build. Prints the median and the worst.
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="${REELSHELL_BINARY:-$repoRoot/build/release/src/reelshell}"
runs="${RUNS:-20}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

bootTimes=()
wallTimes=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    line=$("$binary" --package "$repoRoot/sample/package" --data "$data" --frames 1 2>&1 | grep "boot done" || true)
    end=$(date +%s%N)
    bootTimes+=("$(sed -E 's/.*boot done ([0-9.]+) ms.*/\1/' <<<"$line")")
    wallTimes+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e6 }')")
done

summary() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.3f ms, worst %.3f ms", v[int((NR + 1) / 2)], v[NR] }'
}
echo "boot_time: process start to end of the boot routine: $(summary "${bootTimes[@]}") ($runs runs)"
echo "boot_time: whole one-frame run (start, boot, one frame, quit): $(summary "${wallTimes[@]}")"
