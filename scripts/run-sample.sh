#!/usr/bin/env bash
# Builds the release tree and boots the sample game headless, next to its analytics sink, its CDN (nginx),
# the dev game server that the sample plays a few spins against and the AppData endpoint that its
# compliance check reports to. Arguments are passed on to reelshell;
# without --frames it stops by itself after 400 frames (about 7 s: the boot, the reboot and the spins),
# so the command also serves as a smoke run.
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
    extraArgs+=(--frames 400)
fi

bash scripts/install-deps.sh
# Only what the run needs: the client, the dev game server and the sample's bundles (which need reelpack).
bash scripts/build.sh release reelshell devserver sample_content

mkdir -p "$dataDir"
echo "run-sample: data in $dataDir"

# Ports picked free for this run, so that two runs on one machine never meet; the client learns them through
# the environment overrides of its deployment settings.
FreePort() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Analytics go to a local endpoint; record what arrives there.
sinkPort="$(FreePort)"
sinkLog="$dataDir/local-endpoint.jsonl"
: >"$sinkLog"
python3 scripts/http_sink.py "$sinkPort" "$sinkLog" &
sinkPid=$!
# The sample's CDN: the release that the build made with reelpack, served by nginx on loopback.
cdnPort="$(FreePort)"
bash scripts/serve-cdn.sh build/release/sample/cdn "$cdnPort" "$dataDir/cdn-server" &
cdnPid=$!
# The compliance service's AppData endpoint, over HTTPS with a throw-away authority made for this run; what
# it receives is recorded.
appDataPort="$(FreePort)"
appDataDir="$dataDir/appdata-endpoint"
appDataLog="$dataDir/appdata.jsonl"
rm -rf "$appDataDir"
: >"$appDataLog"
python3 tools/appdata_endpoint/appdata_endpoint.py --port "$appDataPort" --dir "$appDataDir" \
    --record "$appDataLog" >"$dataDir/appdata-endpoint.txt" 2>&1 &
appDataPid=$!
# The identity endpoints of the sign-in clients.
identityPort="$(FreePort)"
python3 tools/identityserver/identity_server.py --port "$identityPort" >"$dataDir/identity-server.txt" 2>&1 &
identityPid=$!
identityRoot="http://127.0.0.1:$identityPort"
# The headless store's products and prices.
cp sample/store.json "$dataDir/store.json"
gamePid=""
shellPid=""
trap 'kill "$sinkPid" "$cdnPid" "$appDataPid" "$identityPid" $gamePid $shellPid 2>/dev/null || true' EXIT
# The dev game server on a free port, encrypted as in production. The client's RSA key pair is made for
# this run only: the server gets the public half, the client the private half in the XML form of the
# deployment setting, through the environment (never written into deploy.json).
keyDir="$dataDir/devserver"
rm -rf "$keyDir"
mkdir -p "$keyDir"
chmod 700 "$keyDir"
(umask 077 && openssl genrsa -out "$keyDir/client.pem" 2048 2>/dev/null)
openssl rsa -in "$keyDir/client.pem" -pubout -out "$keyDir/client.pub" 2>/dev/null
clientKeyXml="$(python3 scripts/rsa_key_xml.py "$keyDir/client.pem")"
rm -f "$keyDir/client.pem"
# The IV setting is 16 decimal digits.
clientIv="$(python3 -c 'import secrets; print("".join(secrets.choice("0123456789") for _ in range(16)))')"
# Every fifth spin wins, so that the session's last spin leaves a win to roll in on the game screen.
build/release/tools/devserver --port 0 --client-public-key "$keyDir/client.pub" --iv "$clientIv" --win-every 5 \
    >"$keyDir/stdout.txt" 2>"$keyDir/stderr.txt" &
gamePid=$!
gamePort=""
for _ in $(seq 50); do
    gamePort="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$keyDir/stdout.txt")"
    if [[ -n "$gamePort" ]]; then
        break
    fi
    sleep 0.1
done
if [[ -z "$gamePort" ]]; then
    echo "run-sample: the dev game server did not start:" >&2
    cat "$keyDir/stderr.txt" >&2
    exit 1
fi
echo "run-sample: dev game server on 127.0.0.1:$gamePort"

for port in "$sinkPort" "$cdnPort" "$appDataPort" "$identityPort"; do
    for _ in $(seq 50); do
        if (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
done

# The KYC key shared with the identity service: 16 random bytes for this run, through the environment.
kycKey="$(openssl rand -base64 16)"
# The build signed the CDN's versionlist with this tree's release key; the client trusts its public half.
releaseKey="$(cat build/release/sample/signing/release-key.pem.pub)"

status=0
REELSHELL_CDN_ROOTS="http://127.0.0.1:$cdnPort" \
    REELSHELL_BI_CALLBACK_URL="http://127.0.0.1:$sinkPort/bi/collect?access_token=sample-bi-token" \
    REELSHELL_SAMPLE_GAME_SERVER="127.0.0.1:$gamePort" REELSHELL_SOCKET_RSA_PRIVATE_KEY_XML="$clientKeyXml" \
    REELSHELL_SOCKET_AES_IV="$clientIv" REELSHELL_KYC_KEY_B64="$kycKey" \
    REELSHELL_GEOVANT_APP_DATA_DOMAIN="127.0.0.1:$appDataPort" \
    REELSHELL_HTTP_EXTRA_CA_FILE="$appDataDir/ca.pem" \
    REELSHELL_REVERSE_GEOCODE_BASE_URL="http://127.0.0.1:$sinkPort" \
    REELSHELL_APPLE_AUTH_URL="$identityRoot/apple" REELSHELL_GOOGLE_SIGNIN_URL="$identityRoot/google" \
    REELSHELL_FACEBOOK_LOGIN_URL="$identityRoot/facebook" REELSHELL_FACEBOOK_GRAPH_URL="$identityRoot/graph" \
    REELSHELL_RELEASE_PUBLIC_KEYS="$releaseKey" \
    build/release/src/reelshell --package sample/package --data "$dataDir" "${extraArgs[@]}" &
shellPid=$!
# A deep link from outside while the client runs, through its socket in the data directory.
for _ in $(seq 100); do
    if [[ -S "$dataDir/deeplink.sock" ]] &&
        build/release/src/reelshell open-url "reels://sample/gift?code=WELCOME" --data "$dataDir"; then
        break
    fi
    kill -0 "$shellPid" 2>/dev/null || break
    sleep 0.05
done
wait "$shellPid" || status=$?
shellPid=""
kill "$gamePid" 2>/dev/null || true
wait "$gamePid" 2>/dev/null || true
echo "run-sample: $(wc -l <"$sinkLog") request(s) reached the local endpoint (recorded in $sinkLog)"
echo "run-sample: $(wc -l <"$appDataLog") AppData report(s) reached the compliance endpoint (recorded in $appDataLog)"
echo "run-sample: service calls recorded in $dataDir/service.log.jsonl"
exit "$status"
