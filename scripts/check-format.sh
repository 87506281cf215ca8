#!/usr/bin/env bash
# Fails, listing the files, when any tracked C++ file under src/ tests/ bench/ tools/ differs from what
# clang-format makes of it. Only tracked files count, so a colleague's half-written file does not fail a run.
set -euo pipefail

repoRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repoRoot"

ListSources() {
    # A fresh clone may belong to another user than the one running the checks; git refuses such a tree
    # unless it is named safe.
    git -c safe.directory="$repoRoot" ls-files -z -- src tests bench tools |
        grep -zE '\.(cpp|cc|cxx|h|hpp|hh|inl|ipp)$' || true
}

if ! git -c safe.directory="$repoRoot" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: $repoRoot is not a git work tree" >&2
    exit 1
fi

mapfile -d '' listed < <(ListSources)
# A tracked file deleted in the work tree is somebody's pending removal, not a formatting fault.
sources=()
for file in "${listed[@]}"; do
    if [[ -f "$file" ]]; then
        sources+=("$file")
    fi
done
if ((${#sources[@]} == 0)); then
    echo "check-format: no tracked C++ files"
    exit 0
fi

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format not found (run scripts/install-deps.sh)" >&2
    exit 1
fi

# The inner script is run by sh, which expands its own "$f".
# shellcheck disable=SC2016
mapfile -t unformatted < <(
    printf '%s\0' "${sources[@]}" |
        xargs -0 -r -n 8 -P "$(nproc)" sh -c \
            'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"; done' sh |
        sort
)

if ((${#unformatted[@]} > 0)); then
    echo "check-format: ${#unformatted[@]} of ${#sources[@]} files need clang-format -i:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: ${#sources[@]} files formatted"
