#!/usr/bin/env bash
# The resource update against its peers on a loopback CDN. Builds a release of about 600 bundles (4 KB to
# 8 MB, 400 MB in all; --quick: 60 bundles, 20 MB) with reelpack, serves it with nginx on a free loopback
# port, and measures, each into an empty directory and in turns:
#   - the shell's update (bench/update_bench.cpp --update): version record, versionlist, plan and the
#     verified download batch, run by the update machine in a 60 fps frame loop; and, to tell the engine
#     from the frame loop around it, the same download batch alone (--batch);
#   - curl --parallel --parallel-max 12 fetching the same files (no verification);
#   - aria2c -j 12 fetching them, then md5sum -c over the bundles (the check the shell makes as it goes).
# Prints wall and CPU (user + system) time of each, the medians over the runs, whether the shell's update
# takes no more wall time than curl alone, and the plan time for a 100,000-line versionlist
# (BM_UpdatePlan* of update_bench).
#
# usage: bench/update_bench.sh [--quick] [--runs N] [--keep] [--strict] [BUILD_DIR]
#   --quick   the small release, one run (for CI)
#   --runs N  runs per contender (default 3, --quick 1); the table shows the medians
#   --keep    keep the temporary directory (release, nginx config and logs) and print its path
#   --strict  exit 1 when the shell's update is slower than curl
# BUILD_DIR defaults to build/release; it needs the targets update_bench and reelpack of a
# -DCMAKE_BUILD_TYPE=Release build: ninja -C BUILD_DIR update_bench reelpack
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
quick=0
runs=""
keep=0
strict=0
build="$repoRoot/build/release"
while (($# > 0)); do
    case "$1" in
        --quick) quick=1 ;;
        --runs)
            runs="${2:?--runs needs a number}"
            shift
            ;;
        --keep) keep=1 ;;
        --strict) strict=1 ;;
        -h | --help)
            sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
            exit 0
            ;;
        -*)
            echo "update_bench: unknown option $1" >&2
            exit 2
            ;;
        *) build="$1" ;;
    esac
    shift
done

if ((quick)); then
    bundleCount=60
    totalBytes=$((20 * 1024 * 1024))
    runs="${runs:-1}"
    planMinTime=0.01
else
    bundleCount=600
    totalBytes=$((400 * 1024 * 1024))
    runs="${runs:-3}"
    planMinTime=0.5
fi

# Tool -> Debian package, for the message when something is missing. Nothing is installed here.
declare -A packageOf=([curl]=curl [aria2c]=aria2 [nginx]=nginx-light [md5sum]=coreutils [python3]=python3)
missing=()
for tool in curl aria2c nginx md5sum python3; do
    command -v "$tool" > /dev/null || missing+=("$tool")
