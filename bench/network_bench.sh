#!/usr/bin/env bash
# Runs the game-server connection benchmark (bench/network_bench.cpp) against the dev game server and, in
# the same run, measures `openssl speed -evp aes-128-cbc` on this machine for the same payload sizes, then
# prints the client's CPU cost per MB beside the cost of the AES work alone (one encryption and one
# decryption per payload byte, which is what an echo costs the client), and the targets beside their
# peers: the 64-byte round trip beside a plain blocking client of the same server, the 64 KB echo's CPU
# per byte against openssl's, and the 200 idle connections' CPU and memory (printed by the benchmark
# before its benchmarks). On a busy machine pass --benchmark_repetitions=3: the best run of each is compared.
#
# usage: bench/network_bench.sh [BUILD_DIR] [network_bench options, e.g. --idle-seconds=20]
# BUILD_DIR defaults to build/release, the tree of `bash scripts/build.sh release` (targets network_bench
# and devserver).
set -euo pipefail

build=${1:-build/release}
if [[ $# -gt 0 ]]; then
    shift
fi
bench="$build/bench/network_bench"
if [[ ! -x $bench || ! -x $build/tools/devserver ]]; then
    echo "missing $bench or $build/tools/devserver; build them first:" >&2
    echo "  bash scripts/build.sh release   (or: cmake --build $build --target network_bench devserver)" >&2
    exit 2
fi
command -v openssl > /dev/null || { echo "openssl is needed for the comparison" >&2; exit 2; }

json=$(mktemp)
idle=$(mktemp)
trap 'rm -f "$json" "$idle"' EXIT

"$bench" --benchmark_out="$json" --benchmark_out_format=json --benchmark_counters_tabular=true "$@" | tee "$idle"

# openssl prints "AES-128-CBC  <n>k": thousands of bytes per second.
openssl_rate() {
    openssl speed -evp aes-128-cbc "$@" -seconds 2 2> /dev/null | awk '/^AES-128-CBC|^aes-128-cbc/ {v=$2} END {sub(/k$/, "", v); print v * 1000}'
}
rates=()
for size in 64 1024 65536; do
    rates+=("$size $(openssl_rate -bytes "$size") $(openssl_rate -decrypt -bytes "$size")")
done

python3 - "$json" "$idle" "${rates[@]}" << 'PY'
import json, re, sys
results = json.load(open(sys.argv[1]))
idle_text = open(sys.argv[2]).read()
rates = {}
for entry in sys.argv[3:]:
    size, enc, dec = entry.split()
    rates[int(size)] = (float(enc), float(dec))

def aes_us_per_mb(size):
    enc, dec = rates[size]
    return 1e6 / (enc / 1e6) + 1e6 / (dec / 1e6)

# Every run of each benchmark; each figure is taken from the run best in it (least CPU per MB, lowest
# median), since a busy machine only ever makes a run worse.
runs = {}
for bench in results["benchmarks"]:
    if bench.get("error_occurred") or bench.get("run_type") == "aggregate":
        continue
    runs.setdefault("/".join(bench["name"].split("/")[:2]), []).append(bench)

def best(name, key):
    candidates = [run for run in runs.get(name, []) if run.get(key, 0) > 0]
    return min(candidates, key=lambda run: run[key]) if candidates else None

print()
print("Echo through one encrypted connection, client side, against openssl speed -evp aes-128-cbc:")
print(f"{'payload':>8} {'msg/s':>10} {'MB/s':>8} {'client CPU us/MB':>17} {'AES enc+dec us/MB':>18} {'of openssl':>11}")
for size in (64, 1024, 65536):
    bench = best(f"Echo/{size}", "cpu_us_per_MB")
    if bench is None:
        continue
    cpu = bench["cpu_us_per_MB"]
    aes = aes_us_per_mb(size)
    print(f"{size:>8} {bench['items_per_second']:>10.0f} {bench['bytes_per_second'] / 1e6:>8.2f} "
          f"{cpu:>17.0f} {aes:>18.1f} {100 * aes / cpu:>10.0f}%")
print("(of openssl: openssl's AES cost per MB over the client's whole CPU cost per MB, main thread and worker)")

print()
print("Targets, each beside its peer in this run:")
rt, plain = best("RoundTrip/64", "median_us"), best("PlainEcho/64", "median_us")
if rt:
    peer = f", plain blocking client {plain['median_us']:.1f} us" if plain else ""
    print(f"  64 B round trip to the dev server: median {rt['median_us']:.1f} us (p90 {rt['p90_us']:.1f} us)"
          f"{peer}; target < 1000 us: {'met' if rt['median_us'] < 1000 else 'NOT met'}")
echo, plain64k = best("Echo/65536", "cpu_us_per_MB"), best("PlainEcho/65536", "cpu_us_per_MB")
if echo:
    share = 100 * aes_us_per_mb(65536) / echo["cpu_us_per_MB"]
    peer = ""
    if plain64k:
        peer = (f"; a plain blocking client, one message at a time: "
                f"{100 * aes_us_per_mb(65536) / plain64k['cpu_us_per_MB']:.1f}%")
    print(f"  64 KB encrypted echo, client CPU per byte: {share:.1f}% of openssl enc+dec per core{peer}; "
          f"target >= 70%: {'met' if share >= 70 else 'NOT met'}")
large = best(f"LargeSend/{(10 << 20) - 64}", "median_us")
if large:
    print(f"  one ~10 MiB SendMessage holds the main thread {large['median_us'] / 1000:.2f} ms (median)")
m = re.search(r"IDLE_RESULT connections=(\d+) seconds=([\d.]+) rss_kib_before=(\d+) rss_kib_connected=(\d+) "
              r"rss_kib_after=(\d+) cpu_seconds=([\d.]+)", idle_text)
if m:
    count, seconds, before, connected, after, cpu = m.groups()
    percent = 100 * float(cpu) / float(seconds)
    rss_mb = max(int(connected), int(after)) / 1024
    print(f"  {count} idle encrypted connections with heartbeats: {percent:.2f}% of one core, process VmRSS "
          f"{rss_mb:.1f} MB ({(int(connected) - int(before)) / 1024:.1f} MB for the connections); "
          f"target < 1% and < 40 MB: {'met' if percent < 1 and rss_mb < 40 else 'NOT met'}")
PY
