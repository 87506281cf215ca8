#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing reelshell needs. Safe to run repeatedly: it touches
# apt only when a package is missing, so the test command stays fast on a machine that is already set up.
set -euo pipefail

# Everything the build, the tests, the benchmarks and the test servers use. Keep this the only list.
PACKAGES=(
    build-essential
    cmake
    ninja-build
    pkg-config
    git
    clang-format
    libgtest-dev
    libgmock-dev
    googletest
    libbenchmark-dev
    libfmt-dev
    nlohmann-json3-dev
    libsqlite3-dev
    sqlite3
    libcurl4-openssl-dev
    libssl-dev
    openssl
    liblua5.4-dev
    lua-cjson-dev
    lua-lpeg-dev
    libedit-dev
    lua5.4
    nginx-light
    curl
    aria2
    tzdata
    ca-certificates
    clang
    python3
    python3-jwcrypto
    libpng-dev
    libjpeg62-turbo-dev
    libfreetype-dev
    libharfbuzz-dev
    libcairo2-dev
    libpixman-1-dev
    libsdl2-dev
    xvfb
    xauth
    fonts-dejavu-core
    fonts-wqy-microhei
    imagemagick
    libbullet-dev
)

# One dpkg-query for the whole list; packages it has never heard of are reported on stderr and count as missing.
mapfile -t installed < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null |
    awk '$1 == "installed" { print $2 }' || true)

missing=()
for package in "${PACKAGES[@]}"; do
    if [[ " ${installed[*]} " != *" $package "* ]]; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    echo "install-deps: all ${#PACKAGES[@]} packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
if ((EUID != 0)); then
    echo "install-deps: must run as root to install packages" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq </dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
echo "install-deps: done"
