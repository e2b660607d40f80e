#!/usr/bin/env bash
# Formats the C++ sources git tracks with the repository's .clang-format.
# scripts/format.sh          rewrites the files in place
# scripts/format.sh --check  changes nothing; lists the files that are not formatted and exits 1
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
    if ! clang-format --style=file --dry-run --Werror "${files[@]}" 2>/dev/null; then
        echo "Some sources are not formatted; run scripts/format.sh (or the 'format' build target):" >&2
        clang-format --style=file --dry-run "${files[@]}" 2>&1 | grep -o '^[^:]*\.\(cpp\|h\)' | sort -u | sed 's/^/  /' >&2
        exit 1
    fi
else
    clang-format --style=file -i "${files[@]}"
fi