done
if ((${#missing[@]} > 0)); then
    packages=()
    for tool in "${missing[@]}"; do
        packages+=("${packageOf[$tool]}")
    done
    echo "update_bench: missing ${missing[*]}; install with: apt-get install ${packages[*]}" >&2
    exit 2
fi
driver="$build/bench/update_bench"
reelpack="$build/tools/reelpack"
if [[ ! -x $driver || ! -x $reelpack ]]; then
    echo "update_bench: missing $driver or $reelpack; build them first:" >&2
    echo "  cmake -S $repoRoot -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C $build update_bench reelpack" >&2
    exit 2
fi
# The contenders run inside their own directories.
driver="$(cd "$(dirname "$driver")" && pwd)/update_bench"

work="$(mktemp -d "${TMPDIR:-/tmp}/update_bench.XXXXXX")"
nginxPid=""
cleanup() {
    if [[ -n $nginxPid ]]; then
        kill "$nginxPid" 2> /dev/null || true
        wait "$nginxPid" 2> /dev/null || true
    fi
    if ((keep)); then
        echo "update_bench: kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# --- the release ------------------------------------------------------------------------------------------
# Sizes: u from a fixed seed, size = 4 KB * 2048^(u^p), the smallest and largest always present; p is fitted
# so that the sizes add up to the total (plain log-uniform, p = 1, would average 1.1 MB). Bytes come from
# the same seeded generator, so every run builds the same release and every bundle differs.
genStart=$EPOCHREALTIME
python3 - "$work/content" "$work/layout.json" "$bundleCount" "$totalBytes" << 'PY'
import json, os, random, sys
content, layoutPath, count, total = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
low, high = 4096, 8 << 20
rng = random.Random(20240601)
us = [0.0, 1.0] + [rng.random() for _ in range(count - 2)]
def sizes(p):
    return [int(round(low * (high / low) ** (u ** p))) for u in us]
lo, hi = 0.01, 50.0
for _ in range(100):
    mid = (lo + hi) / 2
    if sum(sizes(mid)) > total:
        lo = mid
    else:
        hi = mid
chosen = sizes(hi)
os.makedirs(os.path.join(content, "blob"))
bundles = []
for index, size in enumerate(chosen):
    name = f"blob/{index:04d}.bin"
    with open(os.path.join(content, name), "wb") as out:
        left = size
        while left > 0:
            piece = min(left, 1 << 20)
            out.write(rng.randbytes(piece))
            left -= piece
    bundles.append({"name": f"bench_{index:04d}.u", "files": [name]})
with open(layoutPath, "w") as out:
    json.dump({"bundles": bundles}, out)
PY
"$reelpack" --content "$work/content" --layout "$work/layout.json" --out "$work/release" --res-version 2 \
    --app-version 1.0.0 --quiet
rm -rf "$work/content"
android="$work/release/Android"
versionList="$android/versionlist_2.txt"
mapfile -t listed < <(awk -F'|' 'NF { print $1 }' "$versionList")
releaseBytes=$(awk -F'|' '{ s += $2 } END { printf "%d", s }' "$versionList")
genSeconds=$(awk -v s="$genStart" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", e - s }')
sizeRange=$(awk -F'|' 'NR > 1 { if (min == "" || $2 < min) min = $2; if ($2 > max) max = $2 }
    END { printf "%.1f KB to %.2f MB", min / 1024, max / 1048576 }' "$versionList")
echo "update_bench: release of ${#listed[@]} files (manifest and $((${#listed[@]} - 1)) bundles, $sizeRange)," \
    "$releaseBytes bytes, built in $genSeconds s"

# --- the CDN ------------------------------------------------------------------------------------------------
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/nginx"
cat > "$work/nginx/nginx.conf" << CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 256; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    client_body_temp_path $work/nginx/client_body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    types { application/json json; text/plain txt; application/octet-stream u; }
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        root $work/release;
    }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginxPid=$!
cdn="http://127.0.0.1:$port"
for _ in $(seq 100); do
    if curl -sf -o /dev/null "$cdn/Android/version.json"; then
        break
    fi
    kill -0 "$nginxPid" 2> /dev/null || {
        echo "update_bench: nginx did not start:" >&2
        cat "$work/nginx/error.log" >&2
        exit 1
    }
    sleep 0.1
done
curl -sf -o /dev/null "$cdn/Android/version.json" || {
    echo "update_bench: nginx does not answer on $cdn" >&2
    exit 1
}

# --- the contenders' inputs ---------------------------------------------------------------------------------
: > "$work/list.curl"
: > "$work/list.aria2"
: > "$work/list.md5"
for file in "${listed[@]}"; do
    printf 'url = "%s/Android/%s"\noutput = "%s"\n' "$cdn" "$file" "$file" >> "$work/list.curl"
    printf '%s/Android/%s\n  out=%s\n' "$cdn" "$file" "$file" >> "$work/list.aria2"
    if [[ $file == *.u ]]; then
        printf '%s  %s\n' "${file%.u}" "$file" >> "$work/list.md5"
    fi
done

# measure RESULT LOG DIR CMD...: runs CMD in DIR, writes "wall user sys exitcode" to RESULT, output to LOG.
cat > "$work/measure.py" << 'PY'
import os, subprocess, sys, time
result, log, cwd, command = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
with open(log, "ab") as out:
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
with open(result, "w") as out:
    out.write(f"{wall:.4f} {usage.ru_utime:.4f} {usage.ru_stime:.4f} {os.waitstatus_to_exitcode(status)}\n")
PY
measure() {
    python3 "$work/measure.py" "$@"
}

# Every listed file, with its listed length, in DIR.
check_complete() {
    local dir="$1" file size
    while IFS='|' read -r file size; do
        [[ -n $file ]] || continue
        [[ -f $dir/$file && $(stat -c %s "$dir/$file") == "$size" ]] || return 1
    done < "$versionList"
}

failures=0
fail() {
    echo "update_bench: $*" >&2
    failures=$((failures + 1))
}

# RESULTS[name] collects "wall user sys" lines, one per run.
declare -A results
record() {
    local name="$1" line
    read -r line < "$2"
    results[$name]+="${line% *}"$'\n'
}

runShell() {
    local run="$1" data="$work/run/shell"
    mkdir -p "$data"
    measure "$work/r.shell" "$work/log.shell.$run" "$work" "$driver" --update "$cdn" "$data" 1.0.0
    if [[ $(awk '{ print $4 }' "$work/r.shell") != 0 ]] || ! check_complete "$data/Bundles"; then
        fail "the shell's update failed (run $run); its output:"
        cat "$work/log.shell.$run" >&2
    fi
    record shell "$work/r.shell"
    sed -n "s/^update_bench: \(phase\|total\)/  run $run: \1/p" "$work/log.shell.$run" >> "$work/phases"
}

# The same batch without the frame loop and the update machine (polled every millisecond): the part of the
# shell's time that is the transfer engine's own.
runBatch() {
    local run="$1" data="$work/run/batch"
    mkdir -p "$data"
    measure "$work/r.batch" "$work/log.batch" "$work" "$driver" --batch "$cdn" "$versionList" "$data"
    if [[ $(awk '{ print $4 }' "$work/r.batch") != 0 ]] || ! check_complete "$data/Bundles"; then
        fail "the download batch failed (run $run):"
        cat "$work/log.batch" >&2
    fi
    record batch "$work/r.batch"
}

runCurl() {
    local run="$1" out="$work/run/curl"
    mkdir -p "$out"
    measure "$work/r.curl" "$work/log.curl" "$out" curl --parallel --parallel-max 12 --fail --silent --show-error \
        --config "$work/list.curl"
    if [[ $(awk '{ print $4 }' "$work/r.curl") != 0 ]] || ! check_complete "$out"; then
        fail "curl failed (run $run):"
        cat "$work/log.curl" >&2
    fi
    record curl "$work/r.curl"
}

runAria() {
    local run="$1" out="$work/run/aria2"
    mkdir -p "$out"
    measure "$work/r.aria2" "$work/log.aria2" "$out" aria2c -j 12 --input-file="$work/list.aria2" --dir="$out" \
        --quiet=true --file-allocation=none --auto-file-renaming=false --allow-overwrite=true
    if [[ $(awk '{ print $4 }' "$work/r.aria2") != 0 ]] || ! check_complete "$out"; then
        fail "aria2c failed (run $run):"
        cat "$work/log.aria2" >&2
    fi
    record aria2 "$work/r.aria2"
    measure "$work/r.md5" "$work/log.md5" "$out" md5sum --quiet -c "$work/list.md5"
    if [[ $(awk '{ print $4 }' "$work/r.md5") != 0 ]]; then
        fail "md5sum -c failed (run $run):"
        cat "$work/log.md5" >&2
    fi
    record md5 "$work/r.md5"
}

# Between contenders: the last one's files go, and their dirty pages are written out untimed, so that no
# contender pays for the one before.
settle() {
    rm -rf "$work/run"
    sync
}

: > "$work/phases"
for run in $(seq "$runs"); do
    for contender in runShell runBatch runCurl runAria; do
        settle
        "$contender" "$run"
    done
done
settle

# --- the table ------------------------------------------------------------------------------------------------
median() {
    # stdin: "wall user sys" lines; prints the median of each column.
    awk '{ w[NR] = $1; u[NR] = $2; s[NR] = $3 }
        function med(a, n,    i, j, t) {
            for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j > 0 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END { printf "%.4f %.4f %.4f\n", med(w, NR), med(u, NR), med(s, NR) }'
}
read -r shellWall shellUser shellSys < <(printf '%s' "${results[shell]}" | median)
read -r batchWall batchUser batchSys < <(printf '%s' "${results[batch]}" | median)
read -r curlWall curlUser curlSys < <(printf '%s' "${results[curl]}" | median)
read -r ariaWall ariaUser ariaSys < <(printf '%s' "${results[aria2]}" | median)
read -r md5Wall md5User md5Sys < <(printf '%s' "${results[md5]}" | median)
# aria2c + md5sum per run, then the median of the sums.
read -r bothWall bothUser bothSys < <(paste -d' ' <(printf '%s' "${results[aria2]}") <(printf '%s' "${results[md5]}") |
    awk '{ print $1 + $4, $2 + $5, $3 + $6 }' | median)

echo
echo "update_bench: ${#listed[@]} files, $releaseBytes bytes from nginx on loopback; median of $runs run(s)"
row() {
    awk -v name="$1" -v w="$2" -v u="$3" -v s="$4" -v bytes="$releaseBytes" \
        'BEGIN { printf "%-44s %8.3f %8.3f %8.3f %8.3f %9.0f\n", name, w, u, s, u + s, bytes / w / 1e6 }'
}
printf '%-44s %8s %8s %8s %8s %9s\n' "contender" "wall s" "user s" "sys s" "cpu s" "MB/s"
row "reelshell update (download + MD5 verify)" "$shellWall" "$shellUser" "$shellSys"
row "  its download batch alone (no frame loop)" "$batchWall" "$batchUser" "$batchSys"
row "curl --parallel --parallel-max 12" "$curlWall" "$curlUser" "$curlSys"
row "aria2c -j 12" "$ariaWall" "$ariaUser" "$ariaSys"
row "md5sum -c (bundles)" "$md5Wall" "$md5User" "$md5Sys"
row "aria2c -j 12, then md5sum -c" "$bothWall" "$bothUser" "$bothSys"
echo
echo "reelshell update phases, per run:"
cat "$work/phases"
echo
holds=$(awk -v a="$shellWall" -v b="$curlWall" 'BEGIN { print (a <= b) ? 1 : 0 }')
ratio=$(awk -v a="$shellWall" -v b="$curlWall" 'BEGIN { printf "%.2f", a / b }')
if ((holds)); then
    echo "target holds: the shell's update took ${shellWall} s, curl alone ${curlWall} s (ratio $ratio)"
else
    echo "target MISSED: the shell's update took ${shellWall} s, curl alone ${curlWall} s (ratio $ratio)"
fi
if ((quick)); then
    # 20 MB take curl a few tens of milliseconds, less than the update's fixed cost of process start and one
    # frame for each of version.json, the versionlist and the batch's end: the target is the full release's.
    echo "(quick run: the target applies to the full release; this one checks that the comparison still runs)"
fi

# --- the plan for a large versionlist ------------------------------------------------------------------------------
echo
echo "plan for a 100,000-line versionlist (90% present and verified, 5% partial, 5% missing), on the update's worker:"
"$driver" --benchmark_filter='BM_UpdatePlan' --benchmark_min_time="$planMinTime" 2> /dev/null |
    grep '^BM_' || fail "the plan benchmark failed"

if ((failures > 0)); then
    echo "update_bench: $failures failure(s)" >&2
    exit 1
fi
if ((strict && !holds)); then
    exit 1
fi
