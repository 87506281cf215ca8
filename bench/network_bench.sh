#!/usr/bin/env bash
# Runs the game-server connection benchmark (bench/network_bench.cpp) against the dev game server and, in
# the same run, measures `openssl speed -evp aes-128-cbc` on this machine for the same payload sizes, then
# prints the client's CPU cost per MB beside the cost of the AES work alone (one encryption and one
# decryption per payload byte, which is what an echo costs the client). The 200 idle connections' memory
# and CPU are printed by the benchmark itself at the end of its run.
#
# usage: bench/network_bench.sh [BUILD_DIR] [network_bench options, e.g. --idle-seconds=20]
# BUILD_DIR defaults to build-release; build it with -DCMAKE_BUILD_TYPE=Release (targets network_bench and
# devserver) for numbers worth comparing.
set -euo pipefail

build=${1:-build-release}
if [[ $# -gt 0 ]]; then
    shift
fi
bench="$build/bench/network_bench"
if [[ ! -x $bench || ! -x $build/tools/devserver ]]; then
    echo "missing $bench or $build/tools/devserver; build them first:" >&2
    echo "  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C $build network_bench devserver" >&2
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

python3 - "$json" "${rates[@]}" << 'PY'
import json, sys
results = json.load(open(sys.argv[1]))
rates = {}
for entry in sys.argv[2:]:
    size, enc, dec = entry.split()
    rates[int(size)] = (float(enc), float(dec))
print()
print("Echo through one encrypted connection, client side, against openssl speed -evp aes-128-cbc:")
print(f"{'payload':>8} {'msg/s':>10} {'MB/s':>8} {'client CPU us/MB':>17} {'AES enc+dec us/MB':>18} {'ratio':>7}")
for bench in results["benchmarks"]:
    if not bench["name"].startswith("Echo/") or bench.get("error_occurred"):
        continue
    size = int(bench["name"].split("/")[1])
    enc, dec = rates[size]
    aes_us_per_mb = 1e6 / (enc / 1e6) + 1e6 / (dec / 1e6)
    cpu = bench["cpu_us_per_MB"]
    print(f"{size:>8} {bench['items_per_second']:>10.0f} {bench['bytes_per_second'] / 1e6:>8.2f} "
          f"{cpu:>17.0f} {aes_us_per_mb:>18.1f} {cpu / aes_us_per_mb:>7.1f}")
print("(ratio: client CPU per MB over openssl's AES cost per MB; the rest is framing, copies, pooling,")
print(" system calls and the per-message cipher set-up)")
PY
