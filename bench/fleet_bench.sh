#!/usr/bin/env bash
# A fleet of real headless clients of the sample package (`reelshell fleet`) spinning as bots against the
# dev game server, encrypted as in production, with the server's side of the same run beside the clients':
#   - the clients: how many connected and spin, spins per second, their CPU (cores, over a steady window after
#     the ramp-up) and their memory (PSS per client: pages shared with the other clients count their share);
#   - the dev server (the peer in the same run): its CPU, its resident memory and the messages per second it
#     reads and writes.
# Targets: 200 clients connected and spinning at one spin per client per second within 2 cores (bots at a
# low frame rate), and 1,000 clients on a 15-core machine each under 5 MB PSS.
#
# usage: bench/fleet_bench.sh [BUILD_DIR] [--clients N] [--seconds S] [--ramp-up S] [--fps N] [--rate R]
# BUILD_DIR defaults to build/release (targets reelshell, devserver and sample_content). The defaults are 200
# clients, 40 s after a 10 s ramp-up, 10 frames and 1 spin a second; for the second target:
#   bench/fleet_bench.sh build/release --clients 1000 --ramp-up 30
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repoRoot/build/release"
if [[ $# -gt 0 && "$1" != --* ]]; then
    build="$(cd "$1" && pwd)"
    shift
fi
clients=200
seconds=40
rampUp=10
fps=10
rate=1
while [[ $# -gt 0 ]]; do
    case "$1" in
        --clients) clients="$2" ;;
        --seconds) seconds="$2" ;;
        --ramp-up) rampUp="$2" ;;
        --fps) fps="$2" ;;
        --rate) rate="$2" ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
reelshell="$build/src/reelshell"
devserver="$build/tools/devserver"
cdnTree="$build/sample/cdn"
for needed in "$reelshell" "$devserver" "$cdnTree/Android/version.json" "$build/sample/signing/release-key.pem.pub"; do
    if [[ ! -e "$needed" ]]; then
        echo "missing $needed; build it first: cmake --build $build --target reelshell devserver sample_content" >&2
        exit 2
    fi
done

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

FreePort() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The client key pair of this run: the server gets the public half, the clients the private one.
(umask 077 && openssl genrsa -out "$work/client.pem" 2048 2>/dev/null)
openssl rsa -in "$work/client.pem" -pubout -out "$work/client.pub" 2>/dev/null
keyXml="$(python3 "$repoRoot/scripts/rsa_key_xml.py" "$work/client.pem")"
rm -f "$work/client.pem"
iv="$(python3 -c 'import secrets; print("".join(secrets.choice("0123456789") for _ in range(16)))')"

cdnPort="$(FreePort)"
bash "$repoRoot/scripts/serve-cdn.sh" "$cdnTree" "$cdnPort" "$work/cdn" >"$work/cdn.txt" 2>&1 &
pids+=($!)
"$devserver" --port 0 --client-public-key "$work/client.pub" --iv "$iv" --stats "$work/server-stats.json" \
    >"$work/server.txt" 2>"$work/server-errors.txt" &
serverPid=$!
pids+=("$serverPid")
serverPort=""
for _ in $(seq 100); do
    serverPort="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.txt")"
    [[ -n "$serverPort" ]] && break
    sleep 0.05
done
[[ -n "$serverPort" ]] || { echo "the dev server did not start" >&2; cat "$work/server-errors.txt" >&2; exit 1; }
for _ in $(seq 100); do
    (echo >"/dev/tcp/127.0.0.1/$cdnPort") 2>/dev/null && break
    sleep 0.05
done

export REELSHELL_CDN_ROOTS="http://127.0.0.1:$cdnPort"
export REELSHELL_BI_CALLBACK_URL="http://127.0.0.1:9/bi/collect"
export REELSHELL_SAMPLE_GAME_SERVER="127.0.0.1:$serverPort"
export REELSHELL_SOCKET_RSA_PRIVATE_KEY_XML="$keyXml"
export REELSHELL_SOCKET_AES_IV="$iv"
# The sample's release is signed with the build tree's key: the clients check it.
export REELSHELL_RELEASE_PUBLIC_KEYS="$(cat "$build/sample/signing/release-key.pem.pub")"

# One client updates a data directory to the CDN's release; the fleet's clients are seeded from it.
REELSHELL_SAMPLE_BOT="" "$reelshell" --package "$repoRoot/sample/package" --data "$work/seed" --frames 60 \
    --fps 30 >"$work/seed.txt" 2>&1
echo "fleet_bench: $clients clients, ${seconds} s after a ${rampUp} s ramp-up, $fps frames and $rate spin(s) a second"

python3 - "$reelshell" "$repoRoot/sample/package" "$work" "$serverPid" "$clients" "$seconds" "$rampUp" "$fps" \
    "$rate" <<'PY'
import json, os, statistics, subprocess, sys, time

