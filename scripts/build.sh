#!/usr/bin/env bash
# Configures (once) and builds one build tree: scripts/build.sh release|asan|tsan [TARGET...]
# With targets, only those (and what they need) are built.
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repoRoot"

Usage() {
    echo "usage: $0 release|asan|tsan [TARGET...]" >&2
    exit 2
}

(($# >= 1)) || Usage
config="$1"
shift
requested=("$@")
# Line tables only (-g1): stack traces, sanitizer reports and profiles keep their files and lines, and the trees
# build in two thirds of the time that full debug information takes. Configure a tree of your own with -g to
# inspect variables in a debugger.
debugInfo=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1")
# The test programs compile in batches of files (see cmake/Subsystem.cmake): about half the build's time.
common=(-DREELSHELL_WERROR=ON -DREELSHELL_UNITY_TESTS=ON)
case "$config" in
    release)
        cmakeArgs=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${common[@]}")
        ;;
    asan)
        # clang, so that the same tree also builds the libFuzzer programs (scripts/run-fuzz.sh): the libraries
        # carry the fuzzer's coverage instrumentation, which AddressSanitizer's runtime satisfies in the test
        # programs. clang also compiles this tree in about half of g++'s time; the release and
        # ThreadSanitizer trees keep g++.
        cmakeArgs=(-DCMAKE_BUILD_TYPE=Debug "${common[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
            "-DREELSHELL_SANITIZE=fuzzer-no-link,address,undefined" -DREELSHELL_BUILD_FUZZ=ON
            -DREELSHELL_BUILD_BENCH=OFF)
        ;;
    tsan)
        cmakeArgs=(-DCMAKE_BUILD_TYPE=Debug "${common[@]}" -DREELSHELL_SANITIZE=thread -DREELSHELL_BUILD_BENCH=OFF)
        ;;
    *)
        Usage
        ;;
esac

buildDir="build/$config"

# A tree whose first configure failed has a cache but no build.ninja; configure that one again.
if [[ ! -f "$buildDir/build.ninja" ]]; then
    cmake -S . -B "$buildDir" -G Ninja "${cmakeArgs[@]}" "${debugInfo[@]}"
fi

# The build runs the test programs to list their tests. ThreadSanitizer of this compiler cannot map its shadow
# memory under the wide address randomisation of newer kernels, so those runs go without randomisation.
runner=()
if [[ "$config" == "tsan" ]] && (($(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0) > 28)); then
    runner=(setarch "$(uname -m)" -R)
fi

# The ThreadSanitizer tree exists for the threaded test programs only: build just those.
targets=("${requested[@]}")
if ((${#targets[@]} == 0)) && [[ "$config" == "tsan" ]]; then
    mapfile -t targets < <(ninja -C "$buildDir" -t targets all | sed -nE 's/^([A-Za-z0-9_]+_threaded_tests): phony$/\1/p')
fi
if ((${#targets[@]} > 0)); then
    "${runner[@]}" cmake --build "$buildDir" --parallel "$(nproc)" --target "${targets[@]}"
else
    "${runner[@]}" cmake --build "$buildDir" --parallel "$(nproc)"
fi
