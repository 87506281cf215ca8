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
exec build/release/src/reelshell --package sample/package --data "$dataDir" "${extraArgs[@]}"