reelshell, package, work, server_pid, clients, seconds, ramp_up, fps, rate = sys.argv[1:]
server_pid, clients = int(server_pid), int(clients)
seconds, ramp_up, rate = float(seconds), float(ramp_up), float(rate)
ticks = os.sysconf("SC_CLK_TCK")

def cpu(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks
    except OSError:
        return None

def status_kib(pid, name):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(name + ":"):
                    return int(line.split()[1])
    except OSError:
        return None

def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        return None

def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []

def server_stats():
    with open(os.path.join(work, "server-stats.json")) as f:
        return json.load(f)

def snapshot(fleet_pid):
    kids = children(fleet_pid)
    return {"time": time.monotonic(), "clients_cpu": sum(c for c in map(cpu, kids) if c is not None),
            "fleet_cpu": cpu(fleet_pid) or 0, "server_cpu": cpu(server_pid), "server": server_stats(),
            "kids": kids}

env = dict(os.environ, REELSHELL_SAMPLE_BOT=str(rate))
json_file = os.path.join(work, "fleet.json")
fleet = subprocess.Popen([reelshell, "fleet", "--clients", str(clients), "--package", package,
                          "--data-root", os.path.join(work, "clients"), "--seconds", str(seconds),
                          "--ramp-up", str(ramp_up), "--fps", fps, "--seed-data", os.path.join(work, "seed"),
                          "--json", json_file], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True)
# The steady window: from a few seconds after the last start to a few seconds before the stop.
settle = 5.0
window = max(5.0, seconds - settle - 5.0)
time.sleep(ramp_up + settle)
first = snapshot(fleet.pid)
time.sleep(window)
last = snapshot(fleet.pid)
pss = [p for p in map(pss_kib, last["kids"]) if p is not None]
server_rss = status_kib(server_pid, "VmRSS") or 0
summary = fleet.communicate()[0]
document = json.load(open(json_file))
print(summary, end="")

elapsed = last["time"] - first["time"]
client_cores = (last["clients_cpu"] - first["clients_cpu"]) / elapsed
fleet_cores = (last["fleet_cpu"] - first["fleet_cpu"]) / elapsed
server_cores = (last["server_cpu"] - first["server_cpu"]) / elapsed
# The server's counts over its own clock: its file is rewritten once a second, so the wall clock of the samples
# would be off by up to a second at each end.
server_elapsed = max(1e-9, last["server"]["seconds"] - first["server"]["seconds"])
spins_per_second = (last["server"]["spins"] - first["server"]["spins"]) / server_elapsed
messages_in = (last["server"]["messages_in"] - first["server"]["messages_in"]) / server_elapsed
messages_out = (last["server"]["messages_out"] - first["server"]["messages_out"]) / server_elapsed
totals = document["totals"]
connected = totals["connected"]
median_pss = statistics.median(pss) / 1024 if pss else float("nan")
max_pss = max(pss) / 1024 if pss else float("nan")

print()
print(f"Steady window of {elapsed:.1f} s, {len(last['kids'])} clients running, figures side by side:")
print(f"  {'':<28}{'CPU (cores)':>12}{'memory (MB)':>14}{'messages/s':>13}")
print(f"  {'clients, all together':<28}{client_cores:>12.2f}{sum(pss) / 1024:>14.1f}{'':>13}  (PSS)")
print(f"  {'  per client':<28}{client_cores / max(1, len(last['kids'])):>12.4f}{median_pss:>14.2f}{'':>13}"
      f"  (PSS median; most {max_pss:.2f})")
print(f"  {'the fleet itself':<28}{fleet_cores:>12.3f}{'':>14}{'':>13}")
print(f"  {'dev server (the peer)':<28}{server_cores:>12.3f}{server_rss / 1024:>14.1f}"
      f"{messages_in + messages_out:>13.0f}  (RSS; {messages_in:.0f} in, {messages_out:.0f} out)")
print(f"  spins answered by the server: {spins_per_second:.1f}/s ({spins_per_second / clients:.2f} per client)")
print(f"  connected at the end: {connected} of {clients}; failed: {totals['failed']}; "
      f"errors in the clients: {totals['errors']}")
print("  (published load-test bots built from real game clients take about 100 MB each; protocol-level "
      "load tools drive\n   tens of thousands of virtual users per machine but not the game)")
print()
print("Targets:")
spinning = connected == clients and spins_per_second >= 0.9 * rate * clients
if clients >= 200:
    met = spinning and client_cores <= 2
    stated = "" if clients == 200 else " (stated for 200 clients)"
    print(f"  {clients} clients connected and spinning at {rate:g} a second within 2 cores{stated}: "
          f"{client_cores:.2f} cores, {spins_per_second:.0f} spins/s: {'met' if met else 'NOT met'}")
print(f"  every client under 5 MB PSS: median {median_pss:.2f} MB, most {max_pss:.2f} MB: "
      f"{'met' if max_pss < 5 else 'NOT met'}")
PY
