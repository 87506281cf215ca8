#!/usr/bin/env bash
# Builds the release tree and boots the sample game headless. Arguments are passed on to reelshell; without
# --frames it stops by itself after 180 frames (about 3 s), so the command also serves as a smoke run.
# The data directory is REELSHELL_DATA, or out/sample-data in the repository.
set -euo pipefail

callerDir="$PWD"
repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repoRoot"

dataDir="${REELSHELL_DATA:-$repoRoot/out/sample-data}"
# A relative REELSHELL_DATA means the caller's directory, not the repository.
if [[ "$dataDir" != /* ]]; then
    dataDir="$callerDir/$dataDir"
fi

extraArgs=("$@")
hasFrames=0
for arg in "${extraArgs[@]}"; do
    if [[ "$arg" == "--frames" || "$arg" == --frames=* ]]; then
        hasFrames=1
    fi
done
if ((!hasFrames)); then
    extraArgs+=(--frames 180)
fi

bash scripts/install-deps.sh
bash scripts/build.sh release

mkdir -p "$dataDir"
echo "run-sample: data in $dataDir"

# The sample's deploy.json sends analytics to a local endpoint on this port; record what arrives there.
sinkPort=18765
sinkLog="$dataDir/local-endpoint.jsonl"
: >"$sinkLog"
python3 scripts/http_sink.py "$sinkPort" "$sinkLog" &
sinkPid=$!
# The sample's CDN: the release that the build made with reelpack, served by nginx on loopback.
cdnPort=18766
bash scripts/serve-cdn.sh build/release/sample/cdn "$cdnPort" "$dataDir/cdn-server" &
cdnPid=$!
trap 'kill "$sinkPid" "$cdnPid" 2>/dev/null || true' EXIT
for port in "$sinkPort" "$cdnPort"; do
    for _ in $(seq 50); do
        if (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
done

status=0
build/release/src/reelshell --package sample/package --data "$dataDir" "${extraArgs[@]}" || status=$?
echo "run-sample: $(wc -l <"$sinkLog") request(s) reached the local endpoint (recorded in $sinkLog)"
echo "run-sample: service calls recorded in $dataDir/service.log.jsonl"
exit "$status"
